#pragma once
// The recording fake engine of the tests. It implements the whole engine interface and defines
// hgeCreate, so that a test program linking `fakeengine` in place of `reefcore` gives every class that
// calls hgeCreate this one instance. It records what the code asks of the engine (quads, lines, clipping,
// transforms, scenes, textures, resources, sounds, states, log lines), serves files and images that the
// test registers, and plays back scripted keys, mouse, events, timer and random numbers. Like the real
// engine, it logs one line for each file that a loader cannot find, the first time it is asked for.
//
// The instance is thread-safe: loading code may call it from one thread while drawing code calls it from
// another. Accessors return copies.

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "platform/engine/reefcore.h"

class FakeEngine final : public HGE {
 public:
  enum class StateKind { Bool, Func, Hwnd, Int, String };

  struct StateSet {
    StateKind kind = StateKind::Bool;
    int state = 0;
    bool boolValue = false;
    hgeCallback funcValue = nullptr;
    int intValue = 0;
    std::string stringValue;
  };
  struct StateRead {
    StateKind kind;
    int state;
  };
  struct Line {
    float x1, y1, x2, y2;
    uint32_t color;
    float z;
  };
  struct Clipping {
    int x, y, w, h;
  };
  struct Transform {
    float x, y, dx, dy, rot, hscale, vscale;
  };
  struct Scene {
    bool begin;  // false: Gfx_EndScene
    HTARGET target;
  };
  struct TextureCreate {
    int width, height;
    HTEXTURE tex;
  };
  struct TextureLoad {
    std::string name;  // empty for a memory block
    uint32_t size;     // 0 for a file name
    bool mipmap;
    HTEXTURE tex;      // 0 when the load failed
  };
  struct TextureLock {
    HTEXTURE tex;
    bool readonly;
    int left, top, width, height;
    bool ok;
  };
  struct ResourceLoad {
    std::string name;
    bool found;
    uint32_t size;
    bool packetState;  // boolean state HGE_PACKETFILES at the time of the load
  };
  struct SoundLoad {
    std::string name;  // empty for a memory block
    uint32_t size;
    uintptr_t handle;  // 0 when the load failed
  };
  struct StreamPlay {
    HSTREAM stream;
    bool loop;
    int volume;
  };
  struct TargetCreate {
    int width, height;
    bool zbuffer;
    HTARGET target;
  };
  struct TextureInfo {
    int width = 0, height = 0;                  // Texture_GetWidth/Height(tex)
    int originalWidth = 0, originalHeight = 0;  // Texture_GetWidth/Height(tex, true)
    bool freed = false;
    int lockCount = 0;   // locks not yet unlocked
    std::vector<uint32_t> pixels;  // width * height ARGB
  };

  // The one instance; created on first use and never destroyed.
  static FakeEngine& Get();

  // Forgets every recording, file, texture, sound and script and restores the default states
  // (800 x 600, 32 bits, volumes 100, sound on, packet files off, no window). The reference count and
  // the blocks still out from Resource_Load stay, so objects alive across a Reset keep working.
  void Reset();

  // --- What the test gives -------------------------------------------------------------------------
  // Files served by Resource_Load and the loaders. Names match as the real engine matches them:
  // backslash and slash alike, letters without regard to case.
  void AddFile(const std::string& name, const std::string& bytes);
  void AddFile(const std::string& name, const std::vector<uint8_t>& bytes);
  void RemoveFile(const std::string& name);
  // An image file: Texture_Load of the name (or of the bytes Resource_Load gives for it) makes a texture
  // of this size. The texture's own size (Texture_GetWidth/Height without `original`) may differ, as a
  // padded texture does; 0 means the same as the image.
  void AddImage(const std::string& name, int width, int height, int textureWidth = 0,
                int textureHeight = 0);
  // The bytes that stand for an image in memory (what AddImage registers as the file's content).
  static std::string ImageBytes(int width, int height, int textureWidth = 0, int textureHeight = 0);

  void SetScreenSize(int width, int height);
  void SetWindow(HWND hwnd);
  void SetInitiateResult(bool ok);
  void SetErrorMessage(const std::string& message);
  void SetBeginSceneResult(bool ok);
  void SetDelta(float seconds);
  void SetFPS(int fps);

  // Keys and mouse buttons (virtual-key codes). Press: held and went down in this frame; Release: not
  // held and went up in this frame; Hold: held without an edge.
  void PressKey(int key);
  void ReleaseKey(int key);
  void HoldKey(int key, bool held);
  void SetMousePos(float x, float y);
  void SetMouseWheel(int steps);
  void QueueEvent(const hgeInputEvent& event);
  // Ends the input frame: forgets the edges of this frame and the wheel.
  void NextInputFrame();

  // Random_Float returns queued values first, in order; then values of a fixed generator in [min, max].
  void QueueRandom(float value);
  void SetRandomSeed(uint32_t seed);

  // System_Start runs the frame function (and, while it returns false, the render function) at most
  // this many times; `beforeFrame` is called before each frame with the frame's index.
  void SetStartFrameLimit(int frames);
  void SetBeforeFrame(std::function<void(int)> beforeFrame);

  // --- What the code did ---------------------------------------------------------------------------
  int RefCount() const;
  int CreateCount() const;   // hgeCreate calls since the last Reset
  int ReleaseCount() const;  // Release calls since the last Reset
  std::vector<std::string> Calls() const;  // operation names, in call order
  std::vector<std::string> LogLines() const;
  std::vector<hgeQuad> Quads() const;
  std::vector<Line> Lines() const;
  std::vector<uint32_t> Clears() const;
  std::vector<Clipping> Clippings() const;
  std::vector<Transform> Transforms() const;
  std::vector<Scene> Scenes() const;
  std::vector<StateSet> StateSets() const;
  std::vector<StateRead> StateReads() const;
  std::vector<TextureCreate> TextureCreates() const;
  std::vector<TextureLoad> TextureLoads() const;
  std::vector<HTEXTURE> TextureFrees() const;
  std::vector<TextureLock> TextureLocks() const;
  std::vector<HTEXTURE> TextureUnlocks() const;
  std::vector<ResourceLoad> ResourceLoads() const;
  int ResourceFreeCount() const;
  int BadResourceFrees() const;   // Resource_Free of a pointer that is not out (null excepted)
  size_t OutstandingResources() const;  // blocks from Resource_Load not yet freed
  std::vector<SoundLoad> EffectLoads() const;
  std::vector<HEFFECT> EffectFrees() const;
  std::vector<HEFFECT> EffectPlays() const;
  std::vector<SoundLoad> MusicLoads() const;
  std::vector<HMUSIC> MusicFrees() const;
  std::vector<std::pair<HMUSIC, int>> MusicAmplifications() const;
  std::vector<SoundLoad> StreamLoads() const;
  std::vector<HSTREAM> StreamFrees() const;
  std::vector<StreamPlay> StreamPlays() const;
  int ChannelStopAllCount() const;
  std::vector<TargetCreate> TargetCreates() const;
  std::vector<HTARGET> TargetFrees() const;
  std::vector<std::pair<float, float>> RandomCalls() const;  // (min, max)
  // A texture's record (size, freed, pixels); a default record for an unknown handle.
  TextureInfo Texture(HTEXTURE tex) const;
  size_t LiveTextureCount() const;  // created or loaded and not yet freed
  // Forgets the drawing recordings only (quads, lines, clears, clippings, transforms, scenes).
  void ClearDrawing();

  // --- The engine interface ------------------------------------------------------------------------
  void Release() override;
  bool System_Initiate() override;
  void System_Shutdown() override;
  bool System_Start() override;
  const char* System_GetErrorMessage() override;
  void System_Log(const char* format, ...) override __attribute__((format(printf, 2, 3)));
  void System_SetState(hgeBoolState state, bool value) override;
  void System_SetState(hgeFuncState state, hgeCallback value) override;
  void System_SetState(hgeIntState state, int value) override;
  void System_SetState(hgeStringState state, const char* value) override;
  bool System_GetState(hgeBoolState state) override;
  hgeCallback System_GetState(hgeFuncState state) override;
  HWND System_GetState(hgeHwndState state) override;
  int System_GetState(hgeIntState state) override;
  const char* System_GetState(hgeStringState state) override;
  void* Resource_Load(const char* filename, uint32_t* size = nullptr) override;
  void Resource_Free(void* res) override;
  float Timer_GetDelta() override;
  int Timer_GetFPS() override;
  float Random_Float(float min, float max) override;
  void Input_GetMousePos(float* x, float* y) override;
  int Input_GetMouseWheel() override;
  bool Input_KeyDown(int key) override;
  bool Input_KeyUp(int key) override;
  bool Input_GetKeyState(int key) override;
  bool Input_GetEvent(hgeInputEvent* event) override;
  bool Gfx_BeginScene(HTARGET target = 0) override;
  void Gfx_EndScene() override;
  void Gfx_Clear(uint32_t color) override;
  void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color = 0xFFFFFFFF,
                      float z = 0.5f) override;
  void Gfx_RenderQuad(const hgeQuad* quad) override;
  void Gfx_SetClipping(int x = 0, int y = 0, int w = 0, int h = 0) override;
  void Gfx_SetTransform(float x = 0, float y = 0, float dx = 0, float dy = 0, float rot = 0,
                        float hscale = 0, float vscale = 0) override;
  HTARGET Target_Create(int width, int height, bool zbuffer) override;
  void Target_Free(HTARGET target) override;
  HTEXTURE Target_GetTexture(HTARGET target) override;
  HTEXTURE Texture_Create(int width, int height) override;
  HTEXTURE Texture_Load(const char* filename, uint32_t size = 0, bool mipmap = false) override;
  void Texture_Free(HTEXTURE tex) override;
  int Texture_GetWidth(HTEXTURE tex, bool original = false) override;
  int Texture_GetHeight(HTEXTURE tex, bool original = false) override;
  uint32_t* Texture_Lock(HTEXTURE tex, bool readonly = true, int left = 0, int top = 0, int width = 0,
                         int height = 0) override;
  void Texture_Unlock(HTEXTURE tex) override;
  HEFFECT Effect_Load(const char* filename, uint32_t size = 0) override;
  void Effect_Free(HEFFECT eff) override;
  HCHANNEL Effect_Play(HEFFECT eff) override;
  HMUSIC Music_Load(const char* filename, uint32_t size = 0) override;
  void Music_Free(HMUSIC mus) override;
  void Music_SetAmplification(HMUSIC music, int ampl) override;
  HSTREAM Stream_Load(const char* filename, uint32_t size = 0) override;
  void Stream_Free(HSTREAM stream) override;
  HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume = 100) override;
  void Channel_StopAll() override;

  // hgeCreate's side: one more reference to the instance.
  HGE* Acquire();

  FakeEngine(const FakeEngine&) = delete;
  FakeEngine& operator=(const FakeEngine&) = delete;
  ~FakeEngine() override = default;

 private:
  struct Recordings {
    std::vector<std::string> calls, logLines;
    std::set<std::string> failedLoads;  // loader and name of each failure logged
    std::vector<hgeQuad> quads;
    std::vector<Line> lines;
    std::vector<uint32_t> clears;
    std::vector<Clipping> clippings;
    std::vector<Transform> transforms;
    std::vector<Scene> scenes;
    std::vector<StateSet> stateSets;
    std::vector<StateRead> stateReads;
    std::vector<TextureCreate> textureCreates;
    std::vector<TextureLoad> textureLoads;
    std::vector<HTEXTURE> textureFrees, textureUnlocks;
    std::vector<TextureLock> textureLocks;
    std::vector<ResourceLoad> resourceLoads;
    int resourceFrees = 0, badResourceFrees = 0;
    std::vector<SoundLoad> effectLoads, musicLoads, streamLoads;
    std::vector<HEFFECT> effectFrees, effectPlays;
    std::vector<HMUSIC> musicFrees;
    std::vector<std::pair<HMUSIC, int>> musicAmplifications;
    std::vector<HSTREAM> streamFrees;
    std::vector<StreamPlay> streamPlays;
    int channelStopAll = 0;
    std::vector<TargetCreate> targetCreates;
    std::vector<HTARGET> targetFrees;
    std::vector<std::pair<float, float>> randomCalls;
    int creates = 0, releases = 0;
  };
  struct States {
    std::map<int, bool> bools;
    std::map<int, hgeCallback> funcs;
    std::map<int, int> ints;
    std::map<int, std::string> strings;
    HWND hwnd = nullptr;
  };
  struct Input {
    std::set<int> held, wentDown, wentUp;
    float mouseX = 0, mouseY = 0;
    int wheel = 0;
    std::deque<hgeInputEvent> events;
  };

  FakeEngine();
  static std::string FileKey(const std::string& name);
  void Call(const char* name);
  // Records a System_SetState call (with mutex_ held).
  void RecordStateSet(StateKind kind, int state, const StateSet& value);
  bool FindFile(const char* name, std::string* bytes) const;
  HTEXTURE MakeTexture(int width, int height, int originalWidth, int originalHeight);
  HTEXTURE TextureFromImageBytes(const std::string& bytes);
  uintptr_t LoadSound(const char* what, const char* filename, uint32_t size, std::vector<SoundLoad>* loads);
  // As the real engine does: one log line for a file that a loader cannot find, the first time only.
  void LogMissingFile(const char* what, const char* filename);
  void SetDefaults();
  uintptr_t NextHandle();

  mutable std::recursive_mutex mutex_;
  int refCount_ = 0;
  Recordings rec_;
  States states_;
  Input input_;
  std::map<std::string, std::string> files_;  // by FileKey
  std::map<HTEXTURE, TextureInfo> textures_;
  std::map<HTARGET, HTEXTURE> targets_;
  std::map<void*, uint32_t> outstanding_;  // Resource_Load blocks
  uintptr_t nextHandle_ = 0;
  bool initiateResult_ = true;
  bool beginSceneResult_ = true;
  std::string errorMessage_;
  float delta_ = 0;
  int fps_ = 0;
  std::deque<float> randomQueue_;
  uint32_t randomState_ = 1;
  int startFrameLimit_ = 1;
  std::function<void(int)> beforeFrame_;
};
