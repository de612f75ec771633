#pragma once
// Keys, mouse buttons, mouse position and wheel of the engine window, frame by frame, and the queue of
// input events that the GUI back end reads. Fed with SDL events on the engine's thread.

#include <SDL2/SDL_events.h>

#include <array>
#include <vector>

#include "platform/engine/reefcore.h"

class InputState {
 public:
  // Starts a frame: forgets which keys went down or up and the wheel steps and events of the last one.
  void BeginFrame();

  // A key of the keyboard (vk from VirtualKeyFromScancode; 0 is ignored).
  void OnKey(int vk, SDL_Scancode scancode, bool down, bool repeat);
  // Text typed in the window: the characters become the chr of the key press they follow.
  void OnText(const char* utf8);
  void OnMouseMove(float x, float y);
  void OnMouseButton(int sdlButton, bool down, float x, float y);
  void OnMouseWheel(int steps);

  void GetMousePos(float* x, float* y) const;
  int MouseWheel() const { return wheel_; }
  bool KeyDown(int key) const;
  bool KeyUp(int key) const;
  bool KeyState(int key) const;
  bool NextEvent(hgeInputEvent* event);

 private:
  static bool ValidKey(int key) { return key > 0 && key < 256; }
  int Flags() const;
  void Push(int type, int key, int flags, int chr, int wheel);
  void SetKey(int vk, bool down, bool repeat);

  std::array<bool, 256> held_{};
  std::array<bool, 256> wentDown_{};
  std::array<bool, 256> wentUp_{};
  std::array<bool, SDL_NUM_SCANCODES> scancodeHeld_{};
  float mouseX_ = 0;
  float mouseY_ = 0;
  int wheel_ = 0;
  std::vector<hgeInputEvent> events_;
  size_t nextEvent_ = 0;
  // The key press whose character the next text input gives, or -1.
  int awaitingText_ = -1;
};
