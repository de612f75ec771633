/*
 * Replaces the HGE engine in tests: hgeCreate hands out one process-wide FakeEngine, which records
 * each call by name with its arguments, serves the files, images, states, input and random numbers
 * the test set up, and gives out made-up handles. A test sets things up with AddFile, PressKey and
 * the other setters, runs the code under test, then reads back copies of the recordings through
 * the accessors. Reset returns recordings and settings to their defaults between tests. A
 * recursive mutex guards the state; the private helpers such as Call, FindFile, MakeTexture and
 * LoadSound take no lock and rely on their caller holding it, and System_Start runs the frame
 * callbacks outside it.
 */
#include "tests/support/fake_engine.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// An image as the fake stores it: a tag and four 32-bit sizes.
const char kImageTag[8] = {'F', 'A', 'K', 'E', 'I', 'M', 'G', '\0'};
// 8 tag bytes and four 4-byte sizes make 24; shorter byte strings are never taken as images.
constexpr size_t kImageBytes = sizeof(kImageTag) + 4 * sizeof(int32_t);

typedef std::lock_guard<std::recursive_mutex> Lock;
// These typedefs keep the commas of the template arguments out of the FAKE_ACCESSOR arguments,
// which the preprocessor would split at them.
typedef std::vector<std::pair<HMUSIC, int>> AmplificationList;
typedef std::vector<std::pair<float, float>> RandomCallList;

}  // namespace

// The version is ignored; every call returns the same object and counts one more reference, which
// Release takes back.
extern "C" HGE* hgeCreate(int /*version*/) { return FakeEngine::Get().Acquire(); }

FakeEngine& FakeEngine::Get() {
  // Never destroyed: objects with static storage may release it during exit.
  static FakeEngine* instance = new FakeEngine();
  return *instance;
}

FakeEngine::FakeEngine() { SetDefaults(); }

// Returns this object itself as the engine interface; nothing is allocated.
HGE* FakeEngine::Acquire() {
  Lock lock(mutex_);
  ++refCount_;
  ++rec_.creates;
  rec_.calls.push_back("hgeCreate");
  return this;
}

void FakeEngine::SetDefaults() {
  // Every state goes back to this list, and the callbacks start empty, so System_Start runs no
  // frame until a frame function is set.
  states_ = States();
  // A state missing from these lists reads back as the default value that operator[] inserts:
  // false, 0 or an empty string.
  states_.bools = {{HGE_WINDOWED, false}, {HGE_USESOUND, true},   {HGE_DONTSUSPEND, false},
                   {HGE_HIDEMOUSE, true}, {HGE_SHOWSPLASH, true}, {HGE_PACKETFILES, false}};
  states_.ints = {{HGE_SCREENWIDTH, 800}, {HGE_SCREENHEIGHT, 600}, {HGE_SCREENBPP, 32},
                  {HGE_FXVOLUME, 100},    {HGE_MUSVOLUME, 100},    {HGE_STREAMVOLUME, 100},
                  {HGE_FPS, HGEFPS_UNLIMITED}, {HGE_ICON, 0}};
  states_.strings = {{HGE_TITLE, "HGE"}, {HGE_LOGFILE, ""}};
}

// Kept across Reset: refCount_, the blocks still out in outstanding_ and nextHandle_, so handles
// stay distinct from test to test and an earlier block can still be freed. The logged-once names
// in the recordings are cleared with them.
void FakeEngine::Reset() {
  Lock lock(mutex_);
  rec_ = Recordings();
  SetDefaults();
  input_ = Input();
  files_.clear();
  textures_.clear();
  targets_.clear();
  initiateResult_ = true;
  beginSceneResult_ = true;
  errorMessage_.clear();
  delta_ = 0;
  fps_ = 0;
  randomQueue_.clear();
  randomState_ = 1;
  startFrameLimit_ = 1;
  beforeFrame_ = nullptr;
}

// Makes file names compare without regard to case or separator: "Raviv\Sounds\BGM.ini" becomes
// "raviv/sounds/bgm.ini". Only ASCII A to Z are lowered.
std::string FakeEngine::FileKey(const std::string& name) {
  std::string key = name;
  for (char& c : key) {
    if (c == '\\') c = '/';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return key;
}

// The caller holds the lock.
void FakeEngine::Call(const char* name) { rec_.calls.push_back(name); }

// Each call adds 0x10, so handles step by 16 above 0x10000; textures, targets, sounds and channels
// share this one counter, and 0 always means failure.
uintptr_t FakeEngine::NextHandle() {
  // Distinct, non-zero and far from small integers that a test might confuse with a handle.
  nextHandle_ += 0x10;
  return 0x10000 + nextHandle_;
}

// A null name finds nothing; otherwise the bytes are copied out.
bool FakeEngine::FindFile(const char* name, std::string* bytes) const {
  if (!name) return false;
  auto it = files_.find(FileKey(name));
  if (it == files_.end()) return false;
  *bytes = it->second;
  return true;
}

// --- What the test gives -----------------------------------------------------------------------------

void FakeEngine::AddFile(const std::string& name, const std::string& bytes) {
  Lock lock(mutex_);
  // A second file whose key is the same replaces the first, so "A\b" and "a/B" are one file.
  files_[FileKey(name)] = bytes;
}

void FakeEngine::AddFile(const std::string& name, const std::vector<uint8_t>& bytes) {
  AddFile(name, std::string(bytes.begin(), bytes.end()));
}

void FakeEngine::RemoveFile(const std::string& name) {
  Lock lock(mutex_);
  files_.erase(FileKey(name));
}

std::string FakeEngine::ImageBytes(int width, int height, int textureWidth, int textureHeight) {
  // A texture size of 0 takes the image size: ImageBytes(100, 50) stores {100, 50, 100, 50}.
  const int32_t sizes[4] = {width, height, textureWidth ? textureWidth : width,
                            textureHeight ? textureHeight : height};
  std::string bytes(kImageTag, sizeof(kImageTag));
  // The sizes are stored in host byte order, which TextureFromImageBytes reads back with memcpy.
  bytes.append(reinterpret_cast<const char*>(sizes), sizeof(sizes));
  return bytes;
}

void FakeEngine::AddImage(const std::string& name, int width, int height, int textureWidth,
                          int textureHeight) {
  AddFile(name, ImageBytes(width, height, textureWidth, textureHeight));
}

void FakeEngine::SetScreenSize(int width, int height) {
  Lock lock(mutex_);
  // Changes the states directly, with no entry in the state-set recording.
  states_.ints[HGE_SCREENWIDTH] = width;
  states_.ints[HGE_SCREENHEIGHT] = height;
}

void FakeEngine::SetWindow(HWND hwnd) {
  Lock lock(mutex_);
  states_.hwnd = hwnd;
}

void FakeEngine::SetInitiateResult(bool ok) {
  Lock lock(mutex_);
  initiateResult_ = ok;
}

void FakeEngine::SetErrorMessage(const std::string& message) {
  Lock lock(mutex_);
  errorMessage_ = message;
}

void FakeEngine::SetBeginSceneResult(bool ok) {
  Lock lock(mutex_);
  beginSceneResult_ = ok;
}

void FakeEngine::SetDelta(float seconds) {
  Lock lock(mutex_);
  delta_ = seconds;
}

void FakeEngine::SetFPS(int fps) {
  Lock lock(mutex_);
  fps_ = fps;
}

void FakeEngine::PressKey(int key) {
  Lock lock(mutex_);
  // A pressed key is held and counts as gone down until NextInputFrame, which clears only the
  // edges and the wheel.
  input_.held.insert(key);
  input_.wentDown.insert(key);
}

void FakeEngine::ReleaseKey(int key) {
  Lock lock(mutex_);
  input_.held.erase(key);
  input_.wentUp.insert(key);
}

// Changes only whether the key is held, without a down or up edge.
void FakeEngine::HoldKey(int key, bool held) {
  Lock lock(mutex_);
  if (held)
    input_.held.insert(key);
  else
    input_.held.erase(key);
}

void FakeEngine::SetMousePos(float x, float y) {
  Lock lock(mutex_);
  input_.mouseX = x;
  input_.mouseY = y;
}

void FakeEngine::SetMouseWheel(int steps) {
  Lock lock(mutex_);
  input_.wheel = steps;
}

void FakeEngine::QueueEvent(const hgeInputEvent& event) {
  Lock lock(mutex_);
  input_.events.push_back(event);
}

void FakeEngine::NextInputFrame() {
  Lock lock(mutex_);
  input_.wentDown.clear();
  input_.wentUp.clear();
  input_.wheel = 0;
}

void FakeEngine::QueueRandom(float value) {
  Lock lock(mutex_);
  randomQueue_.push_back(value);
}

void FakeEngine::SetRandomSeed(uint32_t seed) {
  Lock lock(mutex_);
  // A seed of 0 is taken as 1, the seed that Reset sets.
  randomState_ = seed ? seed : 1;
}

void FakeEngine::SetStartFrameLimit(int frames) {
  Lock lock(mutex_);
  // System_Start runs at most this many frames; Reset sets 1.
  startFrameLimit_ = frames;
}

void FakeEngine::SetBeforeFrame(std::function<void(int)> beforeFrame) {
  Lock lock(mutex_);
  // Called with the frame's index, from 0, before each frame function.
  beforeFrame_ = std::move(beforeFrame);
}

// --- What the code did -------------------------------------------------------------------------------

#define FAKE_ACCESSOR(type, name, expr) \
  type FakeEngine::name() const {       \
    Lock lock(mutex_);                  \
    return expr;                        \
  }

// Each accessor locks and returns a copy, so a test can read while the engine keeps recording.
FAKE_ACCESSOR(int, RefCount, refCount_)
FAKE_ACCESSOR(int, CreateCount, rec_.creates)
FAKE_ACCESSOR(int, ReleaseCount, rec_.releases)
FAKE_ACCESSOR(std::vector<std::string>, Calls, rec_.calls)
FAKE_ACCESSOR(std::vector<std::string>, LogLines, rec_.logLines)
FAKE_ACCESSOR(std::vector<hgeQuad>, Quads, rec_.quads)
FAKE_ACCESSOR(std::vector<FakeEngine::Line>, Lines, rec_.lines)
FAKE_ACCESSOR(std::vector<uint32_t>, Clears, rec_.clears)
FAKE_ACCESSOR(std::vector<FakeEngine::Clipping>, Clippings, rec_.clippings)
FAKE_ACCESSOR(std::vector<FakeEngine::Transform>, Transforms, rec_.transforms)
FAKE_ACCESSOR(std::vector<FakeEngine::Scene>, Scenes, rec_.scenes)
FAKE_ACCESSOR(std::vector<FakeEngine::StateSet>, StateSets, rec_.stateSets)
FAKE_ACCESSOR(std::vector<FakeEngine::StateRead>, StateReads, rec_.stateReads)
FAKE_ACCESSOR(std::vector<FakeEngine::TextureCreate>, TextureCreates, rec_.textureCreates)
FAKE_ACCESSOR(std::vector<FakeEngine::TextureLoad>, TextureLoads, rec_.textureLoads)
FAKE_ACCESSOR(std::vector<HTEXTURE>, TextureFrees, rec_.textureFrees)
FAKE_ACCESSOR(std::vector<FakeEngine::TextureLock>, TextureLocks, rec_.textureLocks)
FAKE_ACCESSOR(std::vector<HTEXTURE>, TextureUnlocks, rec_.textureUnlocks)
FAKE_ACCESSOR(std::vector<FakeEngine::ResourceLoad>, ResourceLoads, rec_.resourceLoads)
FAKE_ACCESSOR(int, ResourceFreeCount, rec_.resourceFrees)
FAKE_ACCESSOR(int, BadResourceFrees, rec_.badResourceFrees)
FAKE_ACCESSOR(size_t, OutstandingResources, outstanding_.size())
FAKE_ACCESSOR(std::vector<FakeEngine::SoundLoad>, EffectLoads, rec_.effectLoads)
FAKE_ACCESSOR(std::vector<HEFFECT>, EffectFrees, rec_.effectFrees)
FAKE_ACCESSOR(std::vector<HEFFECT>, EffectPlays, rec_.effectPlays)
FAKE_ACCESSOR(std::vector<FakeEngine::SoundLoad>, MusicLoads, rec_.musicLoads)
FAKE_ACCESSOR(std::vector<HMUSIC>, MusicFrees, rec_.musicFrees)
FAKE_ACCESSOR(AmplificationList, MusicAmplifications, rec_.musicAmplifications)
FAKE_ACCESSOR(std::vector<FakeEngine::SoundLoad>, StreamLoads, rec_.streamLoads)
FAKE_ACCESSOR(std::vector<HSTREAM>, StreamFrees, rec_.streamFrees)
FAKE_ACCESSOR(std::vector<FakeEngine::StreamPlay>, StreamPlays, rec_.streamPlays)
FAKE_ACCESSOR(int, ChannelStopAllCount, rec_.channelStopAll)
FAKE_ACCESSOR(std::vector<FakeEngine::TargetCreate>, TargetCreates, rec_.targetCreates)
FAKE_ACCESSOR(std::vector<HTARGET>, TargetFrees, rec_.targetFrees)
FAKE_ACCESSOR(RandomCallList, RandomCalls, rec_.randomCalls)

#undef FAKE_ACCESSOR

FakeEngine::TextureInfo FakeEngine::Texture(HTEXTURE tex) const {
  Lock lock(mutex_);
  auto it = textures_.find(tex);
  // An unknown handle gives a default TextureInfo.
  return it == textures_.end() ? TextureInfo() : it->second;
}

size_t FakeEngine::LiveTextureCount() const {
  Lock lock(mutex_);
  size_t live = 0;
  // Freed textures stay in the map with freed set, so only the others count.
  for (const auto& t : textures_) live += t.second.freed ? 0 : 1;
  return live;
}

// Only the drawing recordings are dropped; the call list and the rest stay.
void FakeEngine::ClearDrawing() {
  Lock lock(mutex_);
  rec_.quads.clear();
  rec_.lines.clear();
  rec_.clears.clear();
  rec_.clippings.clear();
  rec_.transforms.clear();
  rec_.scenes.clear();
}

// --- System and states -------------------------------------------------------------------------------

void FakeEngine::Release() {
  // Counts the release and lowers the reference count; the object itself lives on.
  Lock lock(mutex_);
  Call("Release");
  ++rec_.releases;
  --refCount_;
}

bool FakeEngine::System_Initiate() {
  Lock lock(mutex_);
  Call("System_Initiate");
  return initiateResult_;
}

void FakeEngine::System_Shutdown() {
  Lock lock(mutex_);
  Call("System_Shutdown");
}

bool FakeEngine::System_Start() {
  // The callbacks, the limit and the hook are copied under the lock so the loop can run without
  // it.
  hgeCallback frame, render;
  int limit;
  std::function<void(int)> before;
  {
    Lock lock(mutex_);
    Call("System_Start");
    frame = states_.funcs[HGE_FRAMEFUNC];
    render = states_.funcs[HGE_RENDERFUNC];
    limit = startFrameLimit_;
    before = beforeFrame_;
  }
  // With no frame function, no frame runs and the start fails.
  if (!frame) return false;
  // The callbacks run without the lock, as on the real engine's thread.
  for (int i = 0; i < limit; ++i) {
    if (before) before(i);
    // A frame function that returns true ends the loop before its render; with the default limit
    // of 1 a frame and a render run once.
    if (frame()) break;
    if (render) render();
    // Edges are cleared after every frame, so a PressKey is seen as a key down in one frame only.
    NextInputFrame();
  }
  return true;
}

const char* FakeEngine::System_GetErrorMessage() {
  Lock lock(mutex_);
  Call("System_GetErrorMessage");
  return errorMessage_.c_str();
}

void FakeEngine::System_Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  va_list copy;
  va_copy(copy, args);
  // The first vsnprintf only measures and uses up its va_list, so it gets a copy; a negative
  // length from a bad format leaves the line empty.
  const int length = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  std::string line(length > 0 ? static_cast<size_t>(length) : 0, '\0');
  // The size + 1 lets vsnprintf write its terminating null into the string's own terminator.
  if (length > 0) std::vsnprintf(&line[0], line.size() + 1, format, args);
  va_end(args);
  // The lock is taken only after formatting, which needs none.
  Lock lock(mutex_);
  Call("System_Log");
  rec_.logLines.push_back(line);
}

// The caller holds the lock and fills the value field; kind and state are added here.
void FakeEngine::RecordStateSet(StateKind kind, int state, const StateSet& value) {
  Call("System_SetState");
  StateSet set = value;
  set.kind = kind;
  set.state = state;
  rec_.stateSets.push_back(set);
}

void FakeEngine::System_SetState(hgeBoolState state, bool value) {
  Lock lock(mutex_);
  StateSet set;
  set.boolValue = value;
  RecordStateSet(StateKind::Bool, state, set);
  states_.bools[state] = value;
}

void FakeEngine::System_SetState(hgeFuncState state, hgeCallback value) {
  Lock lock(mutex_);
  StateSet set;
  set.funcValue = value;
  RecordStateSet(StateKind::Func, state, set);
  states_.funcs[state] = value;
}

void FakeEngine::System_SetState(hgeIntState state, int value) {
  Lock lock(mutex_);
  StateSet set;
  set.intValue = value;
  RecordStateSet(StateKind::Int, state, set);
  states_.ints[state] = value;
}

void FakeEngine::System_SetState(hgeStringState state, const char* value) {
  Lock lock(mutex_);
  StateSet set;
  // A null value is recorded and stored as an empty string.
  set.stringValue = value ? value : "";
  RecordStateSet(StateKind::String, state, set);
  states_.strings[state] = set.stringValue;
}

bool FakeEngine::System_GetState(hgeBoolState state) {
  Lock lock(mutex_);
  Call("System_GetState");
  rec_.stateReads.push_back({StateKind::Bool, state});
  // Each read is recorded with its kind and state before the value is returned.
  return states_.bools[state];
}

hgeCallback FakeEngine::System_GetState(hgeFuncState state) {
  Lock lock(mutex_);
  Call("System_GetState");
  rec_.stateReads.push_back({StateKind::Func, state});
  return states_.funcs[state];
}

HWND FakeEngine::System_GetState(hgeHwndState state) {
  Lock lock(mutex_);
  Call("System_GetState");
  rec_.stateReads.push_back({StateKind::Hwnd, state});
  // Every window state reads back the one window set by SetWindow.
  return states_.hwnd;
}

int FakeEngine::System_GetState(hgeIntState state) {
  Lock lock(mutex_);
  Call("System_GetState");
  rec_.stateReads.push_back({StateKind::Int, state});
  return states_.ints[state];
}

const char* FakeEngine::System_GetState(hgeStringState state) {
  Lock lock(mutex_);
  Call("System_GetState");
  rec_.stateReads.push_back({StateKind::String, state});
  return states_.strings[state].c_str();
}

// --- Resources ---------------------------------------------------------------------------------------

void* FakeEngine::Resource_Load(const char* filename, uint32_t* size) {
  Lock lock(mutex_);
  Call("Resource_Load");
  std::string bytes;
  const bool found = FindFile(filename, &bytes);
  // Each load records the name, whether it was found, its size and whether the packet-files state
  // was on at that moment.
  rec_.resourceLoads.push_back({filename ? filename : "", found, static_cast<uint32_t>(bytes.size()),
                                states_.bools[HGE_PACKETFILES]});
  // A missing file reports size 0.
  if (size) *size = found ? static_cast<uint32_t>(bytes.size()) : 0;
  if (!found) {
    LogMissingFile("Resource_Load", filename);
    return nullptr;
  }
  // Exactly the file's bytes, unterminated, as the real engine gives them.
  void* block = std::malloc(bytes.empty() ? 1 : bytes.size());
  if (!block) return nullptr;
  if (!bytes.empty()) std::memcpy(block, bytes.data(), bytes.size());
  outstanding_[block] = static_cast<uint32_t>(bytes.size());
  return block;
}

void FakeEngine::Resource_Free(void* res) {
  Lock lock(mutex_);
  Call("Resource_Free");
  ++rec_.resourceFrees;
  // A null pointer counts as a free but neither as a bad free nor as a release.
  if (!res) return;
  auto it = outstanding_.find(res);
  if (it == outstanding_.end()) {
    // A pointer that Resource_Load did not hand out, or that was freed already, counts as bad and
    // is left alone.
    ++rec_.badResourceFrees;
    return;
  }
  outstanding_.erase(it);
  std::free(res);
}

// --- Timer, random and input -------------------------------------------------------------------------

float FakeEngine::Timer_GetDelta() {
  Lock lock(mutex_);
  Call("Timer_GetDelta");
  return delta_;
}

int FakeEngine::Timer_GetFPS() {
  Lock lock(mutex_);
  Call("Timer_GetFPS");
  return fps_;
}

float FakeEngine::Random_Float(float min, float max) {
  Lock lock(mutex_);
  Call("Random_Float");
  rec_.randomCalls.push_back({min, max});
  // Queued values come first, in order, and are returned as they are, not scaled into min to max.
  if (!randomQueue_.empty()) {
    const float value = randomQueue_.front();
    randomQueue_.pop_front();
    return value;
  }
  // With the seed at 1 the state becomes 2745024, bits 16 to 30 give 41, and 41 / 32767 is about
  // 0.00125 of the way from min to max; the fraction runs from 0 to 1, both included.
  randomState_ = randomState_ * 214013u + 2531011u;
  const float fraction = static_cast<float>((randomState_ >> 16) & 0x7FFF) / 32767.0f;
  return min + fraction * (max - min);
}

void FakeEngine::Input_GetMousePos(float* x, float* y) {
  Lock lock(mutex_);
  Call("Input_GetMousePos");
  if (x) *x = input_.mouseX;
  if (y) *y = input_.mouseY;
}

int FakeEngine::Input_GetMouseWheel() {
  Lock lock(mutex_);
  Call("Input_GetMouseWheel");
  return input_.wheel;
}

bool FakeEngine::Input_KeyDown(int key) {
  Lock lock(mutex_);
  Call("Input_KeyDown");
  // True only between PressKey and the next NextInputFrame.
  return input_.wentDown.count(key) != 0;
}

bool FakeEngine::Input_KeyUp(int key) {
  Lock lock(mutex_);
  Call("Input_KeyUp");
  return input_.wentUp.count(key) != 0;
}

bool FakeEngine::Input_GetKeyState(int key) {
  Lock lock(mutex_);
  Call("Input_GetKeyState");
  return input_.held.count(key) != 0;
}

bool FakeEngine::Input_GetEvent(hgeInputEvent* event) {
  Lock lock(mutex_);
  Call("Input_GetEvent");
  // Events come out in the order queued; a null event still takes one off the queue.
  if (input_.events.empty()) return false;
  if (event) *event = input_.events.front();
  input_.events.pop_front();
  return true;
}

// --- Drawing -----------------------------------------------------------------------------------------

bool FakeEngine::Gfx_BeginScene(HTARGET target) {
  Lock lock(mutex_);
  Call("Gfx_BeginScene");
  // A begin is recorded with its target, an end as {false, 0}.
  rec_.scenes.push_back({true, target});
  return beginSceneResult_;
}

void FakeEngine::Gfx_EndScene() {
  Lock lock(mutex_);
  Call("Gfx_EndScene");
  rec_.scenes.push_back({false, 0});
}

void FakeEngine::Gfx_Clear(uint32_t color) {
  Lock lock(mutex_);
  Call("Gfx_Clear");
  rec_.clears.push_back(color);
}

void FakeEngine::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
  Lock lock(mutex_);
  Call("Gfx_RenderLine");
  rec_.lines.push_back({x1, y1, x2, y2, color, z});
}

void FakeEngine::Gfx_RenderQuad(const hgeQuad* quad) {
  Lock lock(mutex_);
  Call("Gfx_RenderQuad");
  // A null quad shows in the call list but not among the quads.
  if (quad) rec_.quads.push_back(*quad);
}

void FakeEngine::Gfx_SetClipping(int x, int y, int w, int h) {
  Lock lock(mutex_);
  Call("Gfx_SetClipping");
  rec_.clippings.push_back({x, y, w, h});
}

void FakeEngine::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale,
                                  float vscale) {
  Lock lock(mutex_);
  Call("Gfx_SetTransform");
  rec_.transforms.push_back({x, y, dx, dy, rot, hscale, vscale});
}

// --- Render targets and textures ---------------------------------------------------------------------

HTEXTURE FakeEngine::MakeTexture(int width, int height, int originalWidth, int originalHeight) {
  // The caller holds the lock; the pixels start as zeros, width times height of them, counted in
  // size_t.
  const HTEXTURE tex = NextHandle();
  TextureInfo& info = textures_[tex];
  info.width = width;
  info.height = height;
  info.originalWidth = originalWidth;
  info.originalHeight = originalHeight;
  info.pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  return tex;
}

HTEXTURE FakeEngine::TextureFromImageBytes(const std::string& bytes) {
  // Bytes without the tag, too short, or with a size not above 0 give handle 0.
  if (bytes.size() < kImageBytes || std::memcmp(bytes.data(), kImageTag, sizeof(kImageTag)) != 0)
    return 0;
  int32_t sizes[4];
  std::memcpy(sizes, bytes.data() + sizeof(kImageTag), sizeof(sizes));
  if (sizes[0] <= 0 || sizes[1] <= 0 || sizes[2] <= 0 || sizes[3] <= 0) return 0;
  // The texture takes sizes 2 and 3, the original image sizes 0 and 1: ImageBytes(100, 50, 128,
  // 64) makes a 128 by 64 texture whose original width is 100.
  return MakeTexture(sizes[2], sizes[3], sizes[0], sizes[1]);
}

HTARGET FakeEngine::Target_Create(int width, int height, bool zbuffer) {
  Lock lock(mutex_);
  Call("Target_Create");
  HTARGET target = 0;
  // A size that is not positive gives target 0, which is still recorded.
  if (width > 0 && height > 0) {
    target = NextHandle();
    // The target and its texture get two handles of their own, linked through targets_.
    targets_[target] = MakeTexture(width, height, width, height);
  }
  rec_.targetCreates.push_back({width, height, zbuffer, target});
  return target;
}

void FakeEngine::Target_Free(HTARGET target) {
  Lock lock(mutex_);
  Call("Target_Free");
  rec_.targetFrees.push_back(target);
  auto it = targets_.find(target);
  if (it == targets_.end()) return;
  // Freeing a target marks its texture freed; an unknown target is only recorded.
  textures_[it->second].freed = true;
  targets_.erase(it);
}

HTEXTURE FakeEngine::Target_GetTexture(HTARGET target) {
  Lock lock(mutex_);
  Call("Target_GetTexture");
  auto it = targets_.find(target);
  return it == targets_.end() ? 0 : it->second;
}

HTEXTURE FakeEngine::Texture_Create(int width, int height) {
  Lock lock(mutex_);
  Call("Texture_Create");
  const HTEXTURE tex = width > 0 && height > 0 ? MakeTexture(width, height, width, height) : 0;
  rec_.textureCreates.push_back({width, height, tex});
  return tex;
}

HTEXTURE FakeEngine::Texture_Load(const char* filename, uint32_t size, bool mipmap) {
  Lock lock(mutex_);
  Call("Texture_Load");
  std::string bytes;
  std::string name;
  bool have = false;
  // With size 0 the filename is looked up among the files; otherwise it points at size bytes in
  // memory, and the load is recorded with an empty name.
  if (size == 0) {
    name = filename ? filename : "";
    have = FindFile(filename, &bytes);
    if (!have) LogMissingFile("Texture_Load", filename);
  } else if (filename) {
    bytes.assign(filename, size);
    have = true;
  }
  const HTEXTURE tex = have ? TextureFromImageBytes(bytes) : 0;
  rec_.textureLoads.push_back({name, size, mipmap, tex});
  return tex;
}

void FakeEngine::Texture_Free(HTEXTURE tex) {
  Lock lock(mutex_);
  Call("Texture_Free");
  rec_.textureFrees.push_back(tex);
  auto it = textures_.find(tex);
  // A freed texture stays inspectable through Texture, but its width and height then read 0 and it
  // can no longer be locked.
  if (it != textures_.end()) it->second.freed = true;
}

int FakeEngine::Texture_GetWidth(HTEXTURE tex, bool original) {
  Lock lock(mutex_);
  Call("Texture_GetWidth");
  auto it = textures_.find(tex);
  if (it == textures_.end() || it->second.freed) return 0;
  return original ? it->second.originalWidth : it->second.width;
}

int FakeEngine::Texture_GetHeight(HTEXTURE tex, bool original) {
  Lock lock(mutex_);
  Call("Texture_GetHeight");
  auto it = textures_.find(tex);
  if (it == textures_.end() || it->second.freed) return 0;
  return original ? it->second.originalHeight : it->second.height;
}

uint32_t* FakeEngine::Texture_Lock(HTEXTURE tex, bool readonly, int left, int top, int width,
                                   int height) {
  Lock lock(mutex_);
  Call("Texture_Lock");
  auto it = textures_.find(tex);
  TextureInfo* info = it == textures_.end() || it->second.freed ? nullptr : &it->second;
  bool ok = info != nullptr;
  // All four at 0 lock the whole texture; any other area must lie inside it: on a 64 wide texture,
  // left 60 with width 8 reaches 68 and fails.
  if (ok && (left | top | width | height) != 0) {
    ok = left >= 0 && top >= 0 && width > 0 && height > 0 && left + width <= info->width &&
         top + height <= info->height;
  }
  if (ok && (left | top | width | height) == 0) left = top = 0;
  rec_.textureLocks.push_back({tex, readonly, left, top, width, height, ok});
  if (!ok) return nullptr;
  ++info->lockCount;
  // The pixels are stored row by row, so (left, top) lies top times the width plus left into them.
  return info->pixels.data() + static_cast<size_t>(top) * info->width + left;
}

void FakeEngine::Texture_Unlock(HTEXTURE tex) {
  Lock lock(mutex_);
  Call("Texture_Unlock");
  rec_.textureUnlocks.push_back(tex);
  auto it = textures_.find(tex);
  // The lock count never goes below 0, whatever the number of unlocks.
  if (it != textures_.end() && it->second.lockCount > 0) --it->second.lockCount;
}

// --- Sound -------------------------------------------------------------------------------------------

// Logged once a name, as the real engine does; the error message says it every time.
void FakeEngine::LogMissingFile(const char* what, const char* filename) {
  // A null or empty name sets no error and logs nothing.
  if (!filename || !*filename) return;
  errorMessage_ = std::string(what) + ": " + filename + " cannot be read";
  // The key joins the loader's name and the file name, so each loader logs a missing name once.
  if (!rec_.failedLoads.insert(std::string(what) + '\n' + filename).second) return;
  rec_.logLines.push_back(errorMessage_);
}

uintptr_t FakeEngine::LoadSound(const char* what, const char* filename, uint32_t size,
                                std::vector<SoundLoad>* loads) {
  std::string bytes;
  // With a size the filename points at memory and counts as found when it is not null; with size 0
  // it is looked up among the files.
  const bool found = size != 0 ? filename != nullptr : FindFile(filename, &bytes);
  if (!found && size == 0) LogMissingFile(what, filename);
  // A failed load gives handle 0, still recorded.
  const uintptr_t handle = found ? NextHandle() : 0;
  // Memory loads are recorded with an empty name.
  loads->push_back({size == 0 && filename ? filename : "", size, handle});
  return handle;
}

HEFFECT FakeEngine::Effect_Load(const char* filename, uint32_t size) {
  Lock lock(mutex_);
  Call("Effect_Load");
  return LoadSound("Effect_Load", filename, size, &rec_.effectLoads);
}

void FakeEngine::Effect_Free(HEFFECT eff) {
  Lock lock(mutex_);
  Call("Effect_Free");
  // Only recorded; the handle is not checked against those loaded.
  rec_.effectFrees.push_back(eff);
}

HCHANNEL FakeEngine::Effect_Play(HEFFECT eff) {
  Lock lock(mutex_);
  Call("Effect_Play");
  rec_.effectPlays.push_back(eff);
  // Playing handle 0 is recorded and gives channel 0.
  return eff ? NextHandle() : 0;
}

HMUSIC FakeEngine::Music_Load(const char* filename, uint32_t size) {
  Lock lock(mutex_);
  Call("Music_Load");
  return LoadSound("Music_Load", filename, size, &rec_.musicLoads);
}

void FakeEngine::Music_Free(HMUSIC mus) {
  Lock lock(mutex_);
  Call("Music_Free");
  rec_.musicFrees.push_back(mus);
}

void FakeEngine::Music_SetAmplification(HMUSIC music, int ampl) {
  Lock lock(mutex_);
  Call("Music_SetAmplification");
  rec_.musicAmplifications.push_back({music, ampl});
}

HSTREAM FakeEngine::Stream_Load(const char* filename, uint32_t size) {
  Lock lock(mutex_);
  Call("Stream_Load");
  return LoadSound("Stream_Load", filename, size, &rec_.streamLoads);
}

void FakeEngine::Stream_Free(HSTREAM stream) {
  Lock lock(mutex_);
  Call("Stream_Free");
  rec_.streamFrees.push_back(stream);
}

HCHANNEL FakeEngine::Stream_Play(HSTREAM stream, bool loop, int volume) {
  Lock lock(mutex_);
  Call("Stream_Play");
  rec_.streamPlays.push_back({stream, loop, volume});
  // As with effects, handle 0 is recorded with its loop and volume and gives channel 0.
  return stream ? NextHandle() : 0;
}

void FakeEngine::Channel_StopAll() {
  Lock lock(mutex_);
  Call("Channel_StopAll");
  // Only counted, since channels are not tracked.
  ++rec_.channelStopAll;
}
