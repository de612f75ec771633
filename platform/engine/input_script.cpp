#include "platform/engine/input_script.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>

#include <fstream>
#include <sstream>

namespace {

bool ReadDirection(const std::string& word, bool* down) {
  if (word != "down" && word != "up") return false;
  *down = word == "down";
  return true;
}

int ButtonOf(const std::string& word) {
  if (word == "left") return SDL_BUTTON_LEFT;
  if (word == "right") return SDL_BUTTON_RIGHT;
  if (word == "middle") return SDL_BUTTON_MIDDLE;
  return 0;
}

}  // namespace

bool InputScript::Load(const std::string& path, std::string* error) {
  steps_.clear();
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  float mouseX = 0, mouseY = 0;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!ParseLine(line, &mouseX, &mouseY)) {
      *error = path + ":" + std::to_string(number) + ": not a step: " + line;
      steps_.clear();
      return false;
    }
  }
  return true;
}

bool InputScript::ParseLine(const std::string& line, float* mouseX, float* mouseY) {
  std::istringstream words(line);
  int frame = 0;
  std::string kind, rest;
  if (!(words >> frame >> kind) || frame < 1) return false;
  SDL_Event event{};
  bool down = false;
  if (kind == "key") {
    std::string name, direction;
    if (!(words >> name >> direction) || !ReadDirection(direction, &down)) return false;
    const SDL_Scancode scancode = SDL_GetScancodeFromName(name.c_str());
    if (scancode == SDL_SCANCODE_UNKNOWN) return false;
    event.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    event.key.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.key.keysym.scancode = scancode;
    event.key.keysym.sym = SDL_GetKeyFromScancode(scancode);
  } else if (kind == "mouse") {
    if (!(words >> *mouseX >> *mouseY)) return false;
    event.type = SDL_MOUSEMOTION;
    event.motion.x = static_cast<int>(*mouseX);
    event.motion.y = static_cast<int>(*mouseY);
  } else if (kind == "button") {
    std::string name, direction;
    if (!(words >> name >> direction) || !ReadDirection(direction, &down) || ButtonOf(name) == 0) return false;
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.button = static_cast<uint8_t>(ButtonOf(name));
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = static_cast<int>(*mouseX);
    event.button.y = static_cast<int>(*mouseY);
  } else {
    return false;
  }
  if (words >> rest) return false;
  steps_.push_back({frame, event});
  return true;
}

std::vector<SDL_Event> InputScript::EventsOf(int frame, uint32_t windowId) const {
  std::vector<SDL_Event> events;
  for (const Step& step : steps_) {
    if (step.frame != frame) continue;
    SDL_Event event = step.event;
    if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) event.key.windowID = windowId;
    if (event.type == SDL_MOUSEMOTION) event.motion.windowID = windowId;
    if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) event.button.windowID = windowId;
    events.push_back(event);
  }
  return events;
}
