/*
 * Draws the match state and challenge panels from tables of places. Each Place ties a GameRoom
 * field, through a pointer to member, to one MatchDigits animation, an offset from the right edge
 * and a digit format. RenderBoard draws the board and then every place through DrawDigitRow. The
 * match-over overlay draws a centred banner with the seconds left below it. Every Render returns
 * false.
 */
#include "panels/match_panels.h"

#include <cstddef>

#include "game/room/game_room.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "kit/resources/resource_manager.h"
#include "panels/digit_drawer.h"

namespace {

constexpr float kOverDigitsBelow = 20;

// One value of a match state panel: the room's field, its digits, and where it stands (design pixels
// from the screen's right edge and from its top).
struct Place {
  // Read as room.*field, so one table serves any GameRoom.
  int32_t GameRoom::*field;
  EngineAnimation* MatchDigits::*digits;
  float fromRight, y;
  DigitFormat format;
};

// Both scores of a plain match use the score digits, on different rows.
const Place kMatchStatePlaces[] = {
    {&GameRoom::matchCount, &MatchDigits::count, 50, 24, kNumberFromLeft},
    {&GameRoom::matchRank, &MatchDigits::rank, 75, 24, kNumberFromUnits},
    {&GameRoom::matchScore2, &MatchDigits::score, 110, 44, kNumberFromLeft},
    {&GameRoom::matchScore, &MatchDigits::score, 120, 65, kNumberFromLeft},
    {&GameRoom::matchSecondsLeft, &MatchDigits::time, 50, 87, kMinuteClock},
};

// Attempts used and allowed stand side by side around W − 55 × sx.
const Place kChallengePlaces[] = {
    {&GameRoom::matchCount, &MatchDigits::count, 55, 22, kNumberFromLeft},
    {&GameRoom::matchRank, &MatchDigits::rank, 70, 22, kNumberFromUnits},
    {&GameRoom::challengeScoreB, &MatchDigits::score, 95, 45, kNumberFromLeft},
    {&GameRoom::matchScore, &MatchDigits::score, 95, 66, kNumberFromLeft},
    {&GameRoom::challengeAttemptsUsed, &MatchDigits::score, 60, 88, kNumberFromUnits},
    {&GameRoom::challengeAttempts, &MatchDigits::score, 50, 88, kNumberFromLeft},
    {&GameRoom::matchSecondsLeft, &MatchDigits::time, 15, 108, kHourClock},
};

// The board's top-right corner at the screen's, then each value at its place.
template <size_t N>
void RenderBoard(EngineSprite* board, const MatchDigits& digits, const GameRoom& room, const Place (&places)[N],
                 float w, float sx, float sy) {
  // The board is drawn half its scaled width in from the right edge and half its scaled height
  // down.
  board->RenderEx(w - board->GetWidth() * sx / 2, board->GetHeight() * sy / 2, 0, sx, sy);
  for (const Place& p : places)
    DrawDigitRow(digits.*p.digits, room.*p.field, w - p.fromRight * sx, p.y * sy, 0, sx, sy, p.format);
}

}  // namespace

bool MatchDigits::Load(ResourceManager* rm) {
  // Short-circuits: loading stops at the first missing animation, leaving the later members null.
  return (rank = rm->GetAnimation("MatchStateMyRank")) && (count = rm->GetAnimation("MatchStateCount")) &&
         (score = rm->GetAnimation("MatchStateScore")) && (time = rm->GetAnimation("MatchStateTime"));
}

bool MatchStatePanel::LoadResources(ResourceManager* rm) {
  return (board_ = rm->GetSprite("MatchState")) && digits_.Load(rm);
}

bool MatchStatePanel::Render(float sx, float sy) {
  // Without a board nothing is drawn. A null digit animation is skipped by DrawDigitRow.
  if (board_) RenderBoard(board_, digits_, *room_, kMatchStatePlaces, ScreenWidth(), sx, sy);
  return false;
}

bool ChallengeMatchPanel::LoadResources(ResourceManager* rm) {
  return (board_ = rm->GetSprite("ChallengeMatchkuang")) && digits_.Load(rm);
}

bool ChallengeMatchPanel::Render(float sx, float sy) {
  if (board_) RenderBoard(board_, digits_, *room_, kChallengePlaces, ScreenWidth(), sx, sy);
  return false;
}

bool MatchOverOverlay::LoadResources(ResourceManager* rm) {
  // A missing banner leaves the digits unloaded.
  return (banner_ = rm->GetSprite("MatchOver")) && (digits_ = rm->GetAnimation("MatchOverTime"));
}

bool MatchOverOverlay::Render(float sx, float sy) {
  if (!banner_) return false;
  const float w = ScreenWidth();
  const float h = ScreenHeight();
  banner_->RenderEx(w / 2, h / 2, 0, sx, sy);
  // This calls the overlay's own DrawNumber, which hides the free function, so the seconds are
  // drawn as a centred plain number (75 shows "75"), not as a clock.
  DrawNumber(digits_, room_->matchSecondsLeft, w / 2, h / 2 + kOverDigitsBelow * sy, 0, sx, sy);
  return false;
}

void MatchOverOverlay::DrawNumber(EngineAnimation* digits, int64_t value, float x, float y, float rotation, float sx,
                                  float sy) {
  DrawDigitRow(digits, value, x, y, rotation, sx, sy, kNumberCentred);
}
