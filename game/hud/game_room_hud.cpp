// GameRoom's HUD helpers: the screen shake, the 64-bit digit drawers, the rank titles, the window title,
// the top-row test of the own chair, the ping sender and the path worker's stop.

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <iterator>

#include "game/room/game_room.h"
#include "game/seats/cannon_panel.h"
#include "kit/engine/engine_animation.h"
#include "platform/engine/reefcore.h"
#include "platform/win/win_time.h"

namespace {

// The shake changes its offset 30 times per second of accumulated dt.
constexpr float kShakeTick = 1.0f / 30;
// The shake ends on the 20th tick, after 19 offsets, about two thirds of a second.
constexpr int32_t kShakeTicks = 20;
// Values longer than 14 digits are squeezed into 14 widths.
constexpr int kMaxDigitCells = 14;
// Frame drawn between groups of three digits.
constexpr int kSeparatorFrame = 10;

// The full window title is set once per process.
std::atomic<bool> g_fullTitleSet{false};

struct RankTitle {
  int64_t threshold;
  const char* title;
};

// Thresholds ascend; GetRankTitle returns the last row whose threshold is at most the value, so
// 9999 gets the 8000 row.
const RankTitle kRankTitles[] = {
    {0, "学徒"},          {3000, "渔夫"},         {5000, "近海渔夫"},     {8000, "远洋渔夫"},
    {10000, "水手"},      {12500, "大副"},        {25000, "船长"},        {50000, "杰克船长"},
    {97657, "维京人"},    {195313, "维京大领主"}, {390625, "海战之神"},   {781250, "深海巨人"},
    {1562500, "深海判官"}, {3125000, "北海巨妖"}, {6250000, "海妖塞壬"},  {12500000, "海神涅柔斯"},
    {25000000, "深海阎王"}, {50000000, "海皇波塞冬"}};

// The digits of a non-negative value from the least significant on.
int DigitsOf(int64_t value, int digits[20]) {
  // The do-while gives 0 one digit. Twenty cells cover the 19 digits of the largest int64.
  int count = 0;
  do {
    digits[count++] = static_cast<int>(value % 10);
    value /= 10;
  } while (value > 0);
  return count;
}

}  // namespace

bool GameRoom::IsAimInFront(uint16_t viewSeat, const PathPoint2& point) {
  if (!cannonPanel || viewSeat >= gamecmd::kSeatCount) return false;
  PathPoint2 anchor{};
  cannonPanel->SeatPosition(&anchor, viewSeat);
  // View seats 0–2 count a point at or below the seat's y (y grows downwards) as in front; the
  // other seats count a point at or above it.
  return viewSeat < 3 ? point.y >= anchor.y : point.y <= anchor.y;
}

void GameRoom::StartShake() {
  shakeOffsetX = 0;
  shakeOffsetY = 0;
  // -1 marks the first update, which starts the timer at 0 instead of adding that frame's dt.
  shakeTimer = -1.0f;
  shakeSteps = 0;
  shakeActive = true;
}

void GameRoom::UpdateShake(float dt) {
  if (!shakeActive) return;
  if (shakeTimer == -1.0f)
    shakeTimer = 0;
  else
    shakeTimer += dt;
  // A long frame catches up several ticks at once.
  while (shakeTimer >= kShakeTick) {
    shakeTimer -= kShakeTick;
    if (shakeSteps + 1 == kShakeTicks) {
      shakeActive = false;
      shakeOffsetX = 0;
      shakeOffsetY = 0;
      return;
    }
    ++shakeSteps;
    // Each offset has magnitude 10 to 15, with its sign chosen by rand's parity.
    shakeOffsetX = std::rand() % 2 == 0 ? engine->Random_Float(0, 5) + 10 : engine->Random_Float(-5, 0) - 10;
    shakeOffsetY = std::rand() % 2 == 1 ? engine->Random_Float(0, 5) + 10 : engine->Random_Float(-5, 0) - 10;
  }
}

void GameRoom::DrawDigits(int64_t value, float x, float y, float rotation, float hscale, float vscale,
                          int32_t align) {
  EngineAnimation* digits = hud.userScoreDigits;
  if (value < 0 || !digits) return;
  int cells[20];
  const int count = DigitsOf(value, cells);
  if (count > kMaxDigitCells) hscale = hscale * kMaxDigitCells / static_cast<float>(count);
  const float w = digits->GetWidth() * hscale;
  // Digits are drawn leftwards from the least significant. Align 0 starts the number just right of
  // x, align 1 ends it at x, and align 2 centres it: 3 digits at w 10 go to x+15, x+5, x-5.
  if (align == 0) x += static_cast<float>(count) * w;
  if (align == 2) x += static_cast<float>(count) * w / 2;
  for (int i = 0; i < count; ++i, x -= w) {
    digits->SetFrame(cells[i]);
    digits->RenderEx(x, y, rotation, hscale, vscale);
  }
}

void GameRoom::DrawDigitsRight(int64_t value, float x, float y, float rotation, float hscale, float vscale) {
  DrawDigits(value, x, y, rotation, hscale, vscale, 1);
}

void GameRoom::DrawGroupedDigits(EngineAnimation* digits, int64_t value, float x, float y, float rotation,
                                 float hscale, float vscale, int32_t align) {
  if (value < 0 || !digits) return;
  int cells[20];
  const int count = DigitsOf(value, cells);
  if (count > kMaxDigitCells) hscale = hscale * kMaxDigitCells / static_cast<float>(count);
  const float w = digits->GetWidth() * hscale;
  // Digit cells plus one separator per full group: 1234567 needs 7 + 2 = 9 cells.
  const int total = count + (count - 1) / 3;
  if (count >= 2 && align == 0) x += static_cast<float>(total) * w;
  // Here align 1 centres the number, and a single digit is not shifted.
  if (count >= 2 && align == 1) x += static_cast<float>(total) * w / 2;
  for (int i = 0; i < count; ++i) {
    if (i > 0 && i % 3 == 0) {
      digits->SetFrame(kSeparatorFrame);
      digits->RenderEx(x, y, rotation, hscale, vscale);
      x -= w;
    }
    // Digit d uses frame (d+9)%10, so 1 uses frame 0 and 0 uses frame 9.
    digits->SetFrame((cells[i] + 9) % 10);
    digits->RenderEx(x, y, rotation, hscale, vscale);
    x -= w;
  }
}

const char* GameRoom::GetRankTitle(int64_t value) {
  for (int row = static_cast<int>(std::size(kRankTitles)) - 1; row > 0; --row)
    if (kRankTitles[row].threshold <= value) return kRankTitles[row].title;
  return kRankTitles[0].title;
}

void GameRoom::SetWindowTitle() {
  // Nothing is set for a lookon, or once the full title has been set.
  if (!hallChannel || hallChannel->IsLookon() || g_fullTitleSet) return;
  const RoomInfo* room = hallChannel->GetRoomInfo();
  const UserRecord* own = hallChannel->GetMyUserRecord();
  if (!room || room->RoomName[0] == '\0' || !own) return;
  static const char kProduct[] = "Quorvex";
  char title[256];
  // The room name and the 1-based table number appear only when seated at a table in a room whose
  // PlainTitle is 0. Otherwise the short title is set, and the full one can still be tried later.
  if (own->Table != HallChannel::kNoTable && room->PlainTitle == 0) {
    std::snprintf(title, sizeof title, "%s ［ %s - 第 %d 桌 ］", kProduct, room->RoomName, own->Table + 1);
    g_fullTitleSet = true;
  } else {
    std::snprintf(title, sizeof title, "%s", kProduct);
  }
  engine->System_SetState(HGE_TITLE, title);
}

bool GameRoom::IsOwnChairInTopRow() {
  if (!hallChannel || hallChannel->IsLookon()) return false;
  const UserRecord* own = hallChannel->GetMyUserRecord();
  // Chairs 0–2 form the top row.
  return own != nullptr && own->Chair < 3;
}

void GameRoom::SendPing() {
  // The ping time is recorded even when nothing is sent.
  lastPingTime = timeGetTime();
  if (!startClock) return;
  const UserRecord* own = SendingUser();
  // Only an own user with a valid chair sends; Tick carries the local tick count.
  if (!own || own->Chair >= gamecmd::kSeatCount) return;
  gamecmd::PingCommand command{};
  command.Chair = own->Chair;
  command.Tick = GetTickCount();
  SendGameData(gamecmd::kSubPing, &command, sizeof command);
}

void GameRoom::StopPathWorkerIf(bool stop) {
  if (stop) StopPathWorker();
}
