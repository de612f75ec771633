// enginedemo: shows the engine drawing animated sprites. Escape or closing the window ends it;
// ENGINEDEMO_FRAMES=<n> ends it after n frames. Without a display it runs headless (frames can be
// captured with REEFCORE_CAPTURE=<file.png> and REEFCORE_CAPTURE_FRAME=<n>).

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "platform/engine/reefcore.h"
#include "tools/enginedemo/demo_scene.h"
#include "tools/enginedemo/demo_textures.h"

namespace {

constexpr int kWidth = 800;
constexpr int kHeight = 600;

// The engine's callbacks take no arguments, so they reach the engine and the scene through these
// globals.
HGE* g_hge = nullptr;
DemoScene* g_scene = nullptr;
long g_frameLimit = 0;  // 0: no limit
long g_frames = 0;

// Returning true ends the frame loop, either on Escape or once the frame limit is reached when
// that limit is above 0.
bool FrameFunc() {
  if (g_hge->Input_KeyDown(HGEK_ESCAPE)) return true;
  g_scene->Update(g_hge->Timer_GetDelta());
  return g_frameLimit > 0 && ++g_frames >= g_frameLimit;
}

bool RenderFunc() {
  g_scene->Render();
  return false;
}

bool ExitFunc() { return true; }

bool HaveDisplay() { return std::getenv("DISPLAY") || std::getenv("WAYLAND_DISPLAY"); }

}  // namespace

int main() {
  // When there is no display and no video driver was chosen, SDL is sent to its offscreen and
  // dummy drivers; this has to be set before hgeCreate starts the engine.
  if (!std::getenv("SDL_VIDEODRIVER") && !HaveDisplay()) {
    setenv("SDL_VIDEODRIVER", "offscreen", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
  }
  // A value that is not a number gives 0, which means no limit.
  if (const char* frames = std::getenv("ENGINEDEMO_FRAMES")) g_frameLimit = std::strtol(frames, nullptr, 10);

  g_hge = hgeCreate(HGE_VERSION);
  g_hge->System_SetState(HGE_LOGFILE, "enginedemo.log");
  g_hge->System_SetState(HGE_TITLE, "reefcore engine demo");
  g_hge->System_SetState(HGE_WINDOWED, true);
  g_hge->System_SetState(HGE_SCREENWIDTH, kWidth);
  g_hge->System_SetState(HGE_SCREENHEIGHT, kHeight);
  g_hge->System_SetState(HGE_FPS, 60);
  g_hge->System_SetState(HGE_USESOUND, false);
  g_hge->System_SetState(HGE_HIDEMOUSE, false);
  g_hge->System_SetState(HGE_DONTSUSPEND, true);
  g_hge->System_SetState(HGE_FRAMEFUNC, &FrameFunc);
  g_hge->System_SetState(HGE_RENDERFUNC, &RenderFunc);
  g_hge->System_SetState(HGE_EXITFUNC, &ExitFunc);

  int result = 0;
  if (!g_hge->System_Initiate()) {
    std::fprintf(stderr, "enginedemo: %s\n", g_hge->System_GetErrorMessage());
    result = 1;
  } else {
    DemoTextures textures;
    if (!textures.Create(g_hge)) {
      std::fprintf(stderr, "enginedemo: cannot make the textures\n");
      result = 1;
    } else {
      // Headless, neither Escape nor closing a window is at hand, so the frame limit is the way to
      // end the run.
      if (!HaveDisplay() && g_frameLimit <= 0) {
        std::fprintf(stderr, "enginedemo: headless; ENGINEDEMO_FRAMES=<n> ends it after n frames\n");
      }
      auto scene = std::make_unique<DemoScene>(g_hge, textures, kWidth, kHeight);
      // g_scene is set only while System_Start runs the callbacks. The scene is destroyed at the
      // end of this block, before the textures it draws are freed.
      g_scene = scene.get();
      g_hge->System_Start();
      g_scene = nullptr;
    }
    textures.Free(g_hge);
  }
  g_hge->System_Shutdown();
  g_hge->Release();
  return result;
}
