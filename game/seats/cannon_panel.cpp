// CannonPanel: the seats' state, the pictures and the seat and muzzle positions.
#include "game/seats/cannon_panel.h"

#include <cmath>
#include <cstdio>
#include <limits>

#include "game/seats/seat_layout.h"
#include "kit/engine/engine_animation.h"
#include "kit/resources/resource_manager.h"
#include "kit/text/gdi_glyph_font.h"
#include "platform/engine/reefcore.h"

namespace {

constexpr uint32_t kNameColor = 0xFFC7C349;

// Types 4 and up count as ion types; type 4 loads no pictures, so for it the ion lookups below
// find nothing.
bool IsIonType(int32_t type) { return type >= 4; }

// Formats a resource name and asks the manager for it; the manager keeps the picture, and the
// panel only holds the pointer.
template <typename... Args>
EngineSprite* Sprite(ResourceManager* rm, const char* format, Args... args) {
  char name[64];
  std::snprintf(name, sizeof name, format, args...);
  return rm->GetSprite(name);
}

template <typename... Args>
EngineAnimation* Animation(ResourceManager* rm, const char* format, Args... args) {
  char name[64];
  std::snprintf(name, sizeof name, format, args...);
  return rm->GetAnimation(name);
}

}  // namespace

CannonPanel::CannonPanel(HallChannel* channel) : engine_(hgeCreate(HGE_VERSION)), channel_(channel) {
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    // Angle 0 points up the screen and pi points down (see MuzzlePosition), so top-row cannons
    // start aimed downwards and the others upwards.
    angle_[seat] = IsTopRowSeat(seat) ? kPi : 0.0f;
    cannonType_[seat] = 1;
    bet_[seat] = 1000;
    barrels_[seat] = 1;
  }
}

CannonPanel::~CannonPanel() {
  for (auto& font : nameFont_) font.reset();
  if (engine_) engine_->Release();
}

bool CannonPanel::LoadResources(ResourceManager* rm) {
  base_ = rm->GetSprite("cannon_base");
  plate_ = rm->GetSprite("cannon_plate");
  betDigits_ = rm->GetAnimation("cannon_num");
  // Resource names count seats from 1, while the arrays count from 0.
  for (int i = 1; i <= kSeatCount; ++i) {
    deco_[i - 1] = Sprite(rm, "deco%d", i);
    nameFont_[i - 1] = std::make_unique<GdiGlyphFont>("宋体", 16, true, false, true, true, 250, 30);
    nameFont_[i - 1]->SetColor(kNameColor, -1);
  }
  for (int32_t type = 0; type < kCannonTypeCount; ++type) LoadCannonPictures(rm, type);
  // ionBullet_ is indexed by type - 4: type 5 fills slot 1 with "bullet2_ion", and slot 0, for
  // type 4, stays unset.
  for (int32_t type = 5; type < kCannonTypeCount; ++type) ionBullet_[type - 4] = Animation(rm, "bullet%d_ion", type - 3);
  scoreBox_ = rm->GetSprite("score_box");
  scoreDigits_ = rm->GetAnimation("credit_num");
  ionCard_ = rm->GetSprite("card_ion");
  critBadge_ = rm->GetSprite("Baoji");
  for (int i = 1; i <= 3; ++i) levelBadge_[i - 1] = Sprite(rm, "BulletLv%d", i);
  return true;
}

// Types 0 and 4 are never set by the game and keep no pictures.
void CannonPanel::LoadCannonPictures(ResourceManager* rm, int32_t type) {
  CannonPictures& c = cannons_[type];
  if (type >= 1 && type <= 3) {
    // Most names use type + 1, but the level sprites use type itself: type 2 loads "cannonNormal3"
    // but "gunlv_2".
    const int n = type + 1;
    c.still = Sprite(rm, "cannonNormal%d", n);
    c.stillOwn = Sprite(rm, "cannonNormal%da", n);
    c.level = Sprite(rm, "gunlv_%d", type);
    c.levelOwn = Sprite(rm, "gunlva_%d", type);
    c.fire = Animation(rm, "cannon%d_normal", n);
    c.fireOwn = Animation(rm, "cannon%d_normal_a", n);
    c.levelFire = Animation(rm, "cannonlv%d_norm_other", n);
    c.levelFireOwn = Animation(rm, "cannonlv%d_norm", n);
  } else if (type >= 5) {
    const int n = type - 3;
    // Ion cannons use one picture for still and level, and one animation for fire and level fire,
    // so the level display looks the same for them.
    c.still = c.level = Sprite(rm, "cannonIon%d", n);
    c.stillOwn = c.levelOwn = Sprite(rm, "cannonIon%da", n);
    c.fire = c.levelFire = Animation(rm, "cannon%d_ion", n);
    c.fireOwn = c.levelFireOwn = Animation(rm, "cannon%d_double", n);
  }
}

// Scores come from the server: a sum beyond the 64-bit range stops at its end instead of wrapping.
void CannonPanel::AddScore(uint16_t seat, int64_t delta) {
  if (seat >= kSeatCount) return;
  int64_t sum;
  // On overflow the sum stops at the end that delta pushes towards: a score at the maximum plus 5
  // stays at the maximum.
  if (__builtin_add_overflow(score_[seat], delta, &sum))
    sum = delta > 0 ? std::numeric_limits<int64_t>::max() : std::numeric_limits<int64_t>::min();
  score_[seat] = sum;
}

// The seat's angle, bet and cannon type are kept; only the score, busy byte and barrels go back to
// their starting values.
void CannonPanel::ResetSeat(uint16_t seat) {
  if (seat >= kSeatCount) return;
  score_[seat] = 0;
  busy[seat] = 0;
  barrels_[seat] = 1;
}

int64_t CannonPanel::GetScore(uint16_t seat) const { return seat < kSeatCount ? score_[seat] : 0; }

bool CannonPanel::IsBusy(uint16_t seat) const { return seat < kSeatCount && busy[seat]; }

void CannonPanel::SetAngle(uint16_t seat, float angle) {
  if (seat < kSeatCount) angle_[seat] = angle;
}

void CannonPanel::SetBet(uint16_t seat, int32_t bet) {
  if (seat < kSeatCount) bet_[seat] = bet;
}

void CannonPanel::SetBarrels(uint16_t seat, int32_t barrels) {
  if (seat < kSeatCount) barrels_[seat] = barrels;
}

// An out-of-range seat reads type 1, the same as every seat's starting type.
int32_t CannonPanel::GetCannonType(uint16_t seat) const { return seat < kSeatCount ? cannonType_[seat] : 1; }

void CannonPanel::SetCannonType(uint16_t seat, int32_t type) {
  // Types out of range are ignored, so cannonType_ stays a valid index into cannons_.
  if (seat < kSeatCount && type >= 0 && type < kCannonTypeCount) cannonType_[seat] = type;
}

void CannonPanel::AddShot(uint16_t seat) {
  if (seat < kSeatCount) ++pendingShots_[seat];
}

// dt is ignored: the spin advances one step per frame, so its speed follows the frame rate.
void CannonPanel::Update(float) { spin_ = NextSpin(spin_); }

void CannonPanel::ReadWindowScale() {
  // The scale is read once and kept, so a later change of window size is not seen; a screen twice
  // the design width gives sx_ 2.
  if (scaleRead_) return;
  sx_ = static_cast<float>(engine_->System_GetState(HGE_SCREENWIDTH)) / kDesignWidth;
  sy_ = static_cast<float>(engine_->System_GetState(HGE_SCREENHEIGHT)) / kDesignHeight;
  scaleRead_ = true;
}

void CannonPanel::SeatPosition(PathPoint2* out, uint16_t seat, PathPoint2* muzzle) {
  // For a seat out of range, both outputs get the origin.
  if (seat >= kSeatCount) {
    if (out) *out = {0, 0};
    if (muzzle) *muzzle = {0, 0};
    return;
  }
  ReadWindowScale();
  if (out) *out = {sx_ * kSeatLayouts[seat].seat.x, sy_ * kSeatLayouts[seat].seat.y};
  if (muzzle) MuzzlePosition(seat, muzzle);
}

void CannonPanel::MuzzlePosition(uint16_t seat, PathPoint2* out) {
  if (!out) return;
  if (seat >= kSeatCount) {
    *out = {0, 0};
    return;
  }
  ReadWindowScale();
  const int32_t type = cannonType_[seat];
  // The barrel length is the still picture's hot-spot y scaled by sy_. Without that picture the
  // length is 0 and the muzzle is the pivot itself.
  float hotX = 0, hotY = 0, length = 0;
  if (const EngineSprite* still = cannons_[type].still) {
    still->GetHotSpot(&hotX, &hotY);
    length = sy_ * hotY;
  }
  if (IsIonType(type)) {
    if (const EngineAnimation* bullet = ionBullet_[type - 4]) {
      // For ion types, the ion bullet's hot-spot y is added, which moves the muzzle further out
      // along the barrel.
      bullet->GetHotSpot(&hotX, &hotY);
      length += sy_ * hotY;
    }
  }
  const PathPoint2 pivot = kSeatLayouts[seat].pivot;
  const float a = angle_[seat];
  *out = {sx_ * pivot.x + length * std::sin(a), sy_ * pivot.y - length * std::cos(a)};
}
