// The server's answers to the own requests and its notes about the table: game-master readings, busy
// seats, the cannon level, lock mode and the treasure wheel.

#include <algorithm>
#include <iterator>
#include <string>

#include "game/room/game_record_checks.h"
#include "game/room/game_room.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "game/targets/target_manager.h"
#include "panels/treasure_wheel_list.h"
#include "platform/engine/reefcore.h"

using namespace gamecmd;

namespace {

// Selects the text ShowAdminReading builds; any other value leaves the shown reading unchanged.
enum AdminReading : uint8_t { kStock = 0, kStockReset = 1, kStockWithUnit = 2, kRake = 3, kLists = 4 };

// Result words of the cannon level answer.
constexpr int32_t kLevelApplied = 0;
// Two result words count as refusals and raise the tip; any other non-zero result is neither
// applied nor flagged.
constexpr int32_t kLevelRefused = 1;
constexpr int32_t kLevelRefusedToo = 4;

// A number's decimal digits as UTF-16.
std::u16string Digits(int64_t value) {
  // Each ASCII character from std::to_string widens to a char16_t, so a negative value keeps its
  // minus sign.
  const std::string digits = std::to_string(value);
  return std::u16string(digits.begin(), digits.end());
}

}  // namespace

const UserRecord* GameRoom::OwnRecordAt(uint16_t chair) {
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  // Gives null without a channel, without an own record, or for another chair, so callers use it
  // as the test for the own seat.
  return own != nullptr && own->Chair == chair ? own : nullptr;
}

bool GameRoom::OnAdminReply(const void* data, uint16_t size) {
  AdminReply r;
  if (!ReadRecord(data, size, &r)) return false;
  // A reply that reads cleanly but arrives without admin rights is refused, just like a malformed
  // one.
  if (!HasAdminRights()) return false;
  ShowAdminReading(r);
  return true;
}

void GameRoom::ShowAdminReading(const AdminReply& r) {
  std::u16string text;
  switch (r.Type) {
    case kStock:
      text = u"当前总库存:" + Digits(r.TotalStock) + u" (官方库存:" + Digits(r.OfficialStock) + u") ";
      break;
    case kStockReset:
      text = u"操作成功(当前总库存:" + Digits(r.TotalStock) + u" (官方库存:" + Digits(r.OfficialStock) + u"))";
      break;
    case kStockWithUnit:
      text = u"当前总库存:" + Digits(r.TotalStock) + u" (官方库存:" + Digits(r.OfficialStock) + u") 库存增加单位:" +
             Digits(r.IncrementUnit);
      break;
    case kRake: text = u"当前抽水:" + Digits(r.TotalStock); break;
    case kLists:
      // The lists go only to the log, with zero slots skipped; the screen gets a fixed
      // confirmation instead.
      engine->System_Log("%s", "--------------黑白名单--------------");
      for (int i = 0; i < kAdminListSlots; ++i) {
        const uint32_t id = r.BlackList[i];
        if (id != 0) engine->System_Log("黑(GameID):%u", id);
      }
      for (int i = 0; i < kAdminListSlots; ++i) {
        const uint32_t id = r.WhiteList[i];
        if (id != 0) engine->System_Log("白(GameID):%u", id);
      }
      text = u"黑白名单请求成功!";
      break;
    default: return;
  }
  // The text is cut to one below the field's capacity so the NUL always fits; a longer text is
  // truncated, not refused.
  const size_t n = std::min(text.size(), std::size(adminReadingText) - 1);
  text.copy(adminReadingText, n);
  adminReadingText[n] = u'\0';
}

bool GameRoom::OnSeatBusy(const void* data, uint16_t size) {
  SeatBusyRecord r;
  if (!ReadRecord(data, size, &r)) return false;
  uint16_t view;
  if (!ViewSeatOf(r.Chair, &view) || !cannonPanel) return true;
  cannonPanel->busy[view] = r.Busy;
  // Only the own seat turning busy shakes the screen; clearing it, or another seat's flag, does
  // not.
  if (r.Chair == hallChannel->GetMyChair() && r.Busy != 0) StartShake();
  return true;
}

bool GameRoom::OnCannonLevelResult(const void* data, uint16_t size) {
  CannonLevelResult r;
  if (!ReadRecord(data, size, &r)) return false;
  if (!OwnRecordAt(r.Chair)) return true;
  // The tip is raised before the applied check, so a refused answer returns with the tip set and
  // the level unchanged.
  if (r.Result == kLevelRefused || r.Result == kLevelRefusedToo) cannonLevelRefusedTip = true;
  if (r.Result != kLevelApplied) return true;
  cannonLevelRefusedTip = false;
  // An applied level outside 1 to 3 clears the tip but changes neither the level nor the barrels.
  if (r.Level < 1 || r.Level > 3) return true;
  cannonLevel = r.Level;
  uint16_t view;
  if (cannonPanel && ViewSeatOf(r.Chair, &view)) cannonPanel->SetBarrels(view, cannonLevel);
  return true;
}

bool GameRoom::OnLockResult(const void* data, uint16_t size) {
  LockResult r;
  if (!ReadRecord(data, size, &r)) return false;
  uint16_t view;
  if (!OwnRecordAt(r.Chair) || !ViewSeatOf(r.Chair, &view)) return true;
  // A granted unlock clears the shown lock, and a refused unlock changes nothing. A granted lock
  // picks a first target and turns lock mode on; a refused lock turns it off and raises the tip.
  if (r.Unlock != 0) {
    if (r.Granted != 0 && lockDisplay) lockDisplay->ClearLock(view);
  } else if (r.Granted != 0) {
    LockNextTarget(view);
    lockModeOn = true;
  } else {
    lockModeOn = false;
    lockRefusedTip = true;
  }
  return true;
}

void GameRoom::LockNextTarget(uint16_t seat) {
  if (!lockDisplay || !targetManager || seat >= kSeatCount) return;
  int32_t kind = kNoKind;
  const uint32_t current = static_cast<uint32_t>(lockDisplay->lockId[seat]);
  // The next target is chosen from the seat's current lock id and kind, and both are then replaced
  // by the result.
  const uint32_t next = targetManager->NextLockTarget(&kind, current, lockDisplay->lockKind[seat]);
  lockDisplay->lockId[seat] = static_cast<int32_t>(next);
  lockDisplay->lockKind[seat] = kind;
}

bool GameRoom::OnWheelStart(const void* data, uint16_t size) {
  WheelStart r;
  if (!ReadRecord(data, size, &r)) return false;
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  if (own == nullptr) return true;
  // The running flag needs both chair and user id to match the own record, yet every chair's start
  // is added to the wheel list.
  if (r.Chair == own->Chair && r.UserId == own->UserId) wheelRunning = true;
  if (treasureWheels) treasureWheels->Add(r.Chair, r.AwardIndex);
  return true;
}
