// A small program with one text input line on the real engine and the engine window of the windowing
// layer. It plays a script of input events into its own SDL event queue, one step every few frames, as
// a person typing would produce them (mouse, keys, text input), then writes the line's text in UTF-8
// and captures the screen.
//
//   text_input_host <script> <text output> <frame PNG>
//
// Script lines: "move X Y", "press", "release", "down KEY", "up KEY" (SDL key names such as "Left"),
// "text UTF-8 TEXT" (at most 31 bytes).

#include <SDL.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kit/text/text_input_field.h"
#include "platform/engine/engine_host.h"
#include "platform/engine/reefcore.h"
#include "platform/engine/reefcore_capture.h"
#include "platform/win/text_convert.h"
#include "platform/win/win_engine_host.h"

namespace {

constexpr int kWidth = 300, kHeight = 80;
constexpr float kFieldX = 20, kFieldY = 30;
constexpr int kFramesPerStep = 3;
constexpr int kFrameLimit = 30 * 60;

struct Host {
  HGE* hge = nullptr;
  std::unique_ptr<TextInputField> field;
  std::vector<std::string> steps;
  std::string outputPath, capturePath;
  int frame = 0;
  int doneAt = -1;
  bool failed = false;
};

Host host;

void PushMouse(Uint32 type, int x, int y) {
  SDL_Event event{};
  event.type = type;
  if (type == SDL_MOUSEMOTION) {
    event.motion.x = x;
    event.motion.y = y;
  } else {
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    event.button.x = x;
    event.button.y = y;
  }
  SDL_PushEvent(&event);
}

bool PushKey(bool down, const std::string& name) {
  const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
  if (scancode == SDL_SCANCODE_UNKNOWN) return false;
  SDL_Event event{};
  event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  event.key.keysym.scancode = scancode;
  event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  SDL_PushEvent(&event);
  return true;
}

bool PushText(const std::string& utf8) {
  SDL_Event event{};
  event.type = SDL_TEXTINPUT;
  if (utf8.size() >= sizeof(event.text.text)) return false;
  std::memcpy(event.text.text, utf8.c_str(), utf8.size() + 1);
  SDL_PushEvent(&event);
  return true;
}

// Mouse positions of the script.
int mouseX = 0, mouseY = 0;

bool PlayStep(const std::string& step) {
  std::istringstream words(step);
  std::string verb;
  words >> verb;
  std::string rest;
  std::getline(words >> std::ws, rest);
  if (verb == "move") {
    std::istringstream(rest) >> mouseX >> mouseY;
    PushMouse(SDL_MOUSEMOTION, mouseX, mouseY);
    return true;
  }
  if (verb == "press") return PushMouse(SDL_MOUSEBUTTONDOWN, mouseX, mouseY), true;
  if (verb == "release") return PushMouse(SDL_MOUSEBUTTONUP, mouseX, mouseY), true;
  if (verb == "down" || verb == "up") return PushKey(verb == "down", rest);
  if (verb == "text") return PushText(rest);
  return false;
}

bool WriteText() {
  std::ofstream out(host.outputPath, std::ios::binary);
  out << winport::Utf8FromAnsi(host.field->GetText());
  return static_cast<bool>(out);
}

bool Frame() {
  host.field->Update(host.hge->Timer_GetDelta());
  const int step = host.frame / kFramesPerStep;
  if (host.frame % kFramesPerStep == 0 && step < static_cast<int>(host.steps.size())) {
    if (!PlayStep(host.steps[step])) {
      std::fprintf(stderr, "text_input_host: bad step '%s'\n", host.steps[step].c_str());
      host.failed = true;
      return true;
    }
  }
  if (step == static_cast<int>(host.steps.size()) + 1 && host.doneAt < 0) {
    host.doneAt = host.frame;
    if (!WriteText() || !Engine_CaptureFrame(host.capturePath.c_str(), 1)) host.failed = true;
  }
  ++host.frame;
  if (host.frame > kFrameLimit) host.failed = true;
  return host.failed || (host.doneAt >= 0 && host.frame > host.doneAt + kFramesPerStep);
}

bool Render() {
  if (!host.hge->Gfx_BeginScene()) return false;
  host.hge->Gfx_Clear(0xFFF4ECD8);
  host.field->Render(kFieldX, kFieldY);
  host.hge->Gfx_EndScene();
  return false;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: text_input_host <script> <text output> <frame PNG>\n");
    return 64;
  }
  std::ifstream script(argv[1]);
  for (std::string line; std::getline(script, line);) {
    if (!line.empty()) host.steps.push_back(line);
  }
  host.outputPath = argv[2];
  host.capturePath = argv[3];

  host.hge = hgeCreate(HGE_VERSION);
  Engine_SetHost(WinEngineHost());
  host.hge->System_SetState(HGE_WINDOWED, true);
  host.hge->System_SetState(HGE_SCREENWIDTH, kWidth);
  host.hge->System_SetState(HGE_SCREENHEIGHT, kHeight);
  host.hge->System_SetState(HGE_TITLE, "text input line");
  host.hge->System_SetState(HGE_DONTSUSPEND, true);
  host.hge->System_SetState(HGE_FPS, 30);
  host.hge->System_SetState(HGE_FRAMEFUNC, &Frame);
  host.hge->System_SetState(HGE_RENDERFUNC, &Render);
  if (!host.hge->System_Initiate()) {
    std::fprintf(stderr, "text_input_host: %s\n", host.hge->System_GetErrorMessage());
    return 1;
  }
  // The chat window's line: 220 pixels, dark text, 14-pixel bold Song.
  host.field = std::make_unique<TextInputField>(220, 0xFF3A3A2C, "宋体", 14, true, false, true);
  host.hge->System_Start();
  host.field.reset();
  host.hge->System_Shutdown();
  host.hge->Release();
  return host.failed ? 2 : 0;
}
