// CannonPanel: drawing the seats, their cannons, numbers, names and badges.
#include <cmath>
#include <cstring>

#include "game/seats/cannon_panel.h"
#include "game/seats/seat_digits.h"
#include "game/seats/seat_layout.h"
#include "game/targets/score_popup.h"
#include "hall/hall_channel.h"
#include "hall/user_records.h"
#include "kit/engine/engine_animation.h"
#include "kit/text/gdi_glyph_font.h"
#include "platform/win/win_text.h"

namespace {

// A shot's animation shows frames 0 to 5, one per render, so each queued shot lasts six renders.
constexpr int kLastFiringFrame = 5;
constexpr int64_t kWidestScore = 7;  // digits

// Positions are in design units, so only they are multiplied by the window scale; a null sprite
// draws nothing.
void Draw(EngineSprite* sprite, PathPoint2 at, float rotation, float hs, float vs) {
  if (sprite) sprite->RenderEx(at.x * hs, at.y * vs, rotation, hs, vs);
}

// A badge circles its anchor at ten design units.
void DrawCircling(EngineSprite* sprite, PathPoint2 anchor, float spin, float rotation, float hs, float vs) {
  if (sprite)
    sprite->RenderEx((anchor.x + 10 * std::cos(spin)) * hs, (anchor.y + 10 * std::sin(spin)) * vs, rotation, hs, vs);
}

}  // namespace

// Seats with no user or a looking-on user are skipped, and own is true where the user id matches
// the channel's own record. The level badge uses picture 1 for two barrels, 2 for three and 0 for
// any other count.
bool CannonPanel::Render(float, float, float hs, float vs) {
  const UserRecord* me = channel_ ? channel_->GetMyUserRecord() : nullptr;
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    const UserRecord* user = channel_ ? channel_->GetUserAtViewChair(seat) : nullptr;
    if (!user || user->Status == UserStatusLookingOn) continue;
    RenderSeat(seat, me && me->UserId == user->UserId, hs, vs);
    RenderName(seat, user->NickName, hs, vs);
    const SeatLayout& at = kSeatLayouts[seat];
    const int barrels = barrels_[seat];
    Draw(levelBadge_[barrels == 2 ? 1 : barrels == 3 ? 2 : 0], at.levelBadge, at.rotation, hs, vs);
    if (cannonType_[seat] >= 4) DrawCircling(ionCard_, at.ionCard, spin_, at.rotation, hs, vs);
    if (busy[seat]) DrawCircling(critBadge_, at.critBadge, spin_, at.rotation, hs, vs);
  }
  return false;
}

// The drawing order is the layering: the cannon lies over base and decoration and under the plate,
// and the digits go on top of their plate and box. Digit positions are scaled here because the
// digit routines take window pixels.
void CannonPanel::RenderSeat(uint16_t seat, bool own, float hs, float vs) {
  const SeatLayout& at = kSeatLayouts[seat];
  Draw(base_, at.seat, at.rotation, hs, vs);
  Draw(deco_[seat], at.deco, at.rotation, hs, vs);
  if (!busy[seat]) RenderCannon(seat, own, hs, vs);
  Draw(plate_, at.plate, at.rotation, hs, vs);
  DrawSeatDigits(betDigits_, seat, bet_[seat], at.betDigits.x * hs, at.betDigits.y * vs, at.rotation, hs, vs);
  Draw(scoreBox_, at.scoreBox, at.rotation, hs, vs);
  DrawScore(seat, score_[seat], at.scoreDigits.x * hs, at.scoreDigits.y * vs, at.rotation, hs, vs);
}

void CannonPanel::RenderCannon(uint16_t seat, bool own, float hs, float vs) {
  const int32_t type = cannonType_[seat];
  const CannonPictures& c = cannons_[type];
  // Only normal types switch to the multi-barrel pictures; ion types draw their single set
  // whatever the barrel count.
  const bool multi = (barrels_[seat] == 2 || barrels_[seat] == 3) && type < 4;
  EngineSprite* cannon;
  if (pendingShots_[seat] > 0) {
    EngineAnimation* firing = own ? (multi ? c.levelFireOwn : c.fireOwn) : (multi ? c.levelFire : c.fire);
    cannon = StepFiring(seat, firing);
  } else {
    cannon = own ? (multi ? c.levelOwn : c.stillOwn) : (multi ? c.level : c.still);
  }
  Draw(cannon, kSeatLayouts[seat].pivot, angle_[seat], hs, vs);
}

// shotFrame_ counts 0 to 5; after frame 5 is shown it restarts and one shot leaves the queue, so
// two pending shots run frames 0-5 twice over twelve renders.
EngineAnimation* CannonPanel::StepFiring(uint16_t seat, EngineAnimation* anim) {
  if (!anim) return nullptr;
  anim->SetFrame(shotFrame_[seat]);
  if (++shotFrame_[seat] > kLastFiringFrame) {
    shotFrame_[seat] = 0;
    --pendingShots_[seat];
  }
  return anim;
}

void CannonPanel::RenderName(uint16_t seat, const char* nickName, float hs, float vs) {
  GdiGlyphFont* font = nameFont_[seat].get();
  if (!font) return;
  SeatName& name = names_[seat];
  // The name is converted again only when it differs from the cached one or the last conversion
  // failed.
  if (!name.converted || std::strncmp(name.ansi, nickName, sizeof name.ansi) != 0) {
    std::strncpy(name.ansi, nickName, sizeof name.ansi - 1);
    // The nickname holds at most 32 bytes and its terminator: never more units than that.
    name.converted = MultiByteToWideChar(CP_ACP, 0, name.ansi, -1, name.wide, kUserTextSize + 1) != 0;
  }
  if (!name.converted) return;
  font->RenderText(kSeatLayouts[seat].name.x * hs, kSeatLayouts[seat].name.y * vs, name.wide);
}

void CannonPanel::DrawScore(uint16_t seat, int64_t value, float x, float y, float rotation, float hs, float vs) {
  if (!scoreDigits_ || value < 0) return;
  const int count = DecimalDigits(value);
  // Only the horizontal scale shrinks: nine digits at hs 1 get hs 7/9, filling seven digits'
  // width.
  if (count > kWidestScore) hs = hs / static_cast<float>(count) * kWidestScore;
  const float w = scoreDigits_->GetWidth();
  // The lowest digit sits at x; bottom-row seats step leftwards and top-row seats, drawn turned by
  // pi, step rightwards, so each reads the right way for its player.
  const float step = IsTopRowSeat(seat) ? w * hs : -w * hs;
  float start = x;
  for (int i = 0; i < count; ++i) {
    scoreDigits_->SetFrame(static_cast<int>(value % 10));
    value /= 10;
    scoreDigits_->RenderEx(start, y, rotation, hs, vs);
    start += step;
  }
}
