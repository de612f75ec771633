// The player info panel of the bottom strip: the name, ping and value of the player at the info seat,
// and a box beside another player's seat with the name, value and rank title.

#include <cinttypes>
#include <cstdio>

#include "game/room/ansi_to_wide.h"
#include "game/room/game_room.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/seat_layout.h"
#include "kit/engine/engine_sprite.h"
#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_font.h"

namespace {

// Without server activity for this long the ping shows "----" and the link counts as dead.
constexpr int64_t kLinkSilenceMs = 10000;
constexpr float kPanelTextY = 34, kPanelValueY = 20;
constexpr float kNameX = 70, kPingX = 200, kValueX = 380;
// The box near another player's seat, screen pixels from the seat.
constexpr float kBoxOffset = 100, kBoxTextX = 25, kBoxNameY = 58, kBoxValueY = 22, kBoxTitleY = 14;
constexpr size_t kNameUnits = 33;  // 32 characters and the terminator
// The chat bubble: a top-row seat's bubble hangs 20 pixels lower, turned (by 3.15, not quite pi).
constexpr float kBubbleTopDrop = 20, kBubbleTurn = 3.15f;
constexpr float kBubbleTextX = -55, kBubbleTopTextY = -1, kBubbleBottomTextY = -20;
constexpr int64_t kBubbleMs = 5800;

// ANSI text (code page 936) to UTF-16, at most units - 1 characters; empty when it cannot be converted.
template <size_t units>
void ToWide(const char* text, char16_t (&wide)[units]) {
  if (AnsiToWide(text, wide, sizeof wide) == 0) wide[0] = 0;
}

}  // namespace

void GameRoom::RenderInfoPanel(const RenderView& view) {
  const UserRecord* user = hallChannel ? hallChannel->GetUserAtViewChair(infoSeat) : nullptr;
  if (!user) return;
  const float y = view.h - kPanelTextY * view.sy;
  char16_t name[kNameUnits];
  ToWide(user->NickName, name);
  if (font18A) font18A->Render(kNameX * view.sx, y, name);

  char ping[32];
  linkLooksDead = lastServerActivity != 0 && view.now - int64_t{lastServerActivity} > kLinkSilenceMs;
  if (linkLooksDead)
    std::snprintf(ping, sizeof ping, "----");
  else
    std::snprintf(ping, sizeof ping, "%" PRId64 "ms", pingRoundTrip / 2);
  char16_t pingText[32];
  ToWide(ping, pingText);
  if (font18A) font18A->Render(kPingX * view.sx, y, pingText);

  const int64_t coins = static_cast<int32_t>(user->Coins);
  const int64_t value = PanelValue(coins);
  DrawDigitsRight(value, kValueX * view.sx, view.h - kPanelValueY * view.sy, 0, view.sx, view.sy);
  if (hallChannel->GetMyChair() != user->Chair) RenderPlayerBox(view, *user, value);

  const int64_t seatScore = SeatScore(infoSeat);
  if (seatScore > 0) noScoreTip = false;
  if (coins > 0 || seatScore > 0) exchangeRefusedTip = false;
}

// The hall's coins less the seat's base score in coins. A room without a divisor, or a base whose
// product overflows, counts no base.
int64_t GameRoom::PanelValue(int64_t coins) const {
  const int64_t base = infoSeat < gamecmd::kSeatCount ? baseScore[infoSeat] : 0;
  int64_t product = 0;
  if (exchangeDivisor == 0 || __builtin_mul_overflow(base, int64_t{exchangeRatio}, &product)) return coins;
  return coins - product / exchangeDivisor;
}

void GameRoom::RenderPlayerBox(const RenderView& view, const UserRecord& user, int64_t value) {
  if (infoSeat >= gamecmd::kSeatCount) return;
  const PathPoint2 anchor = kSeatLayouts[infoSeat].seat;
  const float x = anchor.x * view.sx;
  const float y = anchor.y * view.sy + (IsTopRowSeat(infoSeat) ? kBoxOffset : -kBoxOffset);
  if (hud.frame) hud.frame->Render(x, y);
  if (!font18A) return;
  char16_t name[kNameUnits];
  ToWide(user.NickName, name);
  font18A->Render(x - kBoxTextX, y - kBoxNameY, name);
  char number[32];
  std::snprintf(number, sizeof number, "%" PRId64, value);
  char16_t valueText[32];
  ToWide(number, valueText);
  font18A->Render(x - kBoxTextX, y - kBoxValueY, valueText);
  char16_t title[kNameUnits];
  ToWide(GetRankTitle(static_cast<int32_t>(user.Coins)), title);
  font18A->Render(x - kBoxTextX, y + kBoxTitleY, title);
}

// The game master's readings at the bottom left and the notice in red in the middle.
void GameRoom::RenderAdminTexts(const RenderView& view) {
  if (!HasAdminRights()) return;
  if (adminReadingText[0] != 0 && font30A)
    font30A->RenderEx(0, view.h - 2 * font30A->GetFontSize(), adminReadingText, view.sx);
  if (adminNoticeText[0] != 0 && font30B) font30B->RenderEx(view.w / 2, view.h / 2, adminNoticeText, view.sx);
}

// The last chat line in a bubble at its speaker's seat, for 5800 ms of game clock from its arrival.
void GameRoom::RenderChatBubble(const RenderView& view) {
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  if (!own || own->Status == UserStatusLookingOn || own->Chair >= gamecmd::kSeatCount) return;
  if (lastChatChair >= gamecmd::kSeatCount || lastChatText.empty() || lastChatTime == 0) return;
  const uint16_t seat = hallChannel->SwitchViewChair(lastChatChair);
  if (seat >= gamecmd::kSeatCount) return;
  const PathPoint2 anchor = kSeatLayouts[seat].seat;
  const bool top = IsTopRowSeat(seat);
  if (hud.popLeft) {
    if (top)
      hud.popLeft->RenderEx(anchor.x * view.sx, anchor.y * view.sy + kBubbleTopDrop, kBubbleTurn, view.sx, view.sy);
    else
      hud.popLeft->RenderEx(anchor.x * view.sx, anchor.y * view.sy, 0, view.sx, view.sy);
  }
  if (bubbleFont) {
    bubbleFont->SetText(lastChatText.c_str());
    bubbleFont->Render((anchor.x + kBubbleTextX) * view.sx,
                       (anchor.y + (top ? kBubbleTopTextY : kBubbleBottomTextY)) * view.sy);
  }
  if (view.now - int64_t{lastChatTime} > kBubbleMs) {
    lastChatTime = 0;
    lastChatText.clear();
    lastChatChair = gamecmd::kNoChair;
  }
}
