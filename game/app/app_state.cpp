/*
 * Defines the shared start-up state; the engine holder is a function-local static built on the
 * first call.
 */
#include "game/app/app_state.h"

std::atomic<int32_t> LoadState{0};
std::atomic<int32_t> LoadProgress{0};
WindowSize GameWindow{};

EngineHolder* EngineHolder::Instance() {
  static EngineHolder holder;
  return &holder;
}
