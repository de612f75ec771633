/*
 * Parses a file of timed input steps into one list and plays it back one frame per call. Load
 * resets the playback state, parses each line with ParseLine, then stable-sorts each run of steps
 * between waits by frame, so the waits keep their places. NextFrame advances its counter and plays
 * every step whose frame the script's clock has reached. The clock is the counter less offset_: a
 * wait whose file is missing stops the scan and holds the clock back one frame per call.
 */
#include "platform/engine/input_script.h"

#include <SDL2/SDL_keyboard.h>
#include <SDL2/SDL_mouse.h>

#include <sys/stat.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace {

bool ReadDirection(const std::string& word, bool* down) {
  if (word != "down" && word != "up") return false;
  *down = word == "down";
  return true;
}

// 0 means the word names no button, and ParseLine then refuses the line.
int ButtonOf(const std::string& word) {
  if (word == "left") return SDL_BUTTON_LEFT;
  if (word == "right") return SDL_BUTTON_RIGHT;
  if (word == "middle") return SDL_BUTTON_MIDDLE;
  return 0;
}

}  // namespace

bool InputScript::Load(const std::string& path, std::string* error) {
  steps_.clear();
  next_ = 0;
  frame_ = 0;
  offset_ = 0;
  std::ifstream file(path);
  if (!file) {
    *error = "cannot read " + path;
    return false;
  }
  // The pointer's last scripted position follows file order, not frame order. After "2 mouse 10
  // 20", a later line "1 button left down" still clicks at (10, 20).
  float mouseX = 0, mouseY = 0;
  std::string line;
  for (int number = 1; std::getline(file, line); ++number) {
    const size_t comment = line.find('#');
    if (comment != std::string::npos) line.erase(comment);
    if (line.find_first_not_of(" \t\r") == std::string::npos) continue;
    if (!ParseLine(line, &mouseX, &mouseY)) {
      *error = path + ":" + std::to_string(number) + ": not a step: " + line;
      // A bad line discards the steps already parsed, so a failed Load leaves an empty script.
      steps_.clear();
      return false;
    }
  }
  // Between waits the steps play by their frames, those of one frame in file order.
  for (auto begin = steps_.begin(); begin != steps_.end();) {
    // Each run ends at the next wait, and begin skips past it, so no step is sorted across a wait.
    auto end = std::find_if(begin, steps_.end(), [](const Step& s) { return s.kind == Step::kWait; });
    std::stable_sort(begin, end, [](const Step& a, const Step& b) { return a.frame < b.frame; });
    begin = end == steps_.end() ? end : end + 1;
  }
  return true;
}

bool InputScript::ParseLine(const std::string& line, float* mouseX, float* mouseY) {
  std::istringstream words(line);
  int frame = 0;
  std::string kind, rest;
  // Frames count from 1; a missing frame or kind, or a frame below 1, refuses the line.
  if (!(words >> frame >> kind) || frame < 1) return false;
  SDL_Event event{};
  bool down = false;
  if (kind == "capture" || kind == "wait") {
    std::string path;
    // Exactly one word follows, so a path cannot contain spaces; a second word refuses the line.
    if (!(words >> path) || (words >> rest)) return false;
    steps_.push_back({kind == "wait" ? Step::kWait : Step::kCapture, frame, event, path});
    return true;
  }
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
    // Window coordinates are truncated to whole pixels, while the float position is kept for later
    // button steps.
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
  // Trailing words after a complete step refuse the line.
  if (words >> rest) return false;
  steps_.push_back({Step::kEvent, frame, event, std::string()});
  return true;
}

ScriptedFrame InputScript::NextFrame(uint32_t windowId) {
  ScriptedFrame out;
  ++frame_;
  while (next_ < steps_.size() && steps_[next_].frame <= frame_ - offset_) {
    const Step& step = steps_[next_];
    if (step.kind == Step::kWait) {
      struct stat info;
      if (stat(step.path.c_str(), &info) != 0) {
        // next_ stays on the wait, so the same file is checked again on the next call.
        ++offset_;  // held: the script's clock stands still
        break;
      }
      // The clock now reads the wait's own frame. A wait at frame 5 found on call 9 sets offset_
      // to 4, so a step at frame 7 plays on call 11.
      offset_ = frame_ - step.frame;
    } else if (step.kind == Step::kCapture) {
      out.captures.push_back(step.path);
    } else {
      SDL_Event event = step.event;
      // The window id is stamped at play time, so one script fits any window.
      if (event.type == SDL_KEYDOWN || event.type == SDL_KEYUP) event.key.windowID = windowId;
      if (event.type == SDL_MOUSEMOTION) event.motion.windowID = windowId;
      if (event.type == SDL_MOUSEBUTTONDOWN || event.type == SDL_MOUSEBUTTONUP) event.button.windowID = windowId;
      out.events.push_back(event);
    }
    ++next_;
  }
  return out;
}
