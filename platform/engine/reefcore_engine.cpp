/*
 * The engine behind the HGE interface, built on SDL and OpenGL. One process-wide instance is
 * shared by reference count: hgeCreate makes it, Release ends it, and the Engine_ calls find it
 * through Live. System_Initiate, on one thread, sets up the window, the OpenGL context, textures,
 * renderer, sound and host window, and only that thread may draw afterwards. System_Start then
 * loops: wait for the frame slot, pump host messages, take scripted and polled input, advance the
 * timer, and call the frame and render callbacks. Resources are read or privately mapped; mapped_
 * tells Resource_Free which is which. PresentScreen ends each screen scene: it trims the heap,
 * keeps stats, writes due captures and swaps, with one frame in flight.
 */
#include "platform/engine/reefcore_engine.h"

#include <malloc.h>
#include <signal.h>
#include <strings.h>
#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/win/text_convert.h"
#include "platform/engine/image_decoder.h"
#include "platform/engine/png_check.h"
#include "platform/engine/stored_file.h"
#include "platform/engine/key_map.h"
#include "platform/engine/packet_scramble.h"
#include "platform/engine/png_writer.h"
#include "platform/win/path_map.h"

namespace {

// Guards g_instance. Acquire and Release hold it while changing the reference count, so a new
// Acquire cannot pick up an instance whose count has just reached zero.
std::mutex g_instanceMutex;
ReefCore* g_instance = nullptr;
// Set by Engine_SetHost at any time but read only once, in System_Initiate, into host_. A host set
// later takes effect at the next initiation.
std::atomic<EngineHost*> g_host{nullptr};

// Compares case-insensitively, so "DATA.PACKET" matches and "x.packet.png" does not. The length
// check stops a name shorter than the suffix from being indexed before its start.
bool EndsWithPacket(const char* name) {
  static const char kSuffix[] = ".packet";
  const size_t len = std::strlen(name);
  const size_t suffixLen = sizeof(kSuffix) - 1;
  return len >= suffixLen && strcasecmp(name + len - suffixLen, kSuffix) == 0;
}

// The whole file in one block read straight from the file, with one zero byte after it so that text
// resources end; null when it cannot be read (or holds more than 4 GiB).
uint8_t* ReadWholeFile(StoredFile& file, size_t* size) {
  if (!file.IsOpen()) return nullptr;
  // One byte more than the file, for the terminator. An empty file still gives a one-byte block
  // holding zero.
  auto* data = static_cast<uint8_t*>(std::malloc(file.Size() + 1));
  if (!data || !file.Read(0, file.Size(), data)) {
    std::free(data);
    return nullptr;
  }
  data[file.Size()] = 0;
  *size = file.Size();
  return data;
}

// A large file mapped privately instead of read: only the pages that are used become resident, and
// writes stay private. The byte after the file's end, inside its last page, reads as zero as the read
// form's terminator does; a file that ends on a page boundary is read instead. Null when not mapped.
uint8_t* MapWholeFile(const StoredFile& file, size_t* size) {
  // Only files of 1 MiB or more are mapped. With 4096-byte pages, a 3 MiB file ends on a page
  // boundary and is read; a 1,500,000-byte file leaves 864 bytes in its last page and is mapped.
  constexpr size_t kMapFrom = 1 << 20;
  if (!file.IsOpen() || file.Size() < kMapFrom || file.Size() % static_cast<size_t>(::sysconf(_SC_PAGESIZE)) == 0)
    return nullptr;
  // Writable but private, so PacketUnscramble can rewrite the bytes in place without changing the
  // file on disk.
  void* data = ::mmap(nullptr, file.Size(), PROT_READ | PROT_WRITE, MAP_PRIVATE, file.Descriptor(), 0);
  if (data == MAP_FAILED) return nullptr;
  *size = file.Size();
  return static_cast<uint8_t*>(data);
}

}  // namespace

// ---- instance ----

HGE* ReefCore::Acquire() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  if (!g_instance) {
    // Under a file-size limit a write past it fails (EFBIG) instead of ending the program: the log and
    // the settings files handle a failed write.
    ::signal(SIGXFSZ, SIG_IGN);
    g_instance = new ReefCore();
  }
  // Each hgeCreate adds one reference; each Release takes one away.
  g_instance->refs_.fetch_add(1);
  return g_instance;
}

ReefCore* ReefCore::Live() {
  std::lock_guard<std::mutex> lock(g_instanceMutex);
  return g_instance;
}

void ReefCore::Release() {
  {
    std::lock_guard<std::mutex> lock(g_instanceMutex);
    // fetch_sub returns the count before the decrement. Only the call that takes it from 1 to 0
    // clears g_instance and goes on to shut down; every other call just returns.
    if (refs_.fetch_sub(1) != 1) return;
    g_instance = nullptr;
  }
  // g_instance is already null here, so Engine_ calls made during the shutdown find no instance.
  System_Shutdown();
  delete this;
}

extern "C" HGE* hgeCreate(int version) {
  // A wrong version gets null and creates no instance.
  if (version != HGE_VERSION) return nullptr;
  return ReefCore::Acquire();
}

void Engine_SetHost(EngineHost* host) { g_host = host; }

// ---- system ----

// The message is UTF-8 (the engine's own words and the libraries'); the error message is in the game's
// code page, as the game shows it in its message box.
void ReefCore::SetError(const std::string& message) {
  {
    std::lock_guard<std::mutex> lock(errorMutex_);
    error_ = winport::AnsiFromUtf8(message);
  }
  log_.Write(message);
}

// The pointer refers to error_'s own buffer. It is good only until the next SetError or
// LogFailureOnce replaces the text.
const char* ReefCore::System_GetErrorMessage() {
  std::lock_guard<std::mutex> lock(errorMutex_);
  return error_.c_str();
}

// The game's format and texts are in its code page.
void ReefCore::System_Log(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string line = FormatV(format, args);
  va_end(args);
  log_.Write(winport::Utf8FromAnsi(line));
}

// False before initiation and after shutdown, so Gfx calls made then do nothing.
bool ReefCore::OnRenderThread() const { return initiated_ && std::this_thread::get_id() == renderThread_; }

bool ReefCore::System_Initiate() {
  if (initiated_) {
    SetError("System_Initiate: already initiated");
    return false;
  }
  log_.Write("reefcore engine starting");
  // A software rasteriser frees and grows its binning memory every frame; returning it to the system
  // each time costs more than the drawing.
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
  // Blocks of 32 MiB or more get their own mapping, which goes back to the system when freed.
  // Smaller ones stay in the heap until PresentScreen's malloc_trim.
  mallopt(M_MMAP_THRESHOLD, 32 << 20);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER) != 0) {
    SetError(std::string("System_Initiate: cannot start SDL video: ") + SDL_GetError());
    return false;
  }
  // Recorded before the window is made, but OnRenderThread stays false until initiated_ is set
  // below.
  renderThread_ = std::this_thread::get_id();
  if (!CreateWindowAndContext()) {
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
    return false;
  }
  // Set only once the window and context exist. A failed start leaves every call a no-op, and
  // System_Initiate may be tried again.
  initiated_ = true;
  textures_.AttachGl(&gl_);
  // Textures whose pixels were never decoded, or whose OpenGL copy was let go as idle, are read
  // from their file again through ReloadImage.
  textures_.SetReloader([this](const std::string& file, bool packet, std::vector<uint32_t>* pixels) {
    return ReloadImage(file, packet, pixels);
  });
  renderer_.Attach(&gl_, screenWidth_, screenHeight_);

  if (useSound_) sound_.Open();  // says in the log when and why sound is off

  cursorHidden_ = !hideMouse_;  // forces the first ApplyWindowChanges to set the cursor
  ApplyWindowChanges();
  SDL_StartTextInput();

  // Read once. A host set after this point is not used until the next System_Initiate.
  host_ = g_host.load();
  if (host_) {
    std::string title;
    {
      std::lock_guard<std::mutex> lock(titleMutex_);
      title = title_;
    }
    // The host's close request arrives through RequestCloseThunk with this instance as its
    // context, and sets closeRequested_.
    hwnd_ = host_->CreateEngineWindow(title.c_str(), &ReefCore::RequestCloseThunk, this);
  }

  LoadInputScript();
  // presentedFrames_ is 0 at this point, so the environment's frame numbers count from the first
  // presented frame.
  if (const char* path = std::getenv("REEFCORE_CAPTURE")) CaptureFramesFromEnvironment(path);

  closeRequested_ = false;
  focused_ = true;
  // Timing restarts here, so the first delta does not include the setup time.
  lastTick_ = nextFrame_ = fpsWindowStart_ = Clock::now();
  delta_ = 0;
  fpsCount_ = fpsValue_ = 0;
  log_.Writef("Screen %d x %d, %s, OpenGL %s (%s)", screenWidth_.load(), screenHeight_.load(),
              windowed_ ? "windowed" : "full screen", reinterpret_cast<const char*>(glGetString(GL_VERSION)),
              reinterpret_cast<const char*>(glGetString(GL_RENDERER)));
  return true;
}

bool ReefCore::CreateWindowAndContext() {
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);

  const int width = screenWidth_;
  const int height = screenHeight_;
  // Also rejects zero and negative sizes; a side larger than the texture store's limit cannot be
  // read back as one picture.
  if (width <= 0 || height <= 0 || width > TextureStore::kMaxSide || height > TextureStore::kMaxSide) {
    SetError("System_Initiate: bad screen size");
    return false;
  }
  std::string title;
  {
    std::lock_guard<std::mutex> lock(titleMutex_);
    title = winport::Utf8FromAnsi(title_);
    // The window is created with this title, so a pending title change is already applied.
    titleChanged_ = false;
  }
  const Uint32 flags = SDL_WINDOW_OPENGL | (windowed_ ? 0u : static_cast<Uint32>(SDL_WINDOW_FULLSCREEN));
  window_ =
      SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  if (!window_) {
    SetError(std::string("System_Initiate: cannot create the window: ") + SDL_GetError());
    return false;
  }
  context_ = SDL_GL_CreateContext(window_);
  if (!context_) {
    SetError(std::string("System_Initiate: no OpenGL context: ") + SDL_GetError());
    SDL_DestroyWindow(window_);
    window_ = nullptr;
    return false;
  }
  SDL_GL_MakeCurrent(window_, context_);
  // No vertical sync. Frames are paced by WaitForFrameSlot from HGE_FPS instead.
  SDL_GL_SetSwapInterval(0);
  // On failure both the context and the window go, leaving nothing half made.
  if (!gl_.Load()) {
    SetError("System_Initiate: the OpenGL driver lacks framebuffer objects");
    DestroyWindowAndContext();
    return false;
  }
  return true;
}

void ReefCore::DestroyWindowAndContext() {
  if (context_) SDL_GL_DeleteContext(context_);
  if (window_) SDL_DestroyWindow(window_);
  context_ = nullptr;
  window_ = nullptr;
}

void ReefCore::System_Shutdown() {
  // Without a successful initiation this does nothing, so a second call, or a Release after a
  // failed start, is harmless.
  if (!initiated_) return;
  // The mismatch is only logged; the shutdown still goes on.
  if (!OnRenderThread()) {
    log_.Write("System_Shutdown: called from another thread than System_Initiate");
  }
  sound_.Close();
  if (host_) host_->DestroyEngineWindow(hwnd_);
  host_ = nullptr;
  hwnd_ = nullptr;
  // The fence belongs to the OpenGL context, so it is deleted before the textures, the renderer
  // and the context go.
  DropFrameFence();
  textures_.Clear();
  renderer_.Detach();
  SDL_StopTextInput();
  if (cursorHidden_) SDL_ShowCursor(SDL_ENABLE);
  DestroyWindowAndContext();
  SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS | SDL_INIT_TIMER);
  // SDL keeps per-thread data (its error text) that a thread ending without SDL_Quit would leak.
  if (OnRenderThread()) SDL_TLSCleanup();
  initiated_ = false;
  {
    std::lock_guard<std::mutex> lock(frameMutex_);
    // Pending captures are dropped and the count restarts, so a later System_Initiate numbers
    // frames from 1 again.
    captures_.clear();
    presentedFrames_ = 0;
  }
  log_.Write("reefcore engine shut down");
}

void ReefCore::RequestCloseThunk(void* context) { static_cast<ReefCore*>(context)->closeRequested_ = true; }

// Without an exit function, closing is allowed; with one, its true result allows it.
bool ReefCore::AskExit() {
  hgeCallback exitFunc = exitFunc_;
  return !exitFunc || exitFunc();
}

bool ReefCore::System_Start() {
  if (!initiated_) {
    SetError("System_Start: System_Initiate has not succeeded");
    return false;
  }
  if (!OnRenderThread()) {
    SetError("System_Start: called from another thread than System_Initiate");
    return false;
  }
  if (!frameFunc_.load()) {
    SetError("System_Start: no frame function");
    return false;
  }
  // The pacing restarts from now, so time spent before the loop does not count as a missed frame.
  lastTick_ = nextFrame_ = Clock::now();
  for (;;) {
    WaitForFrameSlot();
    if (host_) host_->PumpMessages();
    // The input state is reset before scripted and polled events arrive, so this frame's presses
    // are recorded after the reset.
    input_.BeginFrame();
    PushScriptedInput();
    PollEvents();
    ApplyWindowChanges();
    // exchange clears the request, so an exit the game refuses is not asked again next frame.
    if (closeRequested_.exchange(false) && AskExit()) break;
    // While unfocused and not told to keep running, neither the timer nor the callbacks run.
    // lastTick_ is reset so that the pause is not counted in the next delta.
    if (!focused_ && !dontSuspend_) {
      WaitWhileInactive();
      lastTick_ = Clock::now();
      continue;
    }
    AdvanceTimer();
    // Loaded every frame, so the game may swap its frame function. A true result ends the loop
    // before rendering.
    if (frameFunc_.load()()) break;
    if (hgeCallback render = renderFunc_) render();
  }
  return true;
}

void ReefCore::WaitForFrameSlot() {
  const int fps = fps_;
  // An HGE_FPS of zero or less means no limit: the loop runs without waiting.
  if (fps <= 0) return;
  const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / fps));
  const Clock::time_point now = Clock::now();
  const Clock::time_point next = nextFrame_ + period;
  // At 50 fps the period is 20 ms. With nextFrame_ at 100 ms and now at 150 ms, the next slot (120
  // ms) is before 130 ms, so the count restarts at 150. With now at 125 ms, 120 stands and the
  // wait ends at once, so a short delay is caught up.
  nextFrame_ = next < now - period ? now : next;  // fell behind: start counting again
  WaitUntil(nextFrame_);
}

void ReefCore::WaitUntil(Clock::time_point until) {
  if (!host_) {
    // A target already past gives a negative duration, and sleep_for returns at once.
    std::this_thread::sleep_for(until - Clock::now());
    return;
  }
  while (!closeRequested_ && host_->WaitForMessages(until)) host_->PumpMessages();
}

// Up to 50 ms; window events end it as messages do.
void ReefCore::WaitWhileInactive() {
  if (!host_) {
    // A null event leaves any event in the queue for PollEvents to handle.
    SDL_WaitEventTimeout(nullptr, 50);
    return;
  }
  const auto until = Clock::now() + std::chrono::milliseconds(50);
  for (;;) {
    SDL_PumpEvents();
    const auto now = Clock::now();
    if (now >= until || closeRequested_ || SDL_HasEvents(SDL_FIRSTEVENT, SDL_LASTEVENT)) return;
    // Waits in slices of at most 5 ms, so that SDL's queue is checked between host waits until the
    // 50 ms run out.
    const Clock::time_point slice = now + std::chrono::milliseconds(5);
    WaitUntil(slice < until ? slice : until);
  }
}

void ReefCore::AdvanceTimer() {
  const auto now = Clock::now();
  // Seconds since the previous frame.
  delta_ = std::chrono::duration<float>(now - lastTick_).count();
  lastTick_ = now;
  ++fpsCount_;
  // fpsValue_ is the number of frames in the last window of at least one second; 60 frames in 1.01
  // s gives 60.
  if (now - fpsWindowStart_ >= std::chrono::seconds(1)) {
    fpsValue_ = fpsCount_;
    fpsCount_ = 0;
    fpsWindowStart_ = now;
  }
}

void ReefCore::LoadInputScript() {
  const char* path = std::getenv("REEFCORE_INPUT");
  if (!path) return;
  std::string error;
  // A script that fails to load is only logged, and the game runs without scripted input.
  if (!inputScript_.Load(path, &error)) log_.Writef("REEFCORE_INPUT: %s", error.c_str());
}

void ReefCore::PushScriptedInput() {
  SDL_Window* window = SDL_GL_GetCurrentWindow();
  // Scripted events carry the current window's id, or 0 when there is none.
  ScriptedFrame frame = inputScript_.NextFrame(window ? SDL_GetWindowID(window) : 0);
  for (SDL_Event& event : frame.events) SDL_PushEvent(&event);
  // Each capture the script asks for is written at the next presented frame.
  for (const std::string& path : frame.captures) CaptureFrame(path.c_str(), 1);
}

void ReefCore::PollEvents() {
  SDL_Event event;
  while (SDL_PollEvent(&event)) HandleEvent(event);
}

void ReefCore::HandleEvent(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT:
      closeRequested_ = true;
      break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) closeRequested_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_GAINED) focused_ = true;
      if (event.window.event == SDL_WINDOWEVENT_FOCUS_LOST) focused_ = false;
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const int vk = VirtualKeyFromScancode(event.key.keysym.scancode);
      // Keys with no virtual key reach neither the input state nor the host.
      if (!vk) break;
      const bool down = event.type == SDL_KEYDOWN;
      const bool repeat = event.key.repeat != 0;
      input_.OnKey(vk, event.key.keysym.scancode, down, repeat);
      if (host_) host_->KeyMessage(hwnd_, down, vk, repeat);
      break;
    }
    case SDL_TEXTINPUT:
      input_.OnText(event.text.text);
      if (host_) host_->TextInput(hwnd_, event.text.text);
      break;
    case SDL_MOUSEMOTION:
      input_.OnMouseMove(static_cast<float>(event.motion.x), static_cast<float>(event.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      input_.OnMouseButton(event.button.button, event.type == SDL_MOUSEBUTTONDOWN,
                           static_cast<float>(event.button.x), static_cast<float>(event.button.y));
      break;
    case SDL_MOUSEWHEEL: {
      // A flipped wheel is negated, so a positive step means the same direction whichever way the
      // system reports it.
      const int steps = event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y;
      input_.OnMouseWheel(steps);
      break;
    }
    default:
      break;
  }
}

void ReefCore::ApplyWindowChanges() {
  // SDL window calls are made only on the render thread. A change made from another thread waits
  // here, with titleChanged_ still set, until the render thread calls this.
  if (!OnRenderThread()) return;
  const bool hide = hideMouse_;
  if (hide != cursorHidden_) {
    SDL_ShowCursor(hide ? SDL_DISABLE : SDL_ENABLE);
    cursorHidden_ = hide;
  }
  // exchange clears the flag, so each title change reaches the window once.
  if (titleChanged_.exchange(false)) {
    std::string title;
    {
      std::lock_guard<std::mutex> lock(titleMutex_);
      title = winport::Utf8FromAnsi(title_);
    }
    SDL_SetWindowTitle(window_, title.c_str());
  }
}

// ---- states ----

void ReefCore::System_SetState(hgeBoolState state, bool value) {
  switch (state) {
    case HGE_WINDOWED:
      // The window mode is fixed once created; a change after initiation is logged and ignored.
      if (initiated_) {
        log_.Write("System_SetState: HGE_WINDOWED is taken at System_Initiate");
      } else {
        windowed_ = value;
      }
      break;
    case HGE_USESOUND:
      useSound_ = value;
      break;
    case HGE_DONTSUSPEND:
      dontSuspend_ = value;
      break;
    case HGE_HIDEMOUSE:
      hideMouse_ = value;
      break;
    case HGE_SHOWSPLASH:
      showSplash_ = value;
      break;
    case HGE_PACKETFILES:
      packetFiles_ = value;
      break;
  }
}

void ReefCore::System_SetState(hgeFuncState state, hgeCallback value) {
  switch (state) {
    case HGE_FRAMEFUNC:
      frameFunc_ = value;
      break;
    case HGE_RENDERFUNC:
      renderFunc_ = value;
      break;
    case HGE_EXITFUNC:
      exitFunc_ = value;
      break;
  }
}

void ReefCore::System_SetState(hgeIntState state, int value) {
  switch (state) {
    case HGE_SCREENWIDTH:
    case HGE_SCREENHEIGHT:
    case HGE_SCREENBPP:
      // The same rule holds for the size and depth: after initiation they are logged and left
      // unchanged.
      if (initiated_) {
        log_.Write("System_SetState: the screen size is taken at System_Initiate");
        break;
      }
      if (state == HGE_SCREENWIDTH) screenWidth_ = value;
      if (state == HGE_SCREENHEIGHT) screenHeight_ = value;
      if (state == HGE_SCREENBPP) screenBpp_ = value;
      break;
    case HGE_FXVOLUME:
      sound_.SetEffectVolume(value);
      break;
    case HGE_MUSVOLUME:
      sound_.SetMusicVolume(value);
      break;
    case HGE_STREAMVOLUME:
      sound_.SetStreamVolume(value);
      break;
    case HGE_FPS:
      fps_ = value;
      break;
    case HGE_ICON:
      icon_ = value;
      break;
  }
}

void ReefCore::System_SetState(hgeStringState state, const char* value) {
  switch (state) {
    case HGE_TITLE: {
      // The game sets its title every frame; only a new one goes to the window, which costs time.
      const char* title = value ? value : "";
      std::lock_guard<std::mutex> lock(titleMutex_);
      // The same title sets no flag, so ApplyWindowChanges makes no SDL call for it.
      if (title_ == title) break;
      title_ = title;
      titleChanged_ = true;
      break;
    }
    case HGE_LOGFILE:
      log_.SetFile(value);
      break;
  }
}

bool ReefCore::System_GetState(hgeBoolState state) {
  switch (state) {
    case HGE_WINDOWED:
      return windowed_;
    case HGE_USESOUND:
      return useSound_;
    case HGE_DONTSUSPEND:
      return dontSuspend_;
    case HGE_HIDEMOUSE:
      return hideMouse_;
    case HGE_SHOWSPLASH:
      return showSplash_;
    case HGE_PACKETFILES:
      return packetFiles_;
  }
  // A value outside the enumeration reads as false.
  return false;
}

hgeCallback ReefCore::System_GetState(hgeFuncState state) {
  switch (state) {
    case HGE_FRAMEFUNC:
      return frameFunc_;
    case HGE_RENDERFUNC:
      return renderFunc_;
    case HGE_EXITFUNC:
      return exitFunc_;
  }
  return nullptr;
}

HWND ReefCore::System_GetState(hgeHwndState state) { return state == HGE_HWND ? hwnd_ : nullptr; }

int ReefCore::System_GetState(hgeIntState state) {
  switch (state) {
    case HGE_SCREENWIDTH:
      return screenWidth_;
    case HGE_SCREENHEIGHT:
      return screenHeight_;
    case HGE_SCREENBPP:
      return screenBpp_;
    case HGE_FXVOLUME:
      return sound_.EffectVolume();
    case HGE_MUSVOLUME:
      return sound_.MusicVolume();
    case HGE_STREAMVOLUME:
      return sound_.StreamVolume();
    case HGE_FPS:
      return fps_;
    case HGE_ICON:
      return icon_;
  }
  return 0;
}

const char* ReefCore::System_GetState(hgeStringState state) {
  switch (state) {
    case HGE_TITLE: {
      std::lock_guard<std::mutex> lock(titleMutex_);
      return title_.c_str();
    }
    case HGE_LOGFILE:
      return log_.FileName();
  }
  return "";
}

// ---- resources ----

void* ReefCore::Resource_Load(const char* filename, uint32_t* size) {
  return ReadResource("Resource_Load", filename, size);
}

void* ReefCore::ReadResource(const char* what, const char* filename, uint32_t* size) {
  // Zeroed first, so every failure reports a size of 0.
  if (size) *size = 0;
  if (!filename || !*filename) {
    log_.Writef("%s: no file name", what);
    return nullptr;
  }
  size_t length = 0;
  StoredFile file(ResolveWindowsPath(filename), false);
  // Mapping is tried first, with reading as the fallback. A mapped block is recorded with its
  // length, because Resource_Free must unmap it rather than free it.
  uint8_t* data = MapWholeFile(file, &length);
  if (data) {
    std::lock_guard<std::mutex> lock(mappedMutex_);
    mapped_[data] = length;
  } else {
    data = ReadWholeFile(file, &length);
  }
  if (!data) {
    LogFailureOnce(what, filename, "cannot be read");
    return nullptr;
  }
  // Unscrambled in place, which both forms allow: the read block is heap memory and the mapping is
  // private and writable.
  if (packetFiles_ && EndsWithPacket(filename)) PacketUnscramble(data, length);
  if (size) *size = static_cast<uint32_t>(length);
  return data;
}

void ReefCore::Resource_Free(void* res) {
  // Blocks found in mapped_ are unmapped with their recorded length; any other block is freed as
  // heap memory.
  if (!res) return;
  {
    std::lock_guard<std::mutex> lock(mappedMutex_);
    auto it = mapped_.find(res);
    if (it != mapped_.end()) {
      ::munmap(res, it->second);
      mapped_.erase(it);
      return;
    }
  }
  std::free(res);
}

bool ReefCore::ReloadImage(const std::string& file, bool packet, std::vector<uint32_t>* pixels) {
  // The packet flag goes to StoredFile here, while ReadResource passes false and unscrambles the
  // bytes itself.
  StoredFile stored(ResolveWindowsPath(file), packet);
  size_t length = 0;
  uint8_t* data = ReadWholeFile(stored, &length);
  if (!data) return false;
  DecodedImage image;
  std::string error;
  const bool ok = DecodeImage(data, length, TextureStore::kMaxSide, &image, &error);
  std::free(data);
  // pixels changes only on success; after a failure it keeps what it held.
  if (ok) pixels->swap(image.pixels);
  return ok;
}

// The failure is also the error message, so that the caller can say why its load failed. The name is in
// the game's code page and why in UTF-8 (it may hold a library's words): the error message is in the
// game's code page, the log line in UTF-8.
void ReefCore::LogFailureOnce(const char* what, const char* name, const std::string& why) {
  {
    std::lock_guard<std::mutex> lock(errorMutex_);
    // error_ is replaced on every failure, even for a name already logged.
    error_ = std::string(what) + ": " + name + " " + winport::AnsiFromUtf8(why);
  }
  {
    std::lock_guard<std::mutex> lock(failedMutex_);
    // The key joins the caller and the name, so the same file failing in Texture_Load and
    // Effect_Load is logged once for each.
    if (!failedNames_.insert(std::string(what) + '\n' + name).second) return;
  }
  log_.Write(std::string(what) + ": " + winport::Utf8FromAnsi(name) + " " + why);
}

const void* ReefCore::LoadSource(const char* what, const char* filename, uint32_t* size, bool* owned) {
  *owned = false;
  if (!filename) {
    log_.Writef("%s: no file name", what);
    return nullptr;
  }
  // A nonzero size means filename is a memory block of that size. It is returned as is and not
  // owned, so the caller must not free it.
  if (*size > 0) return filename;
  void* data = ReadResource(what, filename, size);
  *owned = data != nullptr;
  return data;
}

// ---- timer and random ----

float ReefCore::Timer_GetDelta() { return delta_; }
int ReefCore::Timer_GetFPS() { return fpsValue_; }

float ReefCore::Random_Float(float min, float max) {
  // random_ is shared between threads, so each draw holds the lock.
  std::lock_guard<std::mutex> lock(randomMutex_);
  const float unit = std::uniform_real_distribution<float>(0.0f, 1.0f)(random_);
  // unit lies in [0, 1). With min 2, max 6 and unit 0.25 the result is 3.
  return min + (max - min) * unit;
}

// ---- input ----

void ReefCore::Input_GetMousePos(float* x, float* y) { input_.GetMousePos(x, y); }
int ReefCore::Input_GetMouseWheel() { return input_.MouseWheel(); }
bool ReefCore::Input_KeyDown(int key) { return input_.KeyDown(key); }
bool ReefCore::Input_KeyUp(int key) { return input_.KeyUp(key); }
bool ReefCore::Input_GetKeyState(int key) { return input_.KeyState(key); }
bool ReefCore::Input_GetEvent(hgeInputEvent* event) { return input_.NextEvent(event); }

// ---- graphics ----

bool ReefCore::Gfx_BeginScene(HTARGET target) {
  // Off the render thread the scene is refused and false returned; later draw calls there do
  // nothing anyway.
  if (!OnRenderThread()) {
    log_.Write("Gfx_BeginScene: not on the engine's thread");
    return false;
  }
  return renderer_.BeginScene(target);
}

void ReefCore::Gfx_EndScene() {
  if (!OnRenderThread()) return;
  // Only when EndScene reports true is the screen presented, so presentedFrames_ and the captures
  // count presented frames only.
  if (renderer_.EndScene()) PresentScreen();
}

void ReefCore::PresentScreen() {
  // Pixels that went up to OpenGL, or whose textures were freed, leave holes in the heap that the
  // allocator keeps (see System_Initiate); give them back once they add up.
  releasedSinceTrim_ += textures_.TakeReleasedBytes();
  // Released bytes add up over frames, and the heap is trimmed once they reach kTrimAfterBytes,
  // not every frame.
  if (releasedSinceTrim_ >= kTrimAfterBytes) {
    malloc_trim(0);
    releasedSinceTrim_ = 0;
  }
  EngineFrameStats stats = renderer_.TakeStats();
  // Idle textures are let go at the end of the frame and counted in its stats.
  stats.idleTexturesReleased = textures_.ReleaseIdleGl(idleTextureFrames_);
  std::string capturePath;
  {
    std::lock_guard<std::mutex> lock(frameMutex_);
    lastStats_ = stats;
    // Incremented under the lock that CaptureFrame also takes, so a capture's target frame is
    // judged against the same count.
    ++presentedFrames_;
    // One file a frame: a second capture due now moves to the next frame.
    for (PendingCapture& capture : captures_) {
      if (capture.frame != presentedFrames_) continue;
      if (capturePath.empty()) capturePath.swap(capture.path);
      else ++capture.frame;
    }
    captures_.erase(std::remove_if(captures_.begin(), captures_.end(),
                                   [](const PendingCapture& c) { return c.path.empty(); }),
                    captures_.end());
  }
  // The screen is read back only when frames are kept or a capture is due, since the read-back
  // costs time.
  if (keepFrames_ || !capturePath.empty()) {
    // readFrame_ is reused. When frames are kept, the swap below hands its pixels to lastFrame_,
    // and the old lastFrame_ becomes the next read buffer.
    std::vector<uint32_t>& pixels = readFrame_;
    renderer_.ReadScreen(&pixels);
    if (!capturePath.empty()) {
      if (WritePngFile(capturePath.c_str(), pixels.data(), screenWidth_, screenHeight_)) {
        log_.Writef("Frame captured to %s", capturePath.c_str());
      } else {
        log_.Writef("Frame capture: cannot write %s", capturePath.c_str());
      }
    }
    if (keepFrames_) {
      std::lock_guard<std::mutex> lock(frameMutex_);
      lastFrame_.swap(pixels);
      lastFrameWidth_ = screenWidth_;
      lastFrameHeight_ = screenHeight_;
    }
  }
  // The previous frame's fence is waited for before this swap, so at most one presented frame is
  // still being drawn.
  WaitForPreviousFrame();
  SDL_GL_SwapWindow(window_);
  // The fence follows the swap and marks this frame's commands; the next PresentScreen waits on
  // it.
  if (gl_.FenceSync) frameFence_ = gl_.FenceSync(GL_SYNC_GPU_COMMANDS_COMPLETE, 0);
}

// The driver queues the frames it has not drawn yet, each with its commands and vertex data, and a swap
// to a surface that is never shown (headless) waits for nothing: a game that runs ahead of a slow
// rasteriser would queue frames without end. At most one frame stays in flight.
void ReefCore::WaitForPreviousFrame() {
  if (!gl_.FenceSync) {
    // Without fence support, glFinish waits for every queued command instead.
    glFinish();
    return;
  }
  if (!frameFence_) return;
  constexpr GLuint64 kSecondNs = 1000000000;
  // Waits up to one second. The fence is deleted whatever the wait returned.
  gl_.ClientWaitSync(frameFence_, GL_SYNC_FLUSH_COMMANDS_BIT, kSecondNs);
  DropFrameFence();
}

void ReefCore::DropFrameFence() {
  if (frameFence_) gl_.DeleteSync(frameFence_);
  frameFence_ = nullptr;
}

void ReefCore::Gfx_Clear(uint32_t color) {
  if (OnRenderThread()) renderer_.Clear(color);
}

void ReefCore::Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) {
  if (OnRenderThread()) renderer_.RenderLine(x1, y1, x2, y2, color, z);
}

void ReefCore::Gfx_RenderQuad(const hgeQuad* quad) {
  if (quad && OnRenderThread()) renderer_.RenderQuad(*quad);
}

void ReefCore::Gfx_SetClipping(int x, int y, int w, int h) {
  if (OnRenderThread()) renderer_.SetClipping(x, y, w, h);
}

void ReefCore::Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) {
  if (OnRenderThread()) renderer_.SetTransform(x, y, dx, dy, rot, hscale, vscale);
}

HTARGET ReefCore::Target_Create(int width, int height, bool zbuffer) {
  return textures_.CreateTarget(width, height, zbuffer);
}
void ReefCore::Target_Free(HTARGET target) {
  // Quads still queued that use this target are drawn before it goes.
  DrawQueuedOnRenderThread();
  textures_.FreeTarget(target);
}
HTEXTURE ReefCore::Target_GetTexture(HTARGET target) { return textures_.TargetTexture(target); }

// ---- textures ----

HTEXTURE ReefCore::Texture_Create(int width, int height) { return textures_.Create(width, height); }

HTEXTURE ReefCore::Texture_Load(const char* filename, uint32_t size, bool /*mipmap*/) {
  // A nonzero size means filename is a memory block. Only a zero size with an empty string counts
  // as no name.
  if (!filename || (size == 0 && !*filename)) {
    log_.Write("Texture_Load: no file name");
    return 0;
  }
  if (size == 0) return LoadImageFile(filename);
  DecodedImage image;
  std::string error;
  if (!DecodeImage(reinterpret_cast<const uint8_t*>(filename), size, TextureStore::kMaxSide, &image, &error)) {
    log_.Writef("Texture_Load: memory block is not an image that can be read (%s)", error.c_str());
    return 0;
  }
  return textures_.CreateFromPixels(image.width, image.height, std::move(image.pixels));
}

// The file is opened once, whichever way it loads.
HTEXTURE ReefCore::LoadImageFile(const char* filename) {
  const bool packet = packetFiles_ && EndsWithPacket(filename);
  StoredFile file(ResolveWindowsPath(filename), packet);
  // A large PNG is registered without decoding. Otherwise LoadUndecoded returns 0, and the same
  // open file is read whole from offset 0.
  if (const HTEXTURE tex = LoadUndecoded(file, filename, packet)) return tex;
  size_t length = 0;
  uint8_t* data = ReadWholeFile(file, &length);
  if (!data) {
    LogFailureOnce("Texture_Load", filename, "cannot be read");
    return 0;
  }
  DecodedImage image;
  std::string error;
  HTEXTURE tex = 0;
  if (DecodeImage(data, length, TextureStore::kMaxSide, &image, &error)) {
    tex = textures_.CreateFromFile(image.width, image.height, std::move(image.pixels), filename, packet);
  } else {
    LogFailureOnce("Texture_Load", filename, "is not an image that can be read (" + error + ")");
  }
  std::free(data);
  return tex;
}

// A picture too large for the atlas keeps no pixels until it is drawn or locked, so it is not decoded
// while it loads; that a PNG file is whole is told from its chunk headers, which a picture for the atlas,
// decoded now anyway, is spared.
HTEXTURE ReefCore::LoadUndecoded(StoredFile& file, const char* filename, bool packet) {
  const FileBytes read = [&file](size_t offset, size_t count, uint8_t* out) { return file.Read(offset, count, out); };
  int width = 0, height = 0;
  // Small decides whether the picture goes to the atlas, and those are decoded now. Only a larger
  // PNG whose chunks are whole is left undecoded.
  if (!file.IsOpen() || !PngHeaderSize(read, &width, &height) || TextureStore::Small(width, height) ||
      !PngIsWhole(read, file.Size(), &width, &height)) {
    return 0;
  }
  return textures_.CreateUndecoded(width, height, filename, packet);
}

void ReefCore::Texture_Free(HTEXTURE tex) {
  DrawQueuedOnRenderThread();
  textures_.Free(tex);
}

int ReefCore::Texture_GetWidth(HTEXTURE tex, bool /*original*/) {
  int width = 0;
  // An unknown handle gives a width of 0.
  return textures_.GetSize(tex, &width, nullptr) ? width : 0;
}

int ReefCore::Texture_GetHeight(HTEXTURE tex, bool /*original*/) {
  int height = 0;
  return textures_.GetSize(tex, nullptr, &height) ? height : 0;
}

uint32_t* ReefCore::Texture_Lock(HTEXTURE tex, bool readonly, int left, int top, int width, int height) {
  DrawQueuedOnRenderThread();
  return textures_.Lock(tex, readonly, left, top, width, height);
}

void ReefCore::Texture_Unlock(HTEXTURE tex) {
  DrawQueuedOnRenderThread();
  textures_.Unlock(tex);
}

// Quads queued before a texture is read, changes or goes: drawn first, so that they show the texture as
// it was when they were drawn, and a render target read in its own scene holds them.
void ReefCore::DrawQueuedOnRenderThread() {
  if (OnRenderThread()) renderer_.DrawQueued();
}

// ---- sound ----

uintptr_t ReefCore::LoadSound(const char* what, const char* filename, uint32_t size) {
  // With sound closed, nothing is read and 0 is returned.
  if (!sound_.IsOpen()) return 0;
  bool owned = false;
  const void* data = LoadSource(what, filename, &size, &owned);
  if (!data) return 0;
  std::string error;
  const uintptr_t sound = sound_.Load(data, size, &error);
  // A file's failure is logged once per name. A memory block has no name, so each of its failures
  // is logged.
  if (!sound && owned) {
    LogFailureOnce(what, filename, "is not a sound that can be played (" + error + ")");
  } else if (!sound) {
    log_.Writef("%s: memory block is not a sound that can be played (%s)", what, error.c_str());
  }
  // The block read from the file goes back to Resource_Free whatever Load returned.
  if (owned) Resource_Free(const_cast<void*>(data));
  return sound;
}

HEFFECT ReefCore::Effect_Load(const char* filename, uint32_t size) {
  return LoadSound("Effect_Load", filename, size);
}
void ReefCore::Effect_Free(HEFFECT eff) { sound_.Free(eff); }
HCHANNEL ReefCore::Effect_Play(HEFFECT eff) { return sound_.PlayEffect(eff); }

HMUSIC ReefCore::Music_Load(const char* filename, uint32_t size) {
  return LoadSound("Music_Load", filename, size);
}
void ReefCore::Music_Free(HMUSIC mus) { sound_.Free(mus); }
void ReefCore::Music_SetAmplification(HMUSIC music, int ampl) { sound_.SetAmplification(music, ampl); }

HSTREAM ReefCore::Stream_Load(const char* filename, uint32_t size) {
  return LoadSound("Stream_Load", filename, size);
}
void ReefCore::Stream_Free(HSTREAM stream) { sound_.Free(stream); }
HCHANNEL ReefCore::Stream_Play(HSTREAM stream, bool loop, int volume) {
  return sound_.PlayStream(stream, loop, volume);
}

void ReefCore::Channel_StopAll() { sound_.StopAll(); }

// ---- capture ----

bool ReefCore::CaptureFrame(const char* pngPath, int frame) {
  // An empty path or a frame below 1 is refused.
  if (!pngPath || !*pngPath || frame < 1) return false;
  std::lock_guard<std::mutex> lock(frameMutex_);
  // Counted from now: after 10 presented frames, frame 1 is captured at the 11th.
  captures_.push_back({presentedFrames_ + static_cast<uint64_t>(frame), pngPath});
  return true;
}

// REEFCORE_CAPTURE_FRAME is one frame number or a comma-separated list; a "%d" in the path becomes the
// frame's number, so that a list writes one file per frame.
void ReefCore::CaptureFramesFromEnvironment(const std::string& path) {
  const char* list = std::getenv("REEFCORE_CAPTURE_FRAME");
  // An unset or empty variable means the first frame.
  std::string frames = list && *list ? list : "1";
  size_t start = 0;
  // The <= lets a trailing comma give one more, empty item. For "3,7" the items are "3" and "7".
  // For "3," they are "3" and "", and atoi of "" is 0, which max raises to 1.
  while (start <= frames.size()) {
    const size_t end = std::min(frames.find(',', start), frames.size());
    const int frame = std::max(1, std::atoi(frames.substr(start, end - start).c_str()));
    std::string file = path;
    const size_t mark = file.find("%d");
    // Only the first "%d" is replaced. Without one, every frame in the list writes the same file.
    if (mark != std::string::npos) file.replace(mark, 2, std::to_string(frame));
    CaptureFrame(file.c_str(), frame);
    start = end + 1;
  }
}

bool ReefCore::GetLastFrame(std::vector<uint32_t>* pixels, int* width, int* height) {
  std::lock_guard<std::mutex> lock(frameMutex_);
  if (lastFrame_.empty() || !pixels) return false;
  *pixels = lastFrame_;
  if (width) *width = lastFrameWidth_;
  if (height) *height = lastFrameHeight_;
  return true;
}

EngineFrameStats ReefCore::FrameStats() {
  std::lock_guard<std::mutex> lock(frameMutex_);
  return lastStats_;
}

bool Engine_CaptureFrame(const char* pngPath, int frame) {
  ReefCore* engine = ReefCore::Live();
  // Without an instance, false, as for a refused capture.
  return engine && engine->CaptureFrame(pngPath, frame);
}

void Engine_KeepFrames(bool keep) {
  if (ReefCore* engine = ReefCore::Live()) engine->KeepFrames(keep);
}

bool Engine_GetLastFrame(std::vector<uint32_t>* pixels, int* width, int* height) {
  ReefCore* engine = ReefCore::Live();
  return engine && engine->GetLastFrame(pixels, width, height);
}

void Engine_SetBatching(bool on) {
  if (ReefCore* engine = ReefCore::Live()) engine->SetBatching(on);
}

void Engine_SetBatchReordering(bool on) {
  if (ReefCore* engine = ReefCore::Live()) engine->SetReordering(on);
}

void Engine_SetFillSaving(bool on) {
  if (ReefCore* engine = ReefCore::Live()) engine->SetFillSaving(on);
}

void Engine_SetIdleTextureFrames(int frames) {
  if (ReefCore* engine = ReefCore::Live()) engine->SetIdleTextureFrames(frames);
}

EngineFrameStats Engine_GetFrameStats() {
  ReefCore* engine = ReefCore::Live();
  // Without an instance, all counts are zero.
  return engine ? engine->FrameStats() : EngineFrameStats();
}

int Engine_GetChannelVolume(HCHANNEL channel) {
  ReefCore* engine = ReefCore::Live();
  // Without an instance, -1, as for a channel that does not play.
  return engine ? engine->ChannelVolume(channel) : -1;
}
