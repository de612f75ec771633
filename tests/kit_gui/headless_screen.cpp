/*
 * Runs the real engine in a small windowed, offscreen screen. The constructor only sets the
 * engine's states, and Start must succeed before Frame is used. Each Frame optionally asks for a
 * PNG capture, clears to opaque black, runs the caller's drawing, ends the scene, and copies the
 * engine's last kept frame into pixels_. The destructor shuts the engine down only when Start got
 * it running.
 */
#include "tests/kit_gui/headless_screen.h"

#include <stdlib.h>

#include "platform/engine/reefcore_capture.h"

namespace {

// Frames are drawn directly by Frame, so the engine's frame callback has nothing to do.
bool NoFrame() { return true; }

}  // namespace

HeadlessScreen::HeadlessScreen(int width, int height, const char* title)
    : hge_(hgeCreate(HGE_VERSION)), width_(width), height_(height) {
  // With overwrite set to 0, a driver already chosen in the environment is kept.
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  hge_->System_SetState(HGE_WINDOWED, true);
  hge_->System_SetState(HGE_SCREENWIDTH, width);
  hge_->System_SetState(HGE_SCREENHEIGHT, height);
  hge_->System_SetState(HGE_PACKETFILES, true);
  hge_->System_SetState(HGE_TITLE, title);
  hge_->System_SetState(HGE_FRAMEFUNC, &NoFrame);
}

HeadlessScreen::~HeadlessScreen() {
  // System_Shutdown runs only after a successful System_Initiate, while Release always balances
  // hgeCreate.
  if (started_) hge_->System_Shutdown();
  hge_->Release();
}

bool HeadlessScreen::Start(std::string* error) {
  started_ = hge_->System_Initiate();
  if (!started_) {
    *error = hge_->System_GetErrorMessage();
    return false;
  }
  // The frames are kept so that Frame can read back the one just drawn.
  Engine_KeepFrames(true);
  return true;
}

bool HeadlessScreen::Frame(const std::function<void()>& draw, const char* capturePath) {
  // The capture is requested before the scene is drawn so that it covers this frame.
  if (capturePath) Engine_CaptureFrame(capturePath, 1);
  if (!hge_->Gfx_BeginScene()) return false;
  hge_->Gfx_Clear(0xFF000000);
  draw();
  hge_->Gfx_EndScene();
  int width = 0, height = 0;
  // A frame whose size differs from the screen's also counts as a failure, because Pixel indexes
  // with width_.
  return Engine_GetLastFrame(&pixels_, &width, &height) && width == width_ && height == height_;
}
