/*
 * Draws the mission panel and the task-finished tip from GameRoom's mission fields.
 * MissionPanel::Render draws the background at the top right, then two rows from the mission
 * record, then the timer as a narrow hh:mm:ss clock. Each count uses its own digit animation
 * through DrawDigitRow. TaskFinishTip draws a banner two thirds down the screen with the voucher
 * count centred to its right. Every Render returns false.
 */
#include "panels/mission_panel.h"

#include "game/room/game_room.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/resources/resource_manager.h"
#include "panels/digit_drawer.h"

namespace {

// The FromRight values count reel widths, or digit widths for the time. The others are design
// pixels, scaled by sx or sy.
constexpr float kRowHeight = 110;
constexpr float kReelRowY = 60;
constexpr float kCountRowY = 115;
constexpr float kReelFromRight = 1.2f;
constexpr float kRewardGap = 22;
constexpr float kNeedFromRightSmall = 2.7f;  // a needed count below 10
constexpr float kNeedFromRight = 1.8f;
constexpr float kHitFromRight = 1.5f;
constexpr float kHitGap = 100;
constexpr float kTimeFromRight = 0.9f;
constexpr float kTipOffsetX = 235;
constexpr float kTipOffsetY = 5;

// The record's u32 counts as the panel reads them: a value with the top bit set is negative.
int64_t Signed(uint32_t word) { return static_cast<int32_t>(word); }

}  // namespace

bool MissionPanel::LoadResources(ResourceManager* rm) {
  // Stops at the first missing picture. Render needs only the background, reel and time digits;
  // the other digits are skipped while null.
  return (background_ = rm->GetSprite("Mission_bg")) && (timeDigits_ = rm->GetAnimation("Mission_Time")) &&
         (hitDigits_ = rm->GetAnimation("hitfishnum")) && (needDigits_ = rm->GetAnimation("needfishnum")) &&
         (rewardDigits_ = rm->GetAnimation("jiangquannum")) && (reel_ = rm->GetSprite("Reel"));
}

bool MissionPanel::Render(float sx, float sy) {
  if (!background_ || !reel_ || !timeDigits_) return false;
  const float w = ScreenWidth();
  const float bgW = background_->GetWidth();
  const float bgH = background_->GetHeight();
  // The background is drawn half its scaled width in from the right edge and a full scaled height
  // down.
  background_->RenderEx(w - bgW * sx / 2, bgH * sy, 0, sx, sy);
  RenderRow(0, w, bgH, sx, sy);
  RenderRow(1, w, bgH, sx, sy);
  const float tW = timeDigits_->GetWidth();
  const float tH = timeDigits_->GetHeight();
  // The time sits 1.5 background heights down, less half a digit height. For example, bgH = 100
  // and tH = 20 give 140 × sy.
  DrawTime(room_->missionSeconds, w - kTimeFromRight * tW * sx, (1.5f * bgH - tH / 2) * sy, 0, sx, sy);
  return false;
}

void MissionPanel::RenderRow(int row, float w, float bgH, float sx, float sy) {
  const gamecmd::MissionRecord& record = room_->missionRecord;
  const int64_t need = Signed(row == 0 ? record.Row1Need : record.Row2Need);
  const int64_t hit = Signed(row == 0 ? record.Row1Hit : record.Row2Hit);
  const int64_t reward = Signed(row == 0 ? record.Row1Reward : record.Row2Reward);
  const float reelW = reel_->GetWidth();
  // Row 0 starts half a background height down, and row 1 starts 110 design pixels below it.
  const float top = bgH / 2 + kRowHeight * static_cast<float>(row);
  reel_->RenderEx(w - kReelFromRight * reelW * sx, (top + kReelRowY) * sy, 0, sx, sy);
  DrawRewardCount(reward, w - (kReelFromRight * reelW + kRewardGap) * sx, (top + kReelRowY) * sy, 0, sx, sy);
  // A need below 10 stands 2.7 reel widths from the right edge instead of 1.8. Negative needs also
  // take this branch but draw nothing.
  const float needFromRight = need < 10 ? kNeedFromRightSmall : kNeedFromRight;
  DrawNeedCount(need, w - needFromRight * reelW * sx, (top + kCountRowY) * sy, 0, sx, sy);
  DrawHitCount(hit, w - (kHitFromRight * reelW + kHitGap) * sx, (top + kCountRowY) * sy, 0, sx, sy);
}

void MissionPanel::DrawNeedCount(int64_t value, float x, float y, float rotation, float sx, float sy) {
  DrawDigitRow(needDigits_, value, x, y, rotation, sx, sy, kNumberFromUnits);
}

void MissionPanel::DrawHitCount(int64_t value, float x, float y, float rotation, float sx, float sy) {
  DrawDigitRow(hitDigits_, value, x, y, rotation, sx, sy, kNumberFromUnits);
}

void MissionPanel::DrawRewardCount(int64_t value, float x, float y, float rotation, float sx, float sy) {
  DrawDigitRow(rewardDigits_, value, x, y, rotation, sx, sy, kNumberFromUnits);
}

void MissionPanel::DrawTime(int64_t seconds, float x, float y, float rotation, float sx, float sy) {
  DrawDigitRow(timeDigits_, seconds, x, y, rotation, sx, sy, kNarrowHourClock);
}

bool TaskFinishTip::LoadResources(ResourceManager* rm) {
  return (banner_ = rm->GetSprite("TaskFinshTip")) && (digits_ = rm->GetAnimation("finishjiangquan"));
}

bool TaskFinishTip::Render(float sx, float sy) {
  if (!banner_) return false;
  const float w = ScreenWidth();
  const float h = ScreenHeight();
  banner_->RenderEx(w / 2, h * 2 / 3, 0, sx, sy);
  // This is TaskFinishTip's own DrawNumber, so the vouchers are centred 235 design pixels right of
  // the banner.
  DrawNumber(room_->voucherCount, w / 2 + kTipOffsetX * sx, h * 2 / 3 + kTipOffsetY * sy, 0, sx, sy);
  return false;
}

void TaskFinishTip::DrawNumber(int64_t value, float x, float y, float rotation, float sx, float sy) {
  DrawDigitRow(digits_, value, x, y, rotation, sx, sy, kNumberCentred);
}
