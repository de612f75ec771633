#pragma once
// magic: the particle-effects library. Emitters come from particle files (".ptc", described in
// docs/particle-format.md); the library simulates their particles, packs their texture frames into
// atlases that the caller makes and fills (atlas changes), and hands out rendered particles as quads.
// Handles are small positive numbers; 0 is "none". Every call runs on one thread (the caller's drawing
// thread); returned texts and lists stay valid until the next call that returns the same kind of value.

#include <cstdint>

typedef int MagicFile;
typedef int MagicEmitter;

constexpr int MAGIC_SUCCESS = -1;   // Magic_GetNextAtlasChange: a change was written
constexpr int MAGIC_NO_CHANGE = 0;  // Magic_GetNextAtlasChange: the queue is empty

// Magic_FindFirst modes (bits).
constexpr int MAGIC_FIND_FOLDERS = 1;
constexpr int MAGIC_FIND_EMITTERS = 2;
constexpr int MAGIC_FIND_ALL = 3;

// Magic_SetLoopMode values.
constexpr int MAGIC_LOOP_ONCE = 0;     // the emitter ends after its duration
constexpr int MAGIC_LOOP_FOREVER = 1;  // at the end of its duration it goes on from interval 1
constexpr int MAGIC_LOOP_AS_FILE = 2;  // as the particle file says

enum MagicAtlasChangeType {
  MAGIC_CHANGE_CREATE = 0,  // a new atlas of width x height at the end of the list
  MAGIC_CHANGE_DELETE = 1,  // the atlas at that index goes; later atlases move up one
  MAGIC_CHANGE_LOAD = 2,    // the image fills the rectangle (scaled to it)
  MAGIC_CHANGE_CLEAN = 3,   // the rectangle is free again
};

struct MagicPosition {
  float x, y;
};

struct MagicRenderedList {
  int count;     // particles in this list; 0 ends the lists of an emitter
  int atlas;     // index of the atlas the particles are drawn from
  bool intense;  // additive drawing
};

struct MagicCorner {
  float x, y, u, v;
};

// One particle: corners top-left, top-right, bottom-right, bottom-left, one ARGB colour.
struct MagicParticleVertices {
  MagicCorner corner[4];
  uint32_t color;
};
static_assert(sizeof(MagicParticleVertices) == 68, "four corners and a colour");

struct MagicAtlasChange {
  int type;  // MagicAtlasChangeType
  int atlas;
  int x, y, width, height;
  const char* file;  // the image's name below the texture folder (UTF-8), or null
  int length;        // bytes at data
  const char* data;  // the image file's bytes in memory, or null when it is a file
};

struct MagicFindData {
  const char* name;
  int emitter;  // non-zero for an emitter, 0 for a folder
};

// --- Files ---------------------------------------------------------------------------------------------
// Opens and reads a particle file (UTF-8, Windows-style path). 0 when it cannot be read or is malformed
// (one line on standard error says why).
MagicFile Magic_OpenFile(const char* path);
void Magic_CloseFile(MagicFile file);
void Magic_CloseAllFiles();
const char* Magic_GetFileName(MagicFile file);
bool Magic_HasTextures(MagicFile file);
// Atlases stored in the file itself: this format has none.
int Magic_GetStaticAtlasCount(MagicFile file);
// Folders inside a file: a name below the current folder, ".." for the parent, "/" for the top.
bool Magic_SetCurrentFolder(MagicFile file, const char* folder);
const char* Magic_FindFirst(MagicFile file, MagicFindData* data, int mode);
const char* Magic_FindNext(MagicFile file, MagicFindData* data);

// --- Emitters ------------------------------------------------------------------------------------------
// A new emitter from the definition `name` of the current folder; 0 when there is none.
MagicEmitter Magic_LoadEmitter(MagicFile file, const char* name);
void Magic_UnloadEmitter(MagicEmitter emitter);
const char* Magic_GetEmitterName(MagicEmitter emitter);
// Emitters loaded from the same definition of the same file share one id.
unsigned Magic_GetEmitterID(MagicEmitter emitter);

// Interpolation on: the caller steps by any time; off: it steps by Magic_GetUpdateTime.
void Magic_SetInterpolationMode(MagicEmitter emitter, bool on);
bool Magic_IsInterpolationMode(MagicEmitter emitter);
void Magic_SetLoopMode(MagicEmitter emitter, int mode);
int Magic_GetLoopMode(MagicEmitter emitter);
// Position mode on: moving the emitter moves its living particles too; off: only new ones start there.
void Magic_SetEmitterPositionMode(MagicEmitter emitter, bool on);
bool Magic_GetEmitterPositionMode(MagicEmitter emitter);
// Direction mode: particles would turn with the emitter; this library's emitters do not turn.
void Magic_SetEmitterDirectionMode(MagicEmitter emitter, bool on);
bool Magic_GetEmitterDirectionMode(MagicEmitter emitter);
void Magic_SetEmitterPosition(MagicEmitter emitter, const MagicPosition* position);
void Magic_GetEmitterPosition(MagicEmitter emitter, MagicPosition* position);

// Both rewind the emitter to its start and drop its particles.
void Magic_Restart(MagicEmitter emitter);
void Magic_Stop(MagicEmitter emitter);
// Interrupted: no new particles; the emitter ends when the last one has died.
void Magic_SetInterrupt(MagicEmitter emitter, bool on);
bool Magic_IsInterrupt(MagicEmitter emitter);
// The emitter has reached its visible part (interval 1 onwards).
bool Magic_InInterval(MagicEmitter emitter);
// The emitter has a lead-in before interval 1.
bool Magic_IsInterval1(MagicEmitter emitter);
// Rewinds to the start and runs the lead-in up to interval 1, in steps of the update time times
// speed. With a state file: a state saved there for this emitter is taken instead of running; an empty
// or foreign file is (over)written with the state reached.
bool Magic_EmitterToInterval1(MagicEmitter emitter, float speed, const char* stateFile);
double Magic_GetUpdateTime(MagicEmitter emitter);
// Advances by milliseconds; false when the emitter has ended (its particles are gone and it emits no more).
bool Magic_Update(MagicEmitter emitter, double milliseconds);
int Magic_GetParticleCount(MagicEmitter emitter);

// --- Atlases -------------------------------------------------------------------------------------------
void Magic_SetCleverModeForAtlas(bool on);
// The scale at which effects are shown: particle sizes, speeds and areas are multiplied by it, and in
// clever mode the atlas frames are made at that size.
void Magic_SetStartingScaleForAtlas(float scale);
// Places the texture frames of these emitters into atlases of width x height, every frameStep-th frame
// of an animation, each frame shrunk by scaleStep until it fits; the result comes as atlas changes.
void Magic_CreateAtlasesForEmitters(int width, int height, int count, const MagicEmitter* emitters, int frameStep,
                                    float scaleStep);
// Drops every atlas and places the frames of every loaded emitter again.
void Magic_CreateAtlases(int width, int height, int frameStep, float scaleStep);
int Magic_GetNextAtlasChange(MagicAtlasChange* change);

// --- Drawing -------------------------------------------------------------------------------------------
// The emitter's particles as lists, one per atlas and drawing mode; a list count of 0 means no more.
void Magic_CreateFirstRenderedParticlesList(MagicEmitter emitter, MagicRenderedList* list);
void Magic_CreateNextRenderedParticlesList(MagicRenderedList* list);
// The next particle of the current list; false (and nothing written) past its end.
bool Magic_GetNextParticleVertexes(MagicParticleVertices* vertices);

// --- Text ----------------------------------------------------------------------------------------------
// Conversions; ill-formed input becomes U+FFFD. Null gives null.
const char* Magic_UTF16to8(const char16_t* text);
const char16_t* Magic_UTF8to16(const char* text);
