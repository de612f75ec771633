/*
 * Implements the room's game clock, the hall-sink callbacks that close the game or do nothing, the
 * holding of game commands while modal boxes are open, and the guarded senders and seat readers.
 * Holds nest through holdDepth_. Commands taken during a hold are copied into heldCommands_ and
 * passed to HandleGameMessage in arrival order once the last hold ends. Every sender and reader
 * first checks for a channel, and the senders also refuse while the own user looks on.
 */
#include "game/room/game_room.h"

#include <cstring>

#include "platform/win/win_time.h"

int64_t ElapsedMs(const uint32_t* startClock) {
  const int64_t now = WinClock();
  // Without a start cell the raw clock is returned. For example, a clock of 5000 with a cell of
  // 3000 gives 2000.
  return startClock ? now - static_cast<int64_t>(*startClock) : now;
}

int64_t GameRoom::GameClockMs() const { return ElapsedMs(startClock.get()); }

// ---- HallChannelSink ----

void GameRoom::OnOwnUserGone() { CloseGame(); }

void GameRoom::OnMemberOrder(UserRecord*, uint16_t, uint32_t) {}
void GameRoom::OnUserStatus(UserRecord*, uint16_t, uint32_t) {}
void GameRoom::OnUserScore(UserRecord*, uint16_t, uint32_t) {}

// ---- Holding hall messages during a modal box ----

GameRoom::HallMessageHold::HallMessageHold(GameRoom* room) : room_(room) { ++room_->holdDepth_; }

GameRoom::HallMessageHold::~HallMessageHold() {
  // Only the end of the outermost hold releases the commands; inner holds just count down.
  if (--room_->holdDepth_ == 0) room_->ReleaseHeldMessages();
}

void GameRoom::HoldGameMessage(uint16_t main, uint16_t sub, const void* data, uint16_t size) {
  HeldCommand held{main, sub, {}};
  // A record with no bytes is kept as an empty vector and replayed with a null pointer.
  if (data != nullptr && size > 0) {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    held.record.assign(bytes, bytes + size);
  }
  heldCommands_.push_back(std::move(held));
}

void GameRoom::ReleaseHeldMessages() {
  // holdDepth_ is checked again on each pass, so a handler that opens a new hold stops the replay
  // and leaves the rest queued in order.
  while (holdDepth_ == 0 && !heldCommands_.empty()) {
    HeldCommand held = std::move(heldCommands_.front());
    heldCommands_.pop_front();
    // The record was copied from a uint16_t size, so its length fits back into one.
    const uint16_t size = static_cast<uint16_t>(held.record.size());
    HandleGameMessage(held.main, held.sub, size ? held.record.data() : nullptr, size);
  }
}

// ---- Sending ----

bool GameRoom::SendGameCommand(uint16_t sub) {
  if (!hallChannel || hallChannel->IsLookon()) return false;
  return hallChannel->SendSocketCommand(gamecmd::kMainGame, sub);
}

bool GameRoom::SendGameData(uint16_t sub, const void* data, uint16_t size) {
  if (!hallChannel || hallChannel->IsLookon()) return false;
  return hallChannel->SendSocketData(gamecmd::kMainGame, sub, data, size);
}

UserRecord* GameRoom::SendingUser() {
  if (!hallChannel || hallChannel->IsLookon()) return nullptr;
  return hallChannel->GetMyUserRecord();
}

bool GameRoom::ViewSeatOf(uint16_t chair, uint16_t* view) {
  if (!hallChannel) return false;
  *view = hallChannel->SwitchViewChair(chair);
  // *view is written even when it lies outside 0 to kSeatCount-1 and false is returned.
  return *view < gamecmd::kSeatCount;
}

bool GameRoom::HasAdminRights() {
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  return own != nullptr && (own->Rights & gamecmd::kAdminRightsMask) != 0;
}

// Without seat readings, every seat reads a score of 0 and not busy.
int64_t GameRoom::SeatScore(uint16_t view) const { return seatReadings ? seatReadings->GetScore(view) : 0; }

bool GameRoom::SeatBusy(uint16_t view) const { return seatReadings ? seatReadings->IsBusy(view) : false; }
