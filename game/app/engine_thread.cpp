/*
 * The engine thread creates the engine in EngineHolder, or reuses one already there, and sets its
 * states. It then starts the window, loading screen, GUI root, room channel and particles, signals
 * ready and runs System_Start until the loop ends. FrameFunc and RenderFunc are the engine's
 * per-frame callbacks: they always drive the loading movie and the GUI, and drive the room only
 * once LoadState is 1. When the loop ends, the thread stops the room's loading, waits for the main
 * thread's Init to return and then tears everything down.
 */
#include "game/app/engine_thread.h"

#include <memory>

#include "game/app/app_state.h"
#include "game/app/loading_screen.h"
#include "game/app/window_size.h"
#include "game/room/game_room.h"
#include "kit/gui/gui_root.h"
#include "kit/particles/particle_device.h"
#include "kit/particles/particle_manager.h"
#include "platform/engine/reefcore.h"
#include "platform/win/win_engine_host.h"
#include "platform/win/winapi.h"

namespace {

constexpr int kIconResource = 101;
constexpr int kFramesPerSecond = 30;

// Owned by the engine thread from the set-up to the teardown.
LoadingScreen* g_loadingScreen = nullptr;

// The callbacks take no arguments, so they reach the engine through the holder.
HGE* Engine() { return EngineHolder::Instance()->engine.load(); }

void SetEngineStates(HGE* hge, const WindowSize& size) {
  hge->System_SetState(HGE_LOGFILE, "Raviv.log");
  hge->System_SetState(HGE_SHOWSPLASH, false);
  hge->System_SetState(HGE_FRAMEFUNC, FrameFunc);
  hge->System_SetState(HGE_RENDERFUNC, RenderFunc);
  hge->System_SetState(HGE_TITLE, "Quorvex");
  hge->System_SetState(HGE_ICON, kIconResource);
  hge->System_SetState(HGE_USESOUND, true);
  hge->System_SetState(HGE_WINDOWED, true);
  hge->System_SetState(HGE_SCREENWIDTH, size.width);
  hge->System_SetState(HGE_SCREENHEIGHT, size.height);
  hge->System_SetState(HGE_SCREENBPP, 32);
  hge->System_SetState(HGE_HIDEMOUSE, true);
  hge->System_SetState(HGE_FPS, kFramesPerSecond);
  hge->System_SetState(HGE_DONTSUSPEND, true);
  hge->System_SetState(HGE_PACKETFILES, true);
  hge->System_SetState(HGE_EXITFUNC, ExitFunc);
}

void MoveWindowToTop(HWND window) {
  RECT rect{};
  GetWindowRect(window, &rect);
  // Keeps the window's left edge and size and moves its top edge to 0.
  SetWindowPos(window, HWND_TOP, rect.left, 0, 0, 0, SWP_NOSIZE);
}

// The particles of the game's effects: emitters and their atlases, rendered over everything.
void StartParticles(const WindowSize& size) {
  ParticleManager* particles = ParticleManager::Instance();
  // Particles are laid out on a 1366x768 design size and scaled by the window width over 1366; a
  // window 1024 wide gives 0.75.
  particles->Initialization(new WindowsParticlePlatform, 1, 0, 2, 1366, 768, 1, size.width / 1366.0f, 0.1f, true);
  particles->LoadAllEmitters();
  particles->RefreshAtlas();
  particles->CloseFiles();
  particles->StopAll();
}

void RenderParticles() {
  ParticleManager* particles = ParticleManager::Instance();
  // Walks the emitter handles until the manager returns a null handle.
  for (MagicEmitter h = particles->GetFirstEmitter(); h; h = particles->GetNextEmitter(h)) {
    if (ParticleEmitter* emitter = particles->GetEmitter(h)) emitter->Render();
  }
}

void WaitForLoadingToReturn(const EngineHolder* holder) {
  while (!holder->loadingReturned.load()) Sleep(1);
}

// Textures, sprites and particles are freed while the engine is alive, so the engine is shut down
// and released last. The channel is shut down before the room is destroyed.
void TearDown(HGE* hge, std::unique_ptr<EngineParticleDevice> particleDevice) {
  ParticleManager::Instance()->Destroy();
  delete g_loadingScreen;
  g_loadingScreen = nullptr;
  GuiRoot::DestroyInstance();
  if (HallChannel* channel = GameRoom::Instance()->GetHallChannel()) channel->Shutdown();
  GameRoom::DestroyInstance();
  particleDevice.reset();
  hge->System_Shutdown();
  hge->Release();
  EngineHolder::Instance()->engine = nullptr;
}

}  // namespace

uint32_t EngineThreadEntry(void* commandLine) {
  EngineThreadMain(EngineHolder::Instance(), static_cast<const char*>(commandLine));
  return 0;
}

void EngineThreadMain(EngineHolder* holder, const char* commandLine) {
  // An engine already in the holder is used as it is.
  if (!holder->engine.load()) holder->engine = hgeCreate(HGE_VERSION);
  // Cleared first, so the main thread cannot take a ready flag left from an earlier run.
  holder->ready = false;
  HGE* hge = holder->engine.load();

  GameWindow = QueryWindowSize();
  SetEngineStates(hge, GameWindow);
  Engine_SetHost(WinEngineHost());
  // On failure the engine is released and the holder emptied; the main thread then sees the thread
  // end without ready and quits.
  if (!hge->System_Initiate()) {
    MessageBoxA(nullptr, hge->System_GetErrorMessage(), "Error", MB_ICONHAND | MB_SYSTEMMODAL);
    hge->System_Shutdown();
    hge->Release();
    holder->engine = nullptr;
    return;
  }
  const HWND window = hge->System_GetState(HGE_HWND);
  MoveWindowToTop(window);

  g_loadingScreen = new LoadingScreen(hge);
  g_loadingScreen->LoadMovie(GameWindow.width, GameWindow.height);
  g_loadingScreen->Load();
  GuiRoot::Instance()->Init(GameWindow.width, GameWindow.availableHeight);
  GameRoom::Instance()->StartChannel(window, commandLine);
  auto particleDevice = std::make_unique<EngineParticleDevice>(GameWindow.width, GameWindow.height, hge);
  StartParticles(GameWindow);

  // Set only after the whole set-up, so the main thread's Init finds the window, GUI root and
  // channel in place.
  holder->ready = true;
  hge->System_Start();
  // Lets Init return early if it is still loading when the loop ends.
  GameRoom::Instance()->StopLoading();
  WaitForLoadingToReturn(holder);
  TearDown(hge, std::move(particleDevice));
}

bool FrameFunc() {
  HGE* hge = Engine();
  const float dt = hge->Timer_GetDelta();
  if (g_loadingScreen) g_loadingScreen->UpdateMovie(dt);
  GuiRoot::Instance()->Logic();
  const int32_t state = LoadState.load();
  // Returning true ends the engine's loop: this happens when the room's Frame asks for it, or
  // right after the failure message.
  if (state == 1) {
    if (GameRoom::Instance()->Frame(dt)) return true;
  } else if (state == -1) {
    hge->System_Log("%s", "资源加载失败");
    MessageBoxA(nullptr, "资源加载失败", "Error", MB_ICONHAND | MB_SYSTEMMODAL);
    return true;
  }
  ParticleManager::Instance()->UpdateByTimer();
  return false;
}

bool RenderFunc() {
  HGE* hge = Engine();
  hge->Gfx_BeginScene();
  hge->Gfx_Clear(0);
  GameRoom* room = GameRoom::Instance();
  // The room is drawn only when the game runs and its scene has arrived, scaled from the 1366x768
  // design size; until then the loading screen is drawn.
  if (LoadState.load() == 1 && room->sceneReceived) {
    room->Render(GameWindow.width / 1366.0f, GameWindow.height / 768.0f);
  } else if (g_loadingScreen) {
    g_loadingScreen->Render(GameWindow.width, GameWindow.height, LoadProgress.load(), room->tipFont.load());
  }
  // The GUI and the particles are drawn over either the room or the loading screen.
  GuiRoot::Instance()->Draw();
  RenderParticles();
  hge->Gfx_EndScene();
  return false;
}

bool ExitFunc() {
  GameRoom::Instance()->StopPathWorker();
  return true;
}
