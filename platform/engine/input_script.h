#pragma once
// Input played into the engine window from a file, so that a test can drive a whole program: with
// REEFCORE_INPUT=<file> in the environment at System_Initiate, the engine posts the file's steps as the
// window's own SDL events at the start of the frames they name (1 = the first frame of System_Start).
//
// One step a line; '#' starts a comment:
//   <frame> key <SDL scancode name> down|up     e.g.  3 key Space down
//   <frame> mouse <x> <y>                       the pointer moves to (x, y) in window pixels
//   <frame> button left|right|middle down|up    at the pointer's last scripted position

#include <SDL2/SDL_events.h>

#include <string>
#include <vector>

class InputScript {
 public:
  // False, with the reason, for a file that cannot be read or a line that is not a step.
  bool Load(const std::string& path, std::string* error);
  // The events of the frame, in file order, each stamped with the window's id.
  std::vector<SDL_Event> EventsOf(int frame, uint32_t windowId) const;

 private:
  struct Step {
    int frame;
    SDL_Event event;
  };
  bool ParseLine(const std::string& line, float* mouseX, float* mouseY);

  std::vector<Step> steps_;
};
