/*
 * Animates one seat's prize wheel as a state machine driven by Update. The wheel grows to screen
 * scale, speeds up over a ramp, then turns at full speed for at least ten turns until its angle
 * passes the award's angle. It slows down over the same ramp, opens the award tip, and lingers
 * until Update returns true. Render places the wheel beside its seat's cannon; only the hub turns.
 */
#include "panels/rotary_wheel.h"

#include <algorithm>
#include <cmath>

#include "game/room/game_room.h"
#include "game/seats/cannon_panel.h"
#include "game/sound/sound_manager.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/resources/resource_manager.h"

namespace {

constexpr float kTwoPi = 6.2831855f;
constexpr float kPi = 3.1415927f;
constexpr float kTenTurns = 62.831856f;
constexpr float kTopSpeed = 0.8f;  // radians per update
constexpr float kGrowStep = 0.1f;
constexpr float kDesignWidth = 1366;
constexpr float kAwardShownSeconds = 1.0f;
constexpr float kFinishedSeconds = 2.0f;
constexpr float kGapBesideCannon = 40;
// Without a frame-rate setting the wheel spins as at the game's 30 frames per second; a setting beyond
// 1000 counts as 1000, so that the spin-up always ends.
constexpr int kDefaultFps = 30;
constexpr int kMaxFps = 1000;

const float kAwardAngles[RotaryWheel::kAwardCount] = {0.0f, 1.1566371f, 2.4132743f, 3.6699114f, 4.3982296f};

// A copy of a resource the manager owns, or null when it is missing; the wheel owns the copy.
template <typename T>
std::unique_ptr<T> CopyOf(T* original) {
  return original ? std::make_unique<T>(*original) : nullptr;
}

}  // namespace

RotaryWheel::RotaryWheel(GameRoom* room, ResourceManager* rm, uint16_t chair, int32_t award)
    : engine_(hgeCreate(HGE_VERSION)), room_(room), chair_(chair), award_(award) {
  if (!rm) return;
  table_ = CopyOf(rm->GetSprite("rotaryTable"));
  pointer_ = CopyOf(rm->GetSprite("points"));
  hub_ = CopyOf(rm->GetSprite("pointscenter"));
  awardTip_ = CopyOf(rm->GetAnimation("awardTips"));
  // The frame is set on this wheel's copy, not on the manager's animation.
  if (awardTip_) awardTip_->SetFrame(award);
}

RotaryWheel::~RotaryWheel() {
  // The picture copies are dropped while the engine interface is still held.
  table_.reset();
  pointer_.reset();
  hub_.reset();
  awardTip_.reset();
  if (engine_) engine_->Release();
}

float RotaryWheel::WrapAngle(float a) {
  // Non-finite angles give 0, and angles at or above 2π are brought below it. Negative angles are
  // returned unchanged.
  if (!std::isfinite(a)) return 0;
  while (a >= kTwoPi) a -= kTwoPi;
  return a;
}

float RotaryWheel::AwardAngle(int32_t award) {
  return award >= 0 && award < kAwardCount ? kAwardAngles[award] : 0.0f;
}

bool RotaryWheel::Update(float dt) {
  // The target scale is screen width over 1366. For example, a width of 1366 gives 1, reached in
  // steps of 0.1.
  const float s = static_cast<float>(engine_->System_GetState(HGE_SCREENWIDTH)) * (1.0f / kDesignWidth);
  if (growScale_ < s) {
    growScale_ += kGrowStep;
    if (growScale_ >= s) {
      growScale_ = s;
      stepCount_ = 0;
    }
    return false;
  }
  // StartSpinning sets rampSteps_ to at least 2, so this runs only once.
  if (rampSteps_ == 0) StartSpinning();
  switch (state_) {
    case kAccelerate: Accelerate(); break;
    case kFullSpeed: TurnAtFullSpeed(); break;
    case kSlowDown: SlowDown(); break;
    case kTipOpens:
      tipScale_ += kGrowStep;
      if (tipScale_ > s) {
        tipScale_ = s;
        state_ = kShowAward;
      }
      break;
    case kShowAward: ShowAward(dt); break;
    case kLinger:
      timer_ += dt;
      // This is the only place Update returns true: two seconds after the award was shown.
      return timer_ >= kFinishedSeconds;
  }
  return false;
}

void RotaryWheel::StartSpinning() {
  const int fps = engine_->System_GetState(HGE_FPS);
  // For example, 60 fps gives 120 ramp steps of 0.8 / 120 radians each.
  rampSteps_ = 2 * (fps > 0 ? std::min(fps, kMaxFps) : kDefaultFps);
  stepAngle_ = kTopSpeed / static_cast<float>(rampSteps_);
}

void RotaryWheel::Accelerate() {
  SoundManager::Instance()->PlayWheelSound();
  // Each update's turn grows by stepAngle_. rampAngle_ keeps the distance covered while speeding
  // up.
  const float d = static_cast<float>(stepCount_) * stepAngle_;
  ++stepCount_;
  spinAngle_ += d;
  rampAngle_ += d;
  if (stepCount_ > rampSteps_) {
    stepCount_ = rampSteps_;
    state_ = kFullSpeed;
  }
}

// After ten turns the wheel starts slowing down once its turn has passed the award's angle.
void RotaryWheel::TurnAtFullSpeed() {
  SoundManager::Instance()->PlayWheelSound();
  spinAngle_ += kTopSpeed;
  if (spinAngle_ < kTenTurns) return;
  // Once ten turns are behind it, the wrapped sum of the spin and ramp angles must reach the
  // award's angle. Award 0 has angle 0, so it stops slowing down at once.
  if (WrapAngle(spinAngle_ + rampAngle_) - AwardAngle(award_) >= 0) {
    stepCount_ = rampSteps_;
    state_ = kSlowDown;
  }
}

void RotaryWheel::SlowDown() {
  SoundManager::Instance()->PlayWheelSound();
  // Mirrors the ramp: each update turns one step less than the one before.
  spinAngle_ += static_cast<float>(stepCount_) * stepAngle_;
  --stepCount_;
  if (stepCount_ <= 0) {
    stepCount_ = 0;
    state_ = kTipOpens;
  }
}

// The own chair reports its award once, a second after the tip opened.
void RotaryWheel::ShowAward(float dt) {
  timer_ += dt;
  if (timer_ < kAwardShownSeconds) return;
  state_ = kLinger;
  HallChannel* hall = room_ ? room_->GetHallChannel() : nullptr;
  // Only this client's own chair sends the result to the room.
  if (hall && chair_ == hall->GetMyChair()) room_->SendWheelResult(chair_, static_cast<uint32_t>(award_));
}

uint16_t RotaryWheel::ViewSeat() {
  HallChannel* hall = room_ ? room_->GetHallChannel() : nullptr;
  // kSeatCount stands for no view seat, which GetPosition rejects.
  return hall ? hall->SwitchViewChair(chair_) : CannonPanel::kSeatCount;
}

bool RotaryWheel::GetPosition(PathPoint2* out, float sy) {
  CannonPanel* panel = room_ ? room_->GetCannonPanel() : nullptr;
  const uint16_t view = ViewSeat();
  if (!panel || view >= CannonPanel::kSeatCount) return false;
  PathPoint2 seat{};
  panel->SeatPosition(&seat, view);
  float hotX = 0, hotY = 0;
  if (pointer_) pointer_->GetHotSpot(&hotX, &hotY);
  const float away = (hotY + kGapBesideCannon) * sy;
  out->x = seat.x;
  // Seats 0-2 get the wheel below the seat, and the others above it. The distance is the pointer's
  // hot-spot height plus 40, scaled by sy.
  out->y = view < 3 ? seat.y + away : seat.y - away;
  return true;
}

// The top row's wheels stand turned by pi.
bool RotaryWheel::Render(float, float, float, float sy) {
  PathPoint2 at{};
  if (!GetPosition(&at, sy)) return false;
  const float base = ViewSeat() < 3 ? kPi : 0.0f;
  if (table_) table_->RenderEx(at.x, at.y, base, growScale_, growScale_);
  if (pointer_) pointer_->RenderEx(at.x, at.y, base, growScale_, growScale_);
  if (hub_) hub_->RenderEx(at.x, at.y, spinAngle_ + base, growScale_, growScale_);
  if (awardTip_) awardTip_->RenderEx(at.x, at.y, base, tipScale_, sy);
  return false;
}
