#pragma once
// CoinSpray: the coins a catch throws from the caught target to the seat that won it, one row (two rows
// above ten coins) side by side along the target's heading, flying straight at 18 design units a frame.
// The number of coins grows with the amount. GameRoom owns the one spray.

#include <cstdint>
#include <memory>
#include <vector>

#include "game/geometry/path_geometry.h"

class EngineAnimation;
class HGE;
class ResourceManager;

class Coin {
 public:
  // big: the "coin2" animation, else "coins"; a missing one leaves the coin undrawn.
  Coin(const EngineAnimation* big, const EngineAnimation* small, bool isBig);
  ~Coin();
  Coin(const Coin&) = delete;
  Coin& operator=(const Coin&) = delete;

  float rotation = 0;
  std::vector<PathPoint2> path;
  uint32_t index = 0;
  std::unique_ptr<EngineAnimation> animation;
};

class CoinSpray {
 public:
  CoinSpray();
  ~CoinSpray();
  CoinSpray(const CoinSpray&) = delete;
  CoinSpray& operator=(const CoinSpray&) = delete;

  bool LoadResources(ResourceManager* rm);
  // Coins for one catch from the target's point and heading to the seat position (window pixels).
  void Spawn(const PathPoint3* origin, const PathPoint2* destination, uint16_t seat, int64_t amount);
  bool Update(float dt);
  bool Render(float dx, float dy, float hs, float vs);

  // How many coins an amount throws: none below 0, then one more for each power of ten up to 100000,
  // then one more for each further 10000, at most 20.
  static int32_t CoinCount(int64_t amount);
  size_t Size() const { return coins_.size(); }
  const Coin& At(size_t i) const { return *coins_[i]; }

 private:
  float ScaleX();

  HGE* engine_;
  EngineAnimation* big_ = nullptr;    // "coin2": its width sets the spacing
  EngineAnimation* small_ = nullptr;  // "coins"
  float scaleX_ = 0;                  // screen width / 1366, read on first use
  std::vector<std::unique_ptr<Coin>> coins_;
};
