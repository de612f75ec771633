#pragma once
// The base of the panels over the play field (mission panel, task tip, match state, challenge match and
// match-over panels): the engine interface and the room whose values they show. The panels keep no state
// of their own; their pictures belong to the ResourceManager.

#include "platform/engine/reefcore.h"

class GameRoom;

class Panel {
 public:
  explicit Panel(const GameRoom* room);
  Panel(const Panel&) = delete;
  Panel& operator=(const Panel&) = delete;

 protected:
  ~Panel();

  float ScreenWidth() const;
  float ScreenHeight() const;

  HGE* engine_;
  const GameRoom* room_;
};
