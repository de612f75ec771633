#pragma once
// The start-up words shared by the main thread and the engine thread.

#include <atomic>
#include <cstdint>

#include "game/app/window_size.h"
#include "platform/engine/reefcore.h"

// The engine interface and the engine thread's "set up, main loop about to start" flag.
class EngineHolder {
 public:
  static EngineHolder* Instance();

  std::atomic<HGE*> engine{nullptr};
  std::atomic<bool> ready{false};
  // Set by the main thread once GameRoom::Init has returned; the engine thread's teardown waits for it,
  // as Init uses the room, the GUI root and the engine until then.
  std::atomic<bool> loadingReturned{false};
};

// 0 while loading, 1 when the game runs, -1 when loading failed. Only WinMain writes it.
extern std::atomic<int32_t> LoadState;
// Loading percentage 0..100, raised by GameRoom::Init, read by the loading screen.
extern std::atomic<int32_t> LoadProgress;
// The window size, computed once by the engine thread before the engine starts.
extern WindowSize GameWindow;
