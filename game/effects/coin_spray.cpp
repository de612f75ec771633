/*
 * Throws coins from a caught target to a seat. Spawn lays them out in one or two rows across the
 * target's heading and gives each a straight, evenly sampled path. Update moves each coin one path
 * point per frame and drops it at its last point, and Render draws each coin at its current point.
 */
#include "game/effects/coin_spray.h"

#include <algorithm>
#include <cmath>

#include "game/seats/seat_layout.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"
#include "platform/engine/reefcore.h"

namespace {

constexpr int32_t kMaxCoins = 20;
constexpr int32_t kRowLength = 10;
constexpr int64_t kBigCoinAmount = 500;
constexpr float kCoinStep = 18.0f;  // design units per frame

}  // namespace

Coin::Coin(const EngineAnimation* big, const EngineAnimation* small, bool isBig) {
  const EngineAnimation* model = isBig ? big : small;
  if (!model) return;
  // Each coin plays its own copy, so its frames advance apart from the shared model.
  animation = std::make_unique<EngineAnimation>(*model);
  animation->Play();
}

Coin::~Coin() = default;

CoinSpray::CoinSpray() : engine_(hgeCreate(HGE_VERSION)) {}

CoinSpray::~CoinSpray() {
  coins_.clear();
  if (engine_) engine_->Release();
}

bool CoinSpray::LoadResources(ResourceManager* rm) {
  big_ = rm->GetAnimation("coin2");
  small_ = rm->GetAnimation("coins");
  return true;
}

int32_t CoinSpray::CoinCount(int64_t amount) {
  if (amount < 0) return 0;
  if (amount < 100000) {
    int32_t count = 1;
    // Example: 99 gives 1 coin, 100 gives 2, 1000 gives 3 and 99999 gives 4. From 100000 it is 5,
    // 150000 gives 10, and 250000 or more gives 20. An amount of 0 still throws one coin.
    for (int64_t limit = 100; amount >= limit; limit *= 10) ++count;
    return count;
  }
  return static_cast<int32_t>(std::min<int64_t>((amount - 100000) / 10000 + 5, kMaxCoins));
}

float CoinSpray::ScaleX() {
  if (scaleX_ == 0) scaleX_ = static_cast<float>(engine_->System_GetState(HGE_SCREENWIDTH)) / kDesignWidth;
  return scaleX_;
}

void CoinSpray::Spawn(const PathPoint3* origin, const PathPoint2* destination, uint16_t, int64_t amount) {
  const int32_t count = CoinCount(amount);
  if (count == 0 || !origin || !destination) return;
  const float sx = ScaleX();
  const float d = sx * (big_ ? big_->GetWidth() : 0.0f);
  const float h = origin->angle;
  const bool twoRows = count > kRowLength;
  PathPoint2 centre{origin->x, origin->y};
  // Coins sit one scaled big-coin width apart, centred on the origin: three coins start at offsets
  // d, 0 and -d.
  float offset = static_cast<float>(count - 1) * d * 0.5f;
  if (twoRows) {
    centre = {origin->x + d * std::cos(h + kHalfPi), origin->y + d * std::sin(h + kHalfPi)};
    offset = 4.5f * d;
  }
  for (int32_t k = 0; k < count; ++k) {
    const float xs[2] = {centre.x + offset * std::cos(h), destination->x};
    const float ys[2] = {centre.y + offset * std::sin(h), destination->y};
    auto coin = std::make_unique<Coin>(big_, small_, amount >= kBigCoinAmount);
    SampleLinePath(xs, ys, 2, coin->path, kCoinStep * sx);
    coin->rotation = h;
    coins_.push_back(std::move(coin));
    offset -= d;
    if (twoRows && k == kRowLength - 1) {
      centre = {origin->x + d * std::cos(h - kHalfPi), origin->y + d * std::sin(h - kHalfPi)};
      // The first ten coins sit one width to one side of the heading and the rest one width to the
      // other side; with 14 coins, the last four go from 1.5d to -1.5d.
      offset = static_cast<float>(count - 11) * d * 0.5f;
    }
  }
}

bool CoinSpray::Update(float dt) {
  for (size_t i = 0; i < coins_.size();) {
    Coin& coin = *coins_[i];
    if (coin.index + 1 < coin.path.size()) {
      ++coin.index;
      if (coin.animation) coin.animation->Update(dt);
      ++i;
    } else {
      // Erasing keeps the order and leaves i on the next coin.
      coins_.erase(coins_.begin() + static_cast<ptrdiff_t>(i));
    }
  }
  return false;
}

bool CoinSpray::Render(float dx, float dy, float hs, float vs) {
  for (const auto& coin : coins_) {
    if (!coin->animation || coin->index >= coin->path.size()) continue;
    const PathPoint2& p = coin->path[coin->index];
    coin->animation->RenderEx(p.x + dx, p.y + dy, coin->rotation, hs, vs);
  }
  return false;
}
