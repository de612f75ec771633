#pragma once
// Guichan's input over the engine's input events: every event the engine queued since the last poll
// becomes a Guichan key or mouse input. Keys that Guichan has no value for are dropped.

#include <guichan/input.hpp>
#include <guichan/keyinput.hpp>
#include <guichan/mouseinput.hpp>

#include <queue>

#include "platform/engine/reefcore.h"

namespace gcn {

class HGEInput : public Input {
 public:
  HGEInput();
  ~HGEInput() override;
  HGEInput(const HGEInput&) = delete;
  HGEInput& operator=(const HGEInput&) = delete;

  bool isKeyQueueEmpty() override;
  KeyInput dequeueKeyInput() override;
  bool isMouseQueueEmpty() override;
  MouseInput dequeueMouseInput() override;
  void _pollInput() override;

 private:
  void PushKey(const hgeInputEvent& event);
  void PushMouse(const hgeInputEvent& event);

  HGE* engine_;
  std::queue<KeyInput> keys_;
  std::queue<MouseInput> mice_;
};

}  // namespace gcn
