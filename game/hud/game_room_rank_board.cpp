// The rank board, shown while the mouse is over the rank icon: ten rows of labels, names and scores,
// the own rank with its two values, and the room's rank text.

#include "game/room/ansi_to_wide.h"
#include "game/room/game_room.h"
#include "kit/engine/engine_sprite.h"
#include "kit/text/text_font.h"

namespace {

constexpr uint32_t kOwnRowColor = 0xFFFFFF00;
constexpr uint32_t kRowColor = 0xFFFFFFFF;
constexpr int kBigDigitRows = 3;
constexpr float kLabelX = 185, kNameX = -275, kTextTop = -110, kDigitsTop = -105;
constexpr float kOwnRowY = 253, kOwnRowTextY = 243, kOwnRankX = -235, kOwnScoreX = -70, kOwnExtraX = 170;
constexpr float kRankTextX = -210, kRankTextY = 288;

// Rows 0 to 2 stand 40 design pixels apart, the rows below 32.
float RowOffset(int row) { return row < kBigDigitRows ? 40.0f * row : 32.0f * row + 16; }

template <size_t units>
bool ToWide(const char* text, char16_t (&wide)[units]) {
  return text[0] != '\0' && AnsiToWide(text, wide, sizeof wide) != 0;
}

}  // namespace

void GameRoom::RenderRankBoard(const RenderView& view) {
  if (!rankIconAllowed || !rankBoardEnabled) return;
  rankBoardHover = view.OverRankIcon(view.mx, view.my, hud.rankIcon ? hud.rankIcon->GetWidth() : 0);
  if (!rankBoardHover) return;
  const float cx = view.w / 2, cy = view.h / 2;
  if (hud.rankBoard) hud.rankBoard->RenderEx(cx, cy, 0, view.sx, view.sy);
  RenderRankRows(view);

  const float ownY = cy + kOwnRowY * view.sy;
  if (ownRank >= 1 && ownRank <= gamecmd::kRankRows)
    DrawGroupedDigits(hud.rankDigits2, ownRank, cx + kOwnRankX * view.sx, ownY, 0, view.sx, view.sy, 0);
  else if (font18A)
    font18A->RenderEx(cx + kOwnRankX * view.sx, cy + kOwnRowTextY * view.sy, u"未上榜", 1);
  DrawGroupedDigits(hud.rankDigits2, ownRankScore, cx + kOwnScoreX * view.sx, ownY, 0, view.sx, view.sy, 0);
  DrawGroupedDigits(hud.rankDigits2, ownRankExtra, cx + kOwnExtraX * view.sx, ownY, 0, view.sx, view.sy, 0);

  char16_t text[sizeof rankText];
  if (font18A && ToWide(rankText, text))
    font18A->RenderEx(cx + kRankTextX * view.sx, cy + kRankTextY * view.sy, text, 1);
}

// The own user's name is yellow; without an own user record every name is white. The colour stays on
// the name font afterwards (nothing else draws with it).
void GameRoom::RenderRankRows(const RenderView& view) {
  const float cx = view.w / 2, cy = view.h / 2;
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  for (int row = 0; row < gamecmd::kRankRows; ++row) {
    const float offset = RowOffset(row) * view.sy;
    char16_t label[sizeof rankLabels[0]];
    if (font18A && ToWide(rankLabels[row], label))
      font18A->RenderEx(cx + kLabelX * view.sx, cy + kTextTop * view.sy + offset, label, 1);
    if (row >= rankCount) continue;
    char16_t name[sizeof rankNames[0]];
    if (font18B && ToWide(rankNames[row], name)) {
      font18B->SetColor(own && own->UserId == rankUserIds[row] ? kOwnRowColor : kRowColor);
      font18B->RenderEx(cx + kNameX * view.sx, cy + kTextTop * view.sy + offset, name, 1);
    }
    EngineAnimation* digits = row < kBigDigitRows ? hud.rankDigits1 : hud.rankDigits2;
    DrawGroupedDigits(digits, rankScores[row], cx, cy + kDigitsTop * view.sy + offset, 0, view.sx, view.sy, 1);
  }
}
