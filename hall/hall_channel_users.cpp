// Room configuration, the table of users and the view-seat rule.

#include <algorithm>
#include <cstring>

#include "hall/hall_channel.h"

// Maps a server chair to a view seat, with the own chair at seat 0. With 4 chairs and own chair 1,
// chair 3 gives (4 − 1 + 3) % 4 = 2.
uint16_t HallChannel::SwitchViewChair(uint16_t chair) {
  const uint16_t count = roomInfo_.ChairCount;
  // A chair the table does not have names no seat.
  if (ownChair_ == kNoChair || count == 0 || chair >= count) return 0xFFFF;
  uint16_t d = static_cast<uint16_t>(count - ownChair_ + chair);
  if (count == 6) {
    // Turn the table by half a turn when the own chair is in the top row, so that it lands in the bottom row.
    switch (ownChair_) {
      // The own chair lands in seats 3 to 5. Own chair 0 gives (6 − 0 + 0 + 3) % 6 = 3, and own
      // chair 4 gives (6 + 4) % 6 = 4.
      case 0: case 3: d = static_cast<uint16_t>(d + 3); break;
      case 1: case 4: d = static_cast<uint16_t>(d + 4); break;
      case 2: case 5: d = static_cast<uint16_t>(d + 5); break;
      default: break;
    }
  }
  return static_cast<uint16_t>(d % count);
}

UserRecord* HallChannel::GetUserAtViewChair(uint16_t viewSeat) {
  // A seat must lie within both the table's 100 slots and the room's chair count.
  if (viewSeat >= kUserTableSize || viewSeat >= roomInfo_.ChairCount) return nullptr;
  return userTable_[viewSeat];
}

void HallChannel::OnConfigMessage(const IpcHeader* header, const uint8_t* payload, uint16_t size) {
  if (header->Sub != IpcConfig || size < sizeof(HallConfigRecord)) return;
  HallConfigRecord config;
  std::memcpy(&config, payload, sizeof config);
  // IpcConfig sets the own user, table and chair. Users who enter before it arrives are dropped by
  // AddUser.
  ownUserId_ = config.UserId;
  ownTable_ = config.Table;
  ownChair_ = config.Chair;
  CopyRoomInfo(config, &roomInfo_);
}

void HallChannel::OnUserMessage(const IpcHeader* header, const uint8_t* payload, uint16_t size) {
  switch (header->Sub) {
    case IpcUserEnter: {
      if (size < sizeof(UserEnterRecord)) return;
      std::unique_ptr<UserRecord> user(new UserRecord);
      BuildUserRecord(payload, size, user.get());
      AddUser(std::move(user));
      return;
    }
    case IpcUserStatus: {
      if (size < sizeof(UserStatusRecord)) return;
      UserStatusRecord record;
      std::memcpy(&record, payload, sizeof record);
      // A status below sitting means the user left the table. The own user's leaving is handled
      // apart from anyone else's.
      if (!UserHasLeft(record.Status)) {
        SetUserStatus(record.UserId, record.Status);
      } else if (record.UserId == ownUserId_) {
        OnOwnUserLeft();
      } else {
        RemoveUser(record.UserId);
      }
      return;
    }
    case IpcUserScore: {
      if (size < sizeof(UserScoreRecord)) return;
      UserScoreRecord record;
      std::memcpy(&record, payload, sizeof record);
      UserRecord* user = FindUserById(record.UserId);
      if (!user) return;
      user->Kept20 = record.Kept20;
      SetUserScore(user, record.ScoreBlock);
      return;
    }
    case IpcGameStart: SetTableStatus(UserStatusPlaying); return;
    case IpcGameEnd: SetTableStatus(UserStatusSitting); return;
    case IpcMemberOrder: {
      if (size < sizeof(MemberOrderRecord)) return;
      MemberOrderRecord record;
      std::memcpy(&record, payload, sizeof record);
      UserRecord* user = FindUserById(record.UserId);
      if (!user) return;
      user->MemberOrder = record.MemberOrder;
      sink_->OnMemberOrder(user, user->Chair, 0);
      return;
    }
    default: return;   // sub 6 and unknown subs: nothing
  }
}

UserRecord* HallChannel::FindUserById(uint32_t userId) {
  // Only the table is searched, so a looker-on, who is never placed in it, is not found here.
  for (UserRecord* user : userTable_) {
    if (user && user->UserId == userId) return user;
  }
  return nullptr;
}

void HallChannel::AddUser(std::unique_ptr<UserRecord> user) {
  // A user with no table, or with a chair outside the room, is not kept.
  if (user->Table == kNoTable || user->Chair >= roomInfo_.ChairCount) return;
  const uint16_t viewSeat = SwitchViewChair(user->Chair);
  if (viewSeat >= kUserTableSize || viewSeat >= roomInfo_.ChairCount) return;

  UserRecord* added = user.get();
  // users_ takes ownership before the table is touched, so every pointer stored below has an
  // owner.
  users_.push_back(std::move(user));
  const bool looksOn = added->Status == UserStatusLookingOn;
  if (!looksOn) {
    // A seated user replaces whoever occupies that view seat. The old record is freed unless it is
    // still the own record.
    UserRecord* replaced = userTable_[viewSeat];
    userTable_[viewSeat] = added;
    if (replaced) ReleaseIfUnheld(replaced);
  }
  // The own user's entry also updates the own table and chair, from which later view seats are
  // computed.
  if (added->UserId == ownUserId_) {
    UserRecord* previous = myUser_;
    lookon_ = looksOn;
    myUser_ = added;
    ownTable_ = added->Table;
    ownChair_ = added->Chair;
    if (previous && previous != added) ReleaseIfUnheld(previous);
  }
  const uint16_t chair = added->Chair;
  // The user passed is the table's record at that seat. For a looker-on, that is the user seated
  // there, or null.
  sink_->OnUserEnter(userTable_[viewSeat], chair, 0);
  // A looker-on other than the own user is not kept.
  ReleaseIfUnheld(added);
}

void HallChannel::RemoveUser(uint32_t userId) {
  UserRecord* user = FindUserById(userId);
  if (!user) return;
  // The sink is told while the record still exists.
  sink_->OnUserLeave(user, user->Chair, 0);
  // Every slot holding the record is cleared before the record can be freed.
  std::replace(std::begin(userTable_), std::end(userTable_), user, static_cast<UserRecord*>(nullptr));
  ReleaseIfUnheld(user);
}

void HallChannel::SetUserStatus(uint32_t userId, uint8_t status) {
  UserRecord* user = FindUserById(userId);
  if (!user) return;
  user->Status = status;
  sink_->OnUserStatus(user, user->Chair, status == UserStatusLookingOn ? 1 : 0);
}

void HallChannel::SetUserScore(UserRecord* user, const uint32_t wireWords[8]) {
  StoreScoreBlock(user, wireWords);
  sink_->OnUserScore(user, user->Chair, 0);
}

void HallChannel::OnOwnUserLeft() {
  UserRecord* previous = myUser_;
  // The own user becomes a looker-on with no chair. SwitchViewChair then returns 0xFFFF until the
  // own chair is set again.
  lookon_ = true;
  gameStatus_ = 1;
  myUser_ = nullptr;
  ownTable_ = kNoTable;
  ownChair_ = kNoChair;
  if (previous) ReleaseIfUnheld(previous);
  sink_->OnOwnUserGone();
}

void HallChannel::SetTableStatus(uint8_t status) {
  // Only seats within both the chair count and the 100 slots are visited.
  const uint16_t seats = std::min<uint16_t>(roomInfo_.ChairCount, kUserTableSize);
  for (uint16_t seat = 0; seat < seats; ++seat) {
    UserRecord* user = userTable_[seat];
    // sink_ is checked again for each seat, because a sink call may shut the channel down.
    if (!user || !sink_) continue;
    user->Status = status;
    sink_->OnUserStatus(user, user->Chair, 0);
  }
}

bool HallChannel::IsHeld(const UserRecord* user) const {
  return user == myUser_ || std::find(std::begin(userTable_), std::end(userTable_), user) != std::end(userTable_);
}

void HallChannel::ReleaseIfUnheld(UserRecord* user) {
  // A record is freed only when neither myUser_ nor any of the 100 slots points at it.
  if (IsHeld(user)) return;
  users_.erase(std::remove_if(users_.begin(), users_.end(),
                              [user](const std::unique_ptr<UserRecord>& owned) { return owned.get() == user; }),
               users_.end());
}

void HallChannel::FreeUsers() {
  // The pointers are cleared before the records are freed, so none is left pointing at freed
  // memory.
  std::fill(std::begin(userTable_), std::end(userTable_), nullptr);
  myUser_ = nullptr;
  users_.clear();
}
