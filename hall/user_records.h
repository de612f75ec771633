#pragma once
// The hall's configuration and user records (wire forms) and what the channel keeps of them in memory
// (RoomInfo, UserRecord).

#include <cstddef>
#include <cstdint>

#include "hall/ipc_records.h"

#pragma pack(push, 1)

// Payload of IpcConfig (2/1); longer payloads are accepted, the rest is not read.
struct HallConfigRecord {
  uint32_t UserId;       // own user id
  uint16_t Table;        // own table
  uint16_t Chair;        // own chair, server numbering
  uint16_t Room8;
  uint16_t Room10;
  uint16_t Room12;
  uint16_t ChairCount;
  uint8_t PlainTitle;
  uint8_t Unread17[3];
  uint32_t Room20;
  char Name24[32];
  char RoomName[32];
};
static_assert(sizeof(HallConfigRecord) == 88, "HallConfigRecord is 88 bytes");
static_assert(offsetof(HallConfigRecord, ChairCount) == 14 && offsetof(HallConfigRecord, PlainTitle) == 16 &&
              offsetof(HallConfigRecord, Room20) == 20 && offsetof(HallConfigRecord, Name24) == 24 &&
              offsetof(HallConfigRecord, RoomName) == 56, "HallConfigRecord layout");

// Fixed part of the payload of IpcUserEnter (3/1); a UserDescriptor list follows it.
struct UserEnterRecord {
  uint16_t Kept0;
  uint16_t Unread2;
  uint32_t UserId;
  uint32_t Kept8;
  uint32_t Kept12;
  uint32_t Rights;
  uint32_t Kept20;       // also written by IpcUserScore
  uint32_t Kept24;
  uint8_t Kept28;
  uint8_t MemberOrder;
  uint8_t Kept30;
  uint8_t Unread31;
  uint16_t Table;
  uint16_t Chair;
  uint8_t Status;        // UserStatus
  uint8_t Unread37[3];
  uint32_t ScoreBlock[8];  // word 0 is the user's coins
  uint32_t Unread72;
  uint32_t Kept76;
  uint8_t Kept80[64];
  uint32_t Unread144;
};
static_assert(sizeof(UserEnterRecord) == 148, "UserEnterRecord is 148 bytes");
static_assert(offsetof(UserEnterRecord, UserId) == 4 && offsetof(UserEnterRecord, Rights) == 16 &&
              offsetof(UserEnterRecord, Kept20) == 20 && offsetof(UserEnterRecord, Kept28) == 28 &&
              offsetof(UserEnterRecord, MemberOrder) == 29 && offsetof(UserEnterRecord, Table) == 32 &&
              offsetof(UserEnterRecord, Chair) == 34 && offsetof(UserEnterRecord, Status) == 36 &&
              offsetof(UserEnterRecord, ScoreBlock) == 40 && offsetof(UserEnterRecord, Kept76) == 76 &&
              offsetof(UserEnterRecord, Kept80) == 80 && offsetof(UserEnterRecord, Unread144) == 144,
              "UserEnterRecord layout");

// Head of one element of the descriptor list behind a UserEnterRecord; DataSize bytes of data follow.
struct UserDescriptor {
  uint16_t DataSize;
  uint16_t Type;         // 0 ends the list
};
static_assert(sizeof(UserDescriptor) == 4, "UserDescriptor is 4 bytes");

// Payload of IpcUserStatus (3/2).
struct UserStatusRecord {
  uint32_t UserId;
  uint16_t Unused4;
  uint8_t Status;        // UserStatus
  uint8_t Unread7;
};
static_assert(sizeof(UserStatusRecord) == 8 && offsetof(UserStatusRecord, Status) == 6,
              "UserStatusRecord layout");

// Payload of IpcUserScore (3/3). The score block has the wire order of UserEnterRecord's.
struct UserScoreRecord {
  uint32_t Kept20;       // stored where the enter record's offset 20 went
  uint32_t UserId;
  uint32_t ScoreBlock[8];
  uint32_t Unread40;
};
static_assert(sizeof(UserScoreRecord) == 44 && offsetof(UserScoreRecord, UserId) == 4 &&
              offsetof(UserScoreRecord, ScoreBlock) == 8, "UserScoreRecord layout");

// Payload of IpcMemberOrder (3/7).
struct MemberOrderRecord {
  uint8_t MemberOrder;
  uint8_t Unread1[3];
  uint32_t UserId;
};
static_assert(sizeof(MemberOrderRecord) == 8 && offsetof(MemberOrderRecord, UserId) == 4,
              "MemberOrderRecord layout");

#pragma pack(pop)

// Descriptor types taken from the list; every other type is skipped.
constexpr uint16_t UserDescriptorNickName = 3;
constexpr uint16_t UserDescriptorText9 = 9;
constexpr uint16_t UserDescriptorText301 = 301;
constexpr uint16_t UserDescriptorByte304 = 304;
constexpr size_t kUserTextSize = 32;

// UserStatus: below UserStatusSitting the user has left the table.
enum UserStatus : uint8_t {
  UserStatusSitting = 2,
  UserStatusLookingOn = 4,
  UserStatusPlaying = 5,
};
inline bool UserHasLeft(uint8_t status) { return status < UserStatusSitting; }

// Game-master rights: any of these bits in UserRecord::Rights.
constexpr uint32_t kGameMasterRights = 0x1114000;

// The room configuration as the channel keeps it; zero until IpcConfig arrives.
struct RoomInfo {
  uint16_t Room8;
  uint16_t Room10;
  uint16_t Room12;
  uint16_t ChairCount;   // bounds every chair and view seat
  uint32_t Room20;
  uint8_t PlainTitle;
  char Name24[32];       // at most 31 characters, terminated
  char RoomName[32];     // at most 31 characters, terminated
};

// One user at the table, made from a UserEnterRecord. Texts hold at most 32 bytes of the hall's text and
// are always terminated.
struct UserRecord {
  uint16_t Kept0;
  uint32_t Kept76;
  uint32_t UserId;
  uint32_t Kept12;
  uint32_t Kept8;
  uint32_t Rights;
  uint32_t Kept20;
  uint32_t Kept24;
  char NickName[kUserTextSize + 1];   // descriptor 3
  char Text301[kUserTextSize + 1];    // descriptor 301
  char Text9[kUserTextSize + 1];      // descriptor 9
  uint8_t Kept28;
  uint8_t MemberOrder;
  uint8_t Kept30;
  // The score block: wire words 2, 1, 0, 3, 4, 5, 6, 7.
  uint32_t ScoreWord2;
  uint32_t ScoreWord1;
  uint32_t Coins;                     // wire word 0; read as a signed value
  uint32_t ScoreWords3To7[5];
  uint16_t Table;
  uint16_t Chair;
  uint8_t Status;                     // UserStatus
  uint8_t Byte304;                    // descriptor 304
  uint8_t Kept80[64];
};

// Stores the eight wire score words in the record's order.
void StoreScoreBlock(UserRecord* record, const uint32_t wireWords[8]);

// Builds a zero-filled UserRecord from an IpcUserEnter payload of at least sizeof(UserEnterRecord) bytes and
// the descriptor list behind it.
void BuildUserRecord(const uint8_t* payload, size_t size, UserRecord* record);

// Fills the channel's RoomInfo from an IpcConfig payload of at least sizeof(HallConfigRecord) bytes.
void CopyRoomInfo(const HallConfigRecord& config, RoomInfo* info);
