#pragma once
// Input played into the engine window from a file, so that a test can drive a whole program: with
// REEFCORE_INPUT=<file> in the environment at System_Initiate, the engine posts the file's steps as the
// window's own SDL events at the start of the frames they name (1 = the first frame of System_Start).
//
// One step a line; '#' starts a comment:
//   <frame> key <SDL scancode name> down|up     e.g.  3 key Space down
//   <frame> mouse <x> <y>                       the pointer moves to (x, y) in window pixels
//   <frame> button left|right|middle down|up    at the pointer's last scripted position
//   <frame> capture <file.png>                  the frame is written to the file
//   <frame> wait <file>                         the script holds until the file exists; the frames of the
//                                               steps after it count from the frame it was found in
// Within the steps between two waits the order of the lines does not matter.

#include <SDL2/SDL_events.h>

#include <string>
#include <vector>

struct ScriptedFrame {
  std::vector<SDL_Event> events;    // in file order, each stamped with the window's id
  std::vector<std::string> captures;
};

class InputScript {
 public:
  // False, with the reason, for a file that cannot be read or a line that is not a step.
  bool Load(const std::string& path, std::string* error);
  // What the next frame plays; frames are counted from 1 by the calls.
  ScriptedFrame NextFrame(uint32_t windowId);

 private:
  struct Step {
    enum Kind { kEvent, kCapture, kWait } kind;
    int frame;
    SDL_Event event;
    std::string path;
  };
  bool ParseLine(const std::string& line, float* mouseX, float* mouseY);

  std::vector<Step> steps_;
  size_t next_ = 0;
  int frame_ = 0;
  int offset_ = 0;  // frames spent in waits
};
