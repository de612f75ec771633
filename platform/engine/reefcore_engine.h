#pragma once
// The real engine behind hgeCreate: an SDL2 window with an OpenGL compatibility context, SDL_mixer sound,
// textures read with libpng and libjpeg. The thread that calls System_Initiate owns the window, draws and
// runs the main loop; textures, resources, sounds and the log may be used from any thread.

#include <SDL2/SDL.h>

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/engine_host.h"
#include "platform/engine/engine_log.h"
#include "platform/engine/gfx_renderer.h"
#include "platform/engine/gl_api.h"
#include "platform/engine/input_script.h"
#include "platform/engine/input_state.h"
#include "platform/engine/reefcore.h"
#include "platform/engine/reefcore_capture.h"
#include "platform/engine/sound_mixer.h"
#include "platform/engine/stored_file.h"
#include "platform/engine/texture_store.h"

class ReefCore final : public HGE {
 public:
  // The one instance, created by the first hgeCreate and destroyed by the last Release.
  static HGE* Acquire();
  // The instance while it lives, for the capture calls; null otherwise.
  static ReefCore* Live();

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

  void* Resource_Load(const char* filename, uint32_t* size) override;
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

  bool Gfx_BeginScene(HTARGET target) override;
  void Gfx_EndScene() override;
  void Gfx_Clear(uint32_t color) override;
  void Gfx_RenderLine(float x1, float y1, float x2, float y2, uint32_t color, float z) override;
  void Gfx_RenderQuad(const hgeQuad* quad) override;
  void Gfx_SetClipping(int x, int y, int w, int h) override;
  void Gfx_SetTransform(float x, float y, float dx, float dy, float rot, float hscale, float vscale) override;

  HTARGET Target_Create(int width, int height, bool zbuffer) override;
  void Target_Free(HTARGET target) override;
  HTEXTURE Target_GetTexture(HTARGET target) override;

  HTEXTURE Texture_Create(int width, int height) override;
  HTEXTURE Texture_Load(const char* filename, uint32_t size, bool mipmap) override;
  void Texture_Free(HTEXTURE tex) override;
  int Texture_GetWidth(HTEXTURE tex, bool original) override;
  int Texture_GetHeight(HTEXTURE tex, bool original) override;
  uint32_t* Texture_Lock(HTEXTURE tex, bool readonly, int left, int top, int width, int height) override;
  void Texture_Unlock(HTEXTURE tex) override;

  HEFFECT Effect_Load(const char* filename, uint32_t size) override;
  void Effect_Free(HEFFECT eff) override;
  HCHANNEL Effect_Play(HEFFECT eff) override;

  HMUSIC Music_Load(const char* filename, uint32_t size) override;
  void Music_Free(HMUSIC mus) override;
  void Music_SetAmplification(HMUSIC music, int ampl) override;

  HSTREAM Stream_Load(const char* filename, uint32_t size) override;
  void Stream_Free(HSTREAM stream) override;
  HCHANNEL Stream_Play(HSTREAM stream, bool loop, int volume) override;

  void Channel_StopAll() override;

  // The capture calls of reefcore_capture.h.
  bool CaptureFrame(const char* pngPath, int frame);
  void CaptureFramesFromEnvironment(const std::string& path);
  void KeepFrames(bool keep) { keepFrames_ = keep; }
  bool GetLastFrame(std::vector<uint32_t>* pixels, int* width, int* height);
  void SetBatching(bool on) { renderer_.SetBatching(on); }
  void SetReordering(bool on) { renderer_.SetReordering(on); }
  void SetFillSaving(bool on) { renderer_.SetFillSaving(on); }
  void SetIdleTextureFrames(int frames) { idleTextureFrames_ = frames > 0 ? static_cast<uint64_t>(frames) : 1; }
  EngineFrameStats FrameStats();
  int ChannelVolume(HCHANNEL channel) { return sound_.ChannelVolume(channel); }

 private:
  ReefCore() = default;
  ~ReefCore() override = default;

  using Clock = std::chrono::steady_clock;

  void SetError(const std::string& message);
  void DrawQueuedOnRenderThread();
  bool OnRenderThread() const;
  bool CreateWindowAndContext();
  void DestroyWindowAndContext();
  void HandleEvent(const SDL_Event& event);
  void LoadInputScript();
  // The scripted events of the frame being started go into SDL's queue ahead of the frame's polling.
  void PushScriptedInput();
  void PollEvents();
  void ApplyWindowChanges();
  bool AskExit();
  void WaitForFrameSlot();
  // Waits until the time, dispatching the thread's messages as they arrive; ends early on a close request.
  void WaitUntil(Clock::time_point until);
  void WaitWhileInactive();
  void AdvanceTimer();
  void PresentScreen();
  void WaitForPreviousFrame();
  void DropFrameFence();
  // Resource_Load for a loader: the file's bytes (or the caller's block when size > 0). owned is set when
  // the result must be given back with Resource_Free.
  const void* LoadSource(const char* what, const char* filename, uint32_t* size, bool* owned);
  // Texture_Load of a file: 0 with a log line when it holds no image that can be read.
  HTEXTURE LoadImageFile(const char* filename);
  // A texture from the opened image file that decodes only when its pixels are first needed; 0 when the
  // file must be decoded now (an image for the atlas, or one that cannot be checked whole without
  // decoding).
  HTEXTURE LoadUndecoded(StoredFile& file, const char* filename, bool packet);
  // The texture store's reloader: the pixels of an image file, read as Texture_Load read it.
  bool ReloadImage(const std::string& file, bool packet, std::vector<uint32_t>* pixels);
  // Resource_Load on behalf of a loader, whose name the log line carries.
  void* ReadResource(const char* what, const char* filename, uint32_t* size);
  // A file that cannot be loaded is logged the first time only, however often it is asked for.
  void LogFailureOnce(const char* what, const char* name, const std::string& why);
  uintptr_t LoadSound(const char* what, const char* filename, uint32_t size);
  static void RequestCloseThunk(void* context);

  std::atomic<int> refs_{0};

  EngineLog log_;
  TextureStore textures_{log_};
  GfxRenderer renderer_{textures_, log_};
  DecodeWorkers decoders_{DecodeWorkers::DefaultThreads()};
  SoundMixer sound_{log_, decoders_};
  InputState input_;
  // REEFCORE_INPUT's steps and the number of the frame being started (1 = the first of System_Start).
  InputScript inputScript_;
  GlApi gl_;
  GLsync frameFence_ = nullptr;

  // Blocks of Resource_Load that are mapped files, with their lengths.
  std::mutex mappedMutex_;
  std::unordered_map<void*, size_t> mapped_;

  std::mutex failedMutex_;
  std::set<std::string> failedNames_;

  std::mutex errorMutex_;
  std::string error_;

  // States.
  std::atomic<bool> windowed_{false};
  std::atomic<bool> useSound_{true};
  std::atomic<bool> dontSuspend_{false};
  std::atomic<bool> hideMouse_{true};
  std::atomic<bool> showSplash_{true};
  std::atomic<bool> packetFiles_{false};
  std::atomic<hgeCallback> frameFunc_{nullptr};
  std::atomic<hgeCallback> renderFunc_{nullptr};
  std::atomic<hgeCallback> exitFunc_{nullptr};
  std::atomic<int> screenWidth_{800};
  std::atomic<int> screenHeight_{600};
  std::atomic<int> screenBpp_{32};
  std::atomic<int> fps_{HGEFPS_UNLIMITED};
  std::atomic<int> icon_{0};
  std::mutex titleMutex_;
  std::string title_ = "reefcore";
  std::atomic<bool> titleChanged_{false};

  // The window and its thread.
  std::atomic<bool> initiated_{false};
  std::thread::id renderThread_;
  SDL_Window* window_ = nullptr;
  SDL_GLContext context_ = nullptr;
  EngineHost* host_ = nullptr;
  HWND hwnd_ = nullptr;
  bool cursorHidden_ = false;
  bool focused_ = true;
  std::atomic<bool> closeRequested_{false};

  // Timer.
  Clock::time_point lastTick_;
  Clock::time_point nextFrame_;
  Clock::time_point fpsWindowStart_;
  float delta_ = 0;
  int fpsCount_ = 0;
  int fpsValue_ = 0;

  std::mutex randomMutex_;
  std::mt19937 random_{std::random_device{}()};

  // Frame capture.
  std::mutex frameMutex_;
  std::atomic<bool> keepFrames_{false};
  std::vector<uint32_t> lastFrame_;
  std::vector<uint32_t> readFrame_;  // the frame being read back: the one kept before, to be overwritten
  std::atomic<uint64_t> idleTextureFrames_{1800};  // a minute at 30 frames a second
  int lastFrameWidth_ = 0;
  int lastFrameHeight_ = 0;
  struct PendingCapture {
    uint64_t frame;  // presented frames counted from the start
    std::string path;
  };
  std::vector<PendingCapture> captures_;
  uint64_t presentedFrames_ = 0;
  EngineFrameStats lastStats_;

  static constexpr size_t kTrimAfterBytes = 16u << 20;
  size_t releasedSinceTrim_ = 0;
};
