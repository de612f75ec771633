#pragma once
// TreasureWheelList: the running prize wheels of every chair, in order of arrival (a chair may have
// several). GameRoom owns one list: the wheel-start command adds to it, the frame updates it and removes
// finished wheels, the render draws it, and a player's leaving removes that chair's oldest wheel.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "panels/rotary_wheel.h"

class GameRoom;
class ResourceManager;

class TreasureWheelList {
 public:
  explicit TreasureWheelList(GameRoom* room);
  ~TreasureWheelList();
  TreasureWheelList(const TreasureWheelList&) = delete;
  TreasureWheelList& operator=(const TreasureWheelList&) = delete;

  // Makes the wheels' pictures during loading; the wheels copy them from `rm` later. Always true.
  bool LoadResources(ResourceManager* rm);
  // Starts a wheel; false (no wheel) for a chair outside the table or an award outside 0-4.
  bool Add(uint16_t chair, uint32_t award);
  bool Update(float dt);
  bool Render(float dx, float dy, float sx, float sy);
  // Removes the chair's oldest wheel, if it has one.
  void onFreedTreasureBoxByChairID(uint16_t chair);

  size_t Count() const { return wheels_.size(); }
  const RotaryWheel& At(size_t i) const { return *wheels_[i]; }

 private:
  GameRoom* room_;
  ResourceManager* resources_ = nullptr;
  std::vector<std::unique_ptr<RotaryWheel>> wheels_;
};
