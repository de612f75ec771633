#pragma once
// Waiting for what another process or thread does: the condition is polled until it holds or the time is up.

#include <chrono>
#include <thread>

// True as soon as the condition holds, false when it has not within limitMs.
template <typename Condition>
bool Within(int limitMs, Condition condition, int pollMs = 10) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(limitMs);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
  }
  return true;
}
