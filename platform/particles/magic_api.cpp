// The Magic_* functions over the library's one state. Handles the library never gave are ignored.

#include <fcntl.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "platform/particles/magic.h"
#include "platform/particles/magic_library.h"
#include "platform/win/path_map.h"

using magic::LoadedEmitter;
using magic::MagicLibrary;
using magic::OpenPtc;

namespace {

// Upper bound on a saved emitter state read back from a state file; a larger file is not restored,
// and the lead-in is run and saved again instead.
constexpr size_t kMaxStateBytes = 16u << 20;

MagicLibrary& Library() { return MagicLibrary::Get(); }

// Reads at most limit bytes; false when the file cannot be opened or read, or is larger. A symbolic link
// is followed, as every read of the engine follows it; only files created or written refuse one.
bool ReadWhole(const char* windowsPath, size_t limit, std::string* bytes) {
  // Windows-style paths are mapped to a local path first. O_CLOEXEC keeps the descriptor out of
  // any child process.
  const int fd = ::open(ResolveWindowsPath(windowsPath).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bytes->clear();
  char buffer[65536];
  ssize_t got = 0;
  while ((got = ::read(fd, buffer, sizeof buffer)) > 0 && bytes->size() <= limit) bytes->append(buffer, static_cast<size_t>(got));
  ::close(fd);
  // The loop stops either at end of file (got 0) or once more than limit bytes are held. Only a
  // complete read within the limit counts, so a file larger than the limit or a read error gives
  // false.
  return got == 0 && bytes->size() <= limit;
}

bool WriteWhole(const char* windowsPath, const std::string& bytes) {
  // Truncates any existing file, creates a new one readable only by the owner, and refuses a
  // symbolic link as the final path component.
  const int fd = ::open(ResolveWindowsPath(windowsPath).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (fd < 0) return false;
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t put = ::write(fd, bytes.data() + done, bytes.size() - done);
    // A write error or a zero-byte write ends the loop. The shortfall then makes the result false.
    if (put <= 0) break;
    done += static_cast<size_t>(put);
  }
  return ::close(fd) == 0 && done == bytes.size();
}

// The folder stack always holds the root at index 0, which Magic_OpenFile pushes, so back() is
// never taken on an empty stack.
const magic::FolderDef* CurrentFolder(const OpenPtc& file) { return file.folder.back(); }

// The path skips the root at index 0. A stack of root, "fx" and "fire" gives "/fx/fire", and the
// root alone gives "".
std::string FolderPath(const OpenPtc& file) {
  std::string path;
  for (size_t i = 1; i < file.folder.size(); ++i) path += "/" + file.folder[i]->name;
  return path;
}

// Each folder keeps its own search cursor, keyed by the folder definition, so finds in different
// folders of one file do not disturb each other. The names are pointers into the definitions,
// valid while the file stays open.
const char* NextFound(OpenPtc* file, MagicFindData* data) {
  OpenPtc::Search& search = file->searches[CurrentFolder(*file)];
  if (search.next >= search.entries.size()) return nullptr;
  *data = search.entries[search.next++];
  return data->name;
}

}  // namespace

MagicFile Magic_OpenFile(const char* path) {
  if (!path || !*path) return 0;
  std::string text, error;
  auto file = std::make_unique<OpenPtc>();
  // Particle files are capped at 1 MiB. A larger file is reported as unreadable.
  if (!ReadWhole(path, 1u << 20, &text)) {
    std::fprintf(stderr, "magic: %s: cannot be read\n", path);
    return 0;
  }
  if (!magic::ParsePtc(text, &file->content, &error)) {
    std::fprintf(stderr, "magic: %s: %s\n", path, error.c_str());
    return 0;
  }
  // Path and root folder are set only after a successful parse, so a failed open leaves nothing
  // registered.
  file->path = path;
  file->folder.push_back(&file->content.root);
  return Library().AddFile(std::move(file));
}

void Magic_CloseFile(MagicFile file) { Library().CloseFile(file); }

void Magic_CloseAllFiles() { Library().CloseAllFiles(); }

const char* Magic_GetFileName(MagicFile file) {
  const OpenPtc* open = Library().File(file);
  return open ? open->path.c_str() : nullptr;
}

bool Magic_HasTextures(MagicFile file) {
  const OpenPtc* open = Library().File(file);
  return open && open->content.hasTextures;
}

int Magic_GetStaticAtlasCount(MagicFile) { return 0; }

bool Magic_SetCurrentFolder(MagicFile file, const char* folder) {
  OpenPtc* open = Library().File(file);
  if (!open || !folder) return false;
  // An empty name stays in the current folder and succeeds, "/" cuts the stack back to the root,
  // and ".." fails at the root rather than leaving it.
  if (std::strcmp(folder, "") == 0) return true;
  if (std::strcmp(folder, "/") == 0) {
    open->folder.resize(1);
    return true;
  }
  if (std::strcmp(folder, "..") == 0) {
    if (open->folder.size() == 1) return false;
    open->folder.pop_back();
    return true;
  }
  for (const auto& inner : CurrentFolder(*open)->folders) {
    if (inner->name == folder) {
      open->folder.push_back(inner.get());
      return true;
    }
  }
  return false;
}

const char* Magic_FindFirst(MagicFile file, MagicFindData* data, int mode) {
  OpenPtc* open = Library().File(file);
  if (!open || !data) return nullptr;
  const magic::FolderDef* folder = CurrentFolder(*open);
  OpenPtc::Search search;
  size_t folders = 0, emitters = 0;
  // entryIsFolder gives the file's order of folders and emitters mixed together. The two counters
  // walk the separate folder and emitter lists in step with it, so results keep that order. The
  // mode bits only filter which kinds are listed.
  for (const bool isFolder : folder->entryIsFolder) {
    if (isFolder) {
      const auto& inner = folder->folders[folders++];
      if (mode & MAGIC_FIND_FOLDERS) search.entries.push_back(MagicFindData{inner->name.c_str(), 0});
    } else {
      const auto& def = folder->emitters[emitters++];
      if (mode & MAGIC_FIND_EMITTERS) search.entries.push_back(MagicFindData{def->name.c_str(), 1});
    }
  }
  // A new search replaces any earlier one of this folder, so FindFirst always restarts at the
  // folder's first entry.
  open->searches[folder] = std::move(search);
  return NextFound(open, data);
}

const char* Magic_FindNext(MagicFile file, MagicFindData* data) {
  OpenPtc* open = Library().File(file);
  if (!open || !data) return nullptr;
  return NextFound(open, data);
}

MagicEmitter Magic_LoadEmitter(MagicFile file, const char* name) {
  OpenPtc* open = Library().File(file);
  if (!open || !name) return 0;
  for (const auto& def : CurrentFolder(*open)->emitters) {
    // The key joins file path, folder path and name, for example "a.ptc|/fx/fire". Loading the
    // same definition twice therefore yields the same emitter id.
    if (def->name == name) return Library().AddEmitter(def, open->path + "|" + FolderPath(*open) + "/" + def->name);
  }
  return 0;
}

void Magic_UnloadEmitter(MagicEmitter emitter) { Library().RemoveEmitter(emitter); }

const char* Magic_GetEmitterName(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e ? e->run->Def().name.c_str() : nullptr;
}

unsigned Magic_GetEmitterID(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e ? e->id : 0;
}

void Magic_SetInterpolationMode(MagicEmitter emitter, bool on) {
  if (LoadedEmitter* e = Library().Emitter(emitter)) e->interpolation = on;
}

bool Magic_IsInterpolationMode(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e && e->interpolation;
}

void Magic_SetLoopMode(MagicEmitter emitter, int mode) {
  LoadedEmitter* e = Library().Emitter(emitter);
  // Out-of-range modes are ignored. A valid mode is turned into the run's loop flag at once.
  if (!e || mode < MAGIC_LOOP_ONCE || mode > MAGIC_LOOP_AS_FILE) return;
  e->loopMode = mode;
  Library().ApplyLoopMode(e);
}

int Magic_GetLoopMode(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e ? e->loopMode : MAGIC_LOOP_ONCE;
}

void Magic_SetEmitterPositionMode(MagicEmitter emitter, bool on) {
  if (LoadedEmitter* e = Library().Emitter(emitter)) e->positionMode = on;
}

bool Magic_GetEmitterPositionMode(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e && e->positionMode;
}

void Magic_SetEmitterDirectionMode(MagicEmitter emitter, bool on) {
  if (LoadedEmitter* e = Library().Emitter(emitter)) e->directionMode = on;
}

bool Magic_GetEmitterDirectionMode(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e && e->directionMode;
}

void Magic_SetEmitterPosition(MagicEmitter emitter, const MagicPosition* position) {
  LoadedEmitter* e = Library().Emitter(emitter);
  // Non-finite coordinates are ignored, so NaN or infinity never reaches the particles. Position
  // mode decides whether living particles move along.
  if (!e || !position || !std::isfinite(position->x) || !std::isfinite(position->y)) return;
  e->run->SetPosition(position->x, position->y, e->positionMode);
}

void Magic_GetEmitterPosition(MagicEmitter emitter, MagicPosition* position) {
  if (!position) return;
  const LoadedEmitter* e = Library().Emitter(emitter);
  *position = e ? MagicPosition{e->run->X(), e->run->Y()} : MagicPosition{0, 0};
}

void Magic_Restart(MagicEmitter emitter) {
  if (LoadedEmitter* e = Library().Emitter(emitter)) e->run->Rewind();
}

// Stopping is the same as restarting: rewound to time 0 with no particles.
void Magic_Stop(MagicEmitter emitter) { Magic_Restart(emitter); }

void Magic_SetInterrupt(MagicEmitter emitter, bool on) {
  if (LoadedEmitter* e = Library().Emitter(emitter)) e->run->interrupted = on;
}

bool Magic_IsInterrupt(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e && e->run->interrupted;
}

bool Magic_InInterval(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e && e->run->InInterval();
}

bool Magic_IsInterval1(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  // A lead-in exists only when interval 1 lies after time 0.
  return e && e->run->Def().interval1 > 0;
}

bool Magic_EmitterToInterval1(MagicEmitter emitter, float speed, const char* stateFile) {
  LoadedEmitter* e = Library().Emitter(emitter);
  if (!e) return false;
  const bool withFile = stateFile && *stateFile;
  std::string bytes;
  // A restored state replaces the whole lead-in run. RestoreState leaves the emitter untouched on
  // foreign bytes, so the fallback run below still starts from a known state.
  if (withFile && ReadWhole(stateFile, kMaxStateBytes, &bytes) && e->run->RestoreState(bytes, e->id)) return true;
  e->run->RunToInterval1(speed, Library().scale);
  // Reached when there is no file, the file could not be read or its state was refused, so a stale
  // or foreign file is overwritten with the state just computed.
  if (withFile) WriteWhole(stateFile, e->run->SaveState(e->id));
  // Returns true for any valid handle, whether the state was restored or computed.
  return true;
}

double Magic_GetUpdateTime(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e ? e->run->Def().step : 0;
}

bool Magic_Update(MagicEmitter emitter, double milliseconds) {
  LoadedEmitter* e = Library().Emitter(emitter);
  // An unknown handle reports false, the same as an ended emitter. The library-wide scale is
  // applied to sizes, speeds and areas during the step.
  return e && e->run->Advance(milliseconds, Library().scale);
}

int Magic_GetParticleCount(MagicEmitter emitter) {
  const LoadedEmitter* e = Library().Emitter(emitter);
  return e ? e->run->ParticleCount() : 0;
}

void Magic_SetCleverModeForAtlas(bool on) { Library().clever = on; }

void Magic_SetStartingScaleForAtlas(float scale) {
  // Zero, negative and non-finite scales are ignored and the previous scale stays.
  if (std::isfinite(scale) && scale > 0) Library().scale = scale;
}

void Magic_CreateAtlasesForEmitters(int width, int height, int count, const MagicEmitter* emitters, int frameStep,
                                    float scaleStep) {
  // Atlas sides are limited to 1..8192 pixels. Handles in the list that are not loaded are skipped
  // individually.
  if (width <= 0 || height <= 0 || width > 8192 || height > 8192 || count <= 0 || !emitters) return;
  const auto settings = Library().AtlasSettings(width, height, frameStep, scaleStep);
  for (int i = 0; i < count; ++i) {
    if (const LoadedEmitter* e = Library().Emitter(emitters[i]))
      Library().Atlases().Place(emitters[i], e->run->Def(), settings);
  }
}

void Magic_CreateAtlases(int width, int height, int frameStep, float scaleStep) {
  // Every atlas is dropped before the current emitters are placed again, so frames are laid out
  // afresh.
  Library().Atlases().DropAll();
  const std::vector<MagicEmitter> all = Library().Emitters();
  Magic_CreateAtlasesForEmitters(width, height, static_cast<int>(all.size()), all.data(), frameStep, scaleStep);
}

int Magic_GetNextAtlasChange(MagicAtlasChange* change) {
  // A null destination counts as no change, and the queue is not touched.
  return change && Library().Atlases().NextChange(change) ? MAGIC_SUCCESS : MAGIC_NO_CHANGE;
}

void Magic_CreateFirstRenderedParticlesList(MagicEmitter emitter, MagicRenderedList* list) {
  // Building always comes first and discards earlier lists, so particle data from a previous
  // emitter is not returned after this call.
  Library().BuildLists(emitter);
  if (list) Library().NextList(list);
}

void Magic_CreateNextRenderedParticlesList(MagicRenderedList* list) {
  if (list) Library().NextList(list);
}

bool Magic_GetNextParticleVertexes(MagicParticleVertices* vertices) {
  return vertices && Library().NextParticle(vertices);
}
