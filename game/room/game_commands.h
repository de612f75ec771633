/*
 * Defines the command numbers and packed record layouts for the game commands that pass between
 * client and game server by way of the hall, in both directions. In group 100 the client sends
 * 1-17, 125 and 126, and the server sends 100-130. Number 125 is the same chat record both ways,
 * while 126 names a different command on each side. Group 101 reuses the hall channel's frame
 * numbers and adds the two match-state records. Every struct sits inside pack(1), so each field
 * lies at its wire offset, and the static_asserts at the end pin the sizes and offsets that the
 * checks in game_record_checks.cpp rely on.
 */
#pragma once
// The game commands exchanged with the game server through the hall: command numbers and every record,
// in both directions. Records are packed little-endian and travel exactly as laid out here; a record is
// read by copying the received bytes into its struct after the size has been checked.

#include <cstddef>
#include <cstdint>

#include "hall/frame_records.h"

// Records are filled by copying raw received bytes, so the in-memory byte order must match the
// little-endian wire order; a big-endian build stops here instead of misreading every multi-byte
// field.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "game records are little-endian in memory");

namespace gamecmd {

// Command groups (GameCommand main).
constexpr uint16_t kMainGame = kCmdMainGame;
// The frame and hall-notice groups take their numbers from hall/frame_records.h, so both users of
// the channel share one definition.
constexpr uint16_t kMainFrame = kCmdMainFrame;
constexpr uint16_t kMainHallNotice = kCmdMainHall;

// Group 100, client to server.
constexpr uint16_t kSubExchange = 1;
constexpr uint16_t kSubFire = 2;
constexpr uint16_t kSubHit = 3;
constexpr uint16_t kSubSpecialKillRequest = 4;
constexpr uint16_t kSubNumberTargetHit = 5;
constexpr uint16_t kSubAdmin = 6;
constexpr uint16_t kSubListAdmin = 7;
// Number 8 is not assigned on the client side.
constexpr uint16_t kSubPenguinSetting = 9;
constexpr uint16_t kSubShotBetReport = 10;
constexpr uint16_t kSubConfigUpdate = 11;
constexpr uint16_t kSubPing = 12;
constexpr uint16_t kSubNoTarget = 13;
constexpr uint16_t kSubCannonLevel = 14;
constexpr uint16_t kSubLock = 15;
constexpr uint16_t kSubBet = 16;
constexpr uint16_t kSubWheelResult = 17;
// 125 also falls inside the server-to-client range 100-130, which is why the size table in
// game_record_checks.cpp lists it with the ChatMessage size.
constexpr uint16_t kSubChat = 125;  // both directions
// Shares 126 with kSubRefused126; which one applies depends only on the direction of the command.
constexpr uint16_t kSubContinueChallenge = 126;

// Group 100, server to client.
constexpr uint16_t kSubFirstServer = 100;
// kSubFirstServer and kSubLastServer bound the server-to-client numbers inclusively, so a reply
// numbered above 130 also needs kSubLastServer moved.
constexpr uint16_t kSubRoomConfig = 100;
constexpr uint16_t kSubTargetSpawn = 101;
constexpr uint16_t kSubExchangeResult = 102;
constexpr uint16_t kSubShotRecord = 103;
constexpr uint16_t kSubCatchResult = 104;
constexpr uint16_t kSubEnergyCannonEnd = 105;
constexpr uint16_t kSubUnfreeze = 106;
constexpr uint16_t kSubSpecialKillStart = 107;
constexpr uint16_t kSubSpecialKillResult = 108;
constexpr uint16_t kSubNumberTargetUpdate = 109;
constexpr uint16_t kSubFormation = 110;
constexpr uint16_t kSubAdminReply = 111;
constexpr uint16_t kSubTide = 112;
constexpr uint16_t kSubConfigUpdated = 113;
constexpr uint16_t kSubMissionRecord = 114;
constexpr uint16_t kSubMissionReset = 115;
constexpr uint16_t kSubMissionFinished = 116;
constexpr uint16_t kSubMissionProgress = 117;
constexpr uint16_t kSubSeatBusy = 118;
constexpr uint16_t kSubForceLeave = 119;
constexpr uint16_t kSubMissionTime = 120;
constexpr uint16_t kSubRankList = 121;
// A 92-byte record with no named fields; the checks require its exact size and nothing else.
constexpr uint16_t kSubIgnored122 = 122;
constexpr uint16_t kSubKindFormation = 123;
constexpr uint16_t kSubPingReply = 124;
constexpr uint16_t kSubRefused126 = 126;
constexpr uint16_t kSubCannonLevelResult = 127;
constexpr uint16_t kSubLockResult = 128;
constexpr uint16_t kSubWheelEnd = 129;
constexpr uint16_t kSubWheelStart = 130;
constexpr uint16_t kSubLastServer = 130;

// Group 101 (the channel's numbers, hall/frame_records.h) and the match state records.
constexpr uint16_t kSubGameOptionCommand = kFrameGameOption;  // client to server
constexpr uint16_t kSubFrameData = kFrameData;                // client to server
constexpr uint16_t kSubFrameChat = kFrameChat;                // client to server
constexpr uint16_t kSubGameOption = kFrameOption;
constexpr uint16_t kSubScene = kFrameScene;
constexpr uint16_t kSubSystemMessage = kFrameSystemMessage;
constexpr uint16_t kSubSystemText = kFrameSystemText;
// These two numbers are the game's own, not the channel's, though they travel in group 101.
constexpr uint16_t kSubMatchStateShort = 556;
constexpr uint16_t kSubMatchStateFull = 557;

// Group 102.
constexpr uint16_t kSubHallNotice = kHallNotice;

// Table sizes that records index.
constexpr int kSeatCount = 6;
// RoomConfig carries one entry per kind in each of its five kind tables, so 72 sets their length.
constexpr int kKindCount = 72;       // kinds 0-71
// One past the last kind, so KindInTable rejects it like any other out-of-range kind.
constexpr int32_t kNoKind = 72;      // stands for no kind
constexpr int kCannonTypeCount = 8;  // cannon types 0-7
// Not below kSeatCount, so a record naming it fails every seat check.
constexpr uint16_t kNoChair = 0xFFFF;
constexpr int kSpawnPointCount = 5;
// SpecialKillRequest and SpecialKillResult always carry all 300 id slots (1200 bytes), whatever
// their Count; the result check rejects a Count above 300.
constexpr int kSpecialKillIds = 300;
// FormationRecord always holds 500 kinds and 500 ids; only formation type 6 may use a Count that
// is not a fixed table value, and never more than 500.
constexpr int kFormationMembers = 500;
constexpr int kKindFormationMembers = 120;
constexpr int kRankRows = 10;
// Each of AdminReply's white and black lists has this many 4-byte slots.
constexpr int kAdminListSlots = 100;
constexpr int kChatTextBytes = 1024;
constexpr uint32_t kAdminRightsMask = 0x1114000;
constexpr int kBigStepScore = 30000;

#pragma pack(push, 1)

// ---- Group 100, client to server ----

struct ExchangeCommand {  // 100/1
  uint8_t Buy;
  uint8_t BigStep;
  uint8_t ToMax;
};

// Six 4-byte fields laid back to back, 24 bytes with no gaps.
struct FireCommand {  // 100/2
  int32_t CannonType;
  float Angle;
  int32_t Bet;
  int32_t Barrels;
  int32_t LockTargetId;
  int32_t BulletNo;
};

// The 2-byte Chair moves every later field off 4-byte alignment (TargetId at 2, Kind71Count at
// 34), which pack(1) keeps; the record is 38 bytes.
struct HitCommand {  // 100/3
  uint16_t Chair;
  uint32_t TargetId;
  uint32_t LockTargetId;
  int32_t CannonType;
  uint32_t BulletNo;
  int32_t Bet;
  int32_t Barrels;
  uint32_t VictimMultiplierSum;
  int32_t Region;
  uint32_t Kind71Count;
};

// Fixed size even for short lists: a 12-byte head followed by 300 four-byte ids, 1212 bytes in
// all.
struct SpecialKillRequest {  // 100/4
  uint16_t Chair;
  uint8_t SameKind;
  uint8_t Chain;
  uint32_t TargetId;
  uint32_t Count;
  uint32_t Ids[kSpecialKillIds];
};

struct NumberTargetHit {  // 100/5
  uint32_t TargetId;
};

struct AdminCommand {  // 100/6
  uint8_t Code;  // 0 stock, 1 stock reset, 2 stock with unit, 3 rake, 4 black and white list
};

struct ListAdminCommand {  // 100/7
  uint32_t GameId;
  uint8_t Op;  // 0 black list, 1 white list, 2 remove from both
};

struct PenguinSettingCommand {  // 100/9
  uint32_t GameId;
  uint32_t CaptureCount;
  uint32_t CaptureProbability;  // 0-10000
};

struct ShotBetReport {  // 100/10
  uint16_t ShooterChair;
  uint32_t BulletNo;
  uint32_t Bet;
  uint32_t CannonType;
};

struct PingCommand {  // 100/12
  uint16_t Chair;
  uint32_t Tick;
  uint32_t Zero;
};

struct CannonLevelCommand {  // 100/14
  uint16_t Chair;
  int32_t Level;
};

struct LockCommand {  // 100/15
  uint16_t Chair;
  uint8_t Unlock;
};

struct BetCommand {  // 100/16
  uint16_t Chair;
  int32_t Bet;
};

struct WheelResultCommand {  // 100/17
  uint16_t Chair;
  uint32_t AwardIndex;
};

// The same 1026 bytes travel in both directions; a copy from the server is accepted only when
// Chair is a seat below 6.
struct ChatMessage {  // 100/125, both directions
  uint16_t Chair;
  char Text[kChatTextBytes];  // code page 936, NUL-padded; a full-length text has no terminator
};

// ---- Group 100, server to client ----

struct RoomConfig {  // 100/100
  int32_t ExchangeRatio;
  int32_t ExchangeDivisor;
  int32_t ExchangeStep;
  int32_t MinBet;
  int32_t MaxBet;
  int32_t ConfigA;
  int32_t ConfigB;
  int32_t LiveCapBase;
  int32_t LiveCapPerPlayer;
  int32_t LiveCapRandom;
  int32_t ConfigC;
  // Five per-kind tables of 72 int32 each, 288 bytes apiece: KindMultiplier starts at 44, so
  // KindSpeed is at 44 + 288 = 332, and KindParam ends at 1484, where the two 8-entry bullet
  // tables begin.
  int32_t KindMultiplier[kKindCount];
  int32_t KindSpeed[kKindCount];
  int32_t KindBoxWidth[kKindCount];
  int32_t KindBoxHeight[kKindCount];
  int32_t KindParam[kKindCount];
  int32_t BulletSpeed[kCannonTypeCount];
  int32_t BulletParam[kCannonTypeCount];
  // Ten 64-byte labels, 640 bytes from 1548 to 2188; ReadFixedText copies one out with a
  // terminator even when all 64 bytes are used.
  char RankLabels[kRankRows][64];
  int32_t OwnRank;
  // The 8-byte fields here sit at 2192 and 2200 inside a packed struct, so read them by value
  // rather than through pointers to the members.
  int64_t OwnRankScore;
  int64_t OwnRankExtra;
  int32_t RoomType;
  int32_t DefaultBet;
  // These single bytes at 2216 and 2217 shift the last two uint32 fields to 2218 and 2222, which
  // ends the record at 2226.
  uint8_t BetLocked;
  uint8_t RankBoardEnabled;
  uint32_t BetLimitTipValue;
  uint32_t FireWhenLagging;
};

// A 100/101 payload is a whole number of these 64-byte records: 192 bytes is three records, 0
// bytes is an empty batch, and 100 bytes is refused.
struct TargetSpawnRecord {  // 100/101, n of them back to back
  // Room for five x,y pairs; the check clamps PointCount to 0-5 and tests only that many pairs for
  // finiteness.
  float Points[kSpawnPointCount][2];
  int32_t PointCount;
  int32_t Kind;
  uint32_t TargetId;
  int32_t Multiplier;
  int32_t PathType;
  int32_t GroupId;
};

// Chair takes 2 bytes, so the two int64 values land at 2 and 10, for 18 bytes in all.
struct ExchangeResult {  // 100/102
  uint16_t Chair;
  int64_t ScoreDelta;
  int64_t Base;
};

// Chair and ReporterChair are separate seat numbers; only Chair is checked against the seats.
struct ShotRecord {  // 100/103
  int32_t CannonType;
  uint32_t BulletNo;
  uint16_t Chair;
  uint16_t ReporterChair;
  float Angle;
  int32_t Bet;
  int32_t Barrels;
  int32_t LockTargetId;
  int64_t ScorePerBarrel;
};

// 19 bytes: the one-byte EnergyCannon flag at 10 leaves Score at offset 11.
struct CatchResult {  // 100/104
  uint16_t Chair;
  uint32_t TargetId;
  int32_t Kind;
  uint8_t EnergyCannon;
  int64_t Score;
};

struct EnergyCannonEnd {  // 100/105
  uint16_t Chair;
};

struct SpecialKillStart {  // 100/107
  uint16_t Chair;
  uint32_t TargetId;
  int32_t Region;
};

// An 18-byte head followed by the same 300-slot id array as the request, 1218 bytes; a Count above
// 300 makes the record unusable.
struct SpecialKillResult {  // 100/108
  uint16_t Chair;
  uint32_t TargetId;
  int64_t Score;
  uint32_t Count;
  uint32_t Ids[kSpecialKillIds];
};

struct NumberTargetUpdate {  // 100/109
  uint16_t Chair;
  uint32_t TargetId;
  uint32_t Multiplier;
};

// Types 0-5 must carry exactly their table count (type 3 with Count 40, for example) before any
// Kinds are checked, and type 6 takes any Count from 0 to 500. Kinds and Ids are parallel
// 2000-byte arrays.
struct FormationRecord {  // 100/110
  int32_t Type;
  int32_t Count;
  int32_t Kinds[kFormationMembers];
  int32_t Ids[kFormationMembers];
  int32_t Speed;
  int32_t Spacing;
};

// The one-byte Type puts the three stock values at 1, 9 and 17 and the two 100-slot id lists at 25
// and 425, for 825 bytes.
struct AdminReply {  // 100/111
  uint8_t Type;
  int64_t TotalStock;
  int64_t IncrementUnit;
  int64_t OfficialStock;
  uint32_t WhiteList[kAdminListSlots];
  uint32_t BlackList[kAdminListSlots];
};

struct MissionRecord {  // 100/114
  uint16_t Head;
  uint32_t Seconds;
  uint32_t Row1Kind;
  uint32_t Row1Need;
  uint32_t Row1Hit;
  uint32_t Row1Reward;
  uint32_t Row2Kind;
  uint32_t Row2Need;
  uint32_t Row2Hit;
  uint32_t Row2Reward;
};

struct MissionProgress {  // 100/117, the MissionRecord layout with the user id in place of the time
  uint16_t Head;
  uint32_t UserId;
  uint32_t Row1Kind;
  uint32_t Row1Need;
  uint32_t Row1Hit;
  uint32_t Row1Reward;
  uint32_t Row2Kind;
  uint32_t Row2Need;
  uint32_t Row2Hit;
  uint32_t Row2Reward;
};

// Unused at 0 and Value at 6 are both 2 bytes, so the 4-byte fields land at 2 and 8, for 12 bytes
// in all.
struct MissionFinished {  // 100/116
  uint16_t Unused;
  uint32_t UserId;  // 0: any user
  uint16_t Value;
  uint32_t Vouchers;
};

struct SeatBusyRecord {  // 100/118
  uint16_t Chair;
  uint8_t Busy;
};

struct MissionTime {  // 100/120
  uint16_t Unused;
  uint32_t Seconds;
};

// A fixed 1493-byte layout: ten user ids from 5, ten 32-byte names from 45, a 1024-byte text from
// 365 with its length as a separate int32 at 1389, then ten int64 scores from 1393.
struct RankListRecord {  // 100/121
  int32_t Count;
  uint8_t HasOwnEntry;
  uint32_t UserIds[kRankRows];
  char Names[kRankRows][32];
  char Text[1024];
  int32_t TextLength;
  int64_t Scores[kRankRows];
  int64_t OwnRankExtra;
  int32_t OwnRank;
  int64_t OwnRankScore;
};

struct IgnoredMessage122 {  // 100/122
  uint8_t Bytes[92];
};

// Count must lie in 0-120 and the three floats must be finite; the 120 id slots always travel in
// full, so the record is always 508 bytes.
struct KindFormationRecord {  // 100/123
  float CenterX;
  float CenterY;
  int32_t Kind;
  int32_t Speed;
  int32_t Count;
  float Spacing;
  uint32_t Ids[kKindFormationMembers];
  int32_t SpecialIndex;  // 1-based, 0 none
};

// Tick is 8 bytes here, while PingCommand sends a 4-byte Tick; both records are 10 bytes.
struct PingReply {  // 100/124
  int64_t Tick;
  uint16_t Unused;
};

struct CannonLevelResult {  // 100/127
  uint16_t Chair;
  int32_t Level;
  int32_t Result;  // 0 applied, 1 and 4 refused
};

// Granted and Unlock are single bytes at 2 and 3, followed by 128 bytes that nothing here reads,
// 132 in all.
struct LockResult {  // 100/128
  uint16_t Chair;
  uint8_t Granted;
  uint8_t Unlock;
  uint8_t Unused[128];
};

struct WheelEnd {  // 100/129
  uint16_t Chair;
  uint8_t Unused[12];
};

struct WheelStart {  // 100/130
  uint16_t Chair;
  uint32_t UserId;
  uint32_t AwardIndex;
};

// ---- Groups 101 and 102 ----
// The frame records that the hall channel sends or handles itself (GameOptionCommand 101/1,
// FrameChatRecord 101/200, GameOption 101/100, SystemMessageHead 101/300, HallNotice 102/554) are the
// channel's, in hall/frame_records.h; they are named here so that every record is reached from one place.
using ::FrameChatRecord;
using ::GameOption;
using ::GameOptionCommand;
using ::HallNotice;
using ::SystemMessageHead;

// 101 bytes: Version and Flag take the first 5, then come six int64 scores and six int64 bases,
// indexed by the server's chair numbers.
struct SceneRecord {  // 101/101
  int32_t Version;  // 2042
  uint8_t Flag;
  int64_t Score[kSeatCount];  // by server chair
  int64_t Base[kSeatCount];   // by server chair
};
// The same value noted on SceneRecord::Version.
constexpr int32_t kSceneVersion = 2042;

// Score2 and Unused are 4-byte fields between Rank and the two int64 values at 16 and 24, for 32
// bytes.
struct MatchStateShort {  // 101/556
  uint32_t Count;
  uint32_t Rank;
  uint32_t Score2;
  uint32_t Unused;
  int64_t Score;
  int64_t SecondsLeft;
};

// Best holds three int64 values from offset 48, giving 72 bytes.
struct MatchStateFull {  // 101/557
  uint32_t Count;
  uint32_t Rank;
  int32_t AttemptsUsed;
  int32_t Attempts;
  int64_t ScoreA;
  int64_t ScoreB;
  int64_t Score;
  int64_t SecondsLeft;
  int64_t Best[3];
};

#pragma pack(pop)

// Fails the build, naming the type and field, when a field's packed offset differs from its wire
// offset; together with the sizeof checks this catches any reordering, resizing or lost packing.
#define GAMECMD_AT(T, field, at) static_assert(offsetof(T, field) == (at), #T "::" #field " offset")

// Each offset below is the previous offset plus the previous field's size, since packing leaves no
// padding.
static_assert(sizeof(ExchangeCommand) == 3);
GAMECMD_AT(ExchangeCommand, BigStep, 1);
GAMECMD_AT(ExchangeCommand, ToMax, 2);

static_assert(sizeof(FireCommand) == 24);
GAMECMD_AT(FireCommand, Angle, 4);
GAMECMD_AT(FireCommand, Bet, 8);
GAMECMD_AT(FireCommand, Barrels, 12);
GAMECMD_AT(FireCommand, LockTargetId, 16);
GAMECMD_AT(FireCommand, BulletNo, 20);

// 38 = Chair's 2 bytes + nine 4-byte fields.
static_assert(sizeof(HitCommand) == 38);
GAMECMD_AT(HitCommand, TargetId, 2);
GAMECMD_AT(HitCommand, LockTargetId, 6);
GAMECMD_AT(HitCommand, CannonType, 10);
GAMECMD_AT(HitCommand, BulletNo, 14);
GAMECMD_AT(HitCommand, Bet, 18);
GAMECMD_AT(HitCommand, Barrels, 22);
GAMECMD_AT(HitCommand, VictimMultiplierSum, 26);
GAMECMD_AT(HitCommand, Region, 30);
GAMECMD_AT(HitCommand, Kind71Count, 34);

// 1212 = a 12-byte head + 300 × 4.
static_assert(sizeof(SpecialKillRequest) == 1212);
GAMECMD_AT(SpecialKillRequest, SameKind, 2);
GAMECMD_AT(SpecialKillRequest, Chain, 3);
GAMECMD_AT(SpecialKillRequest, TargetId, 4);
GAMECMD_AT(SpecialKillRequest, Count, 8);
GAMECMD_AT(SpecialKillRequest, Ids, 12);

static_assert(sizeof(NumberTargetHit) == 4);
static_assert(sizeof(AdminCommand) == 1);
static_assert(sizeof(ListAdminCommand) == 5);
GAMECMD_AT(ListAdminCommand, Op, 4);
static_assert(sizeof(PenguinSettingCommand) == 12);
GAMECMD_AT(PenguinSettingCommand, CaptureCount, 4);
GAMECMD_AT(PenguinSettingCommand, CaptureProbability, 8);

static_assert(sizeof(ShotBetReport) == 14);
GAMECMD_AT(ShotBetReport, BulletNo, 2);
GAMECMD_AT(ShotBetReport, Bet, 6);
GAMECMD_AT(ShotBetReport, CannonType, 10);

static_assert(sizeof(PingCommand) == 10);
GAMECMD_AT(PingCommand, Tick, 2);
GAMECMD_AT(PingCommand, Zero, 6);
static_assert(sizeof(CannonLevelCommand) == 6);
GAMECMD_AT(CannonLevelCommand, Level, 2);
static_assert(sizeof(LockCommand) == 3);
GAMECMD_AT(LockCommand, Unlock, 2);
static_assert(sizeof(BetCommand) == 6);
GAMECMD_AT(BetCommand, Bet, 2);
static_assert(sizeof(WheelResultCommand) == 6);
GAMECMD_AT(WheelResultCommand, AwardIndex, 2);
static_assert(sizeof(ChatMessage) == 1026);
GAMECMD_AT(ChatMessage, Text, 2);

// 2226 = FireWhenLagging at 2222 + 4.
static_assert(sizeof(RoomConfig) == 2226);
GAMECMD_AT(RoomConfig, ExchangeDivisor, 4);
GAMECMD_AT(RoomConfig, ExchangeStep, 8);
GAMECMD_AT(RoomConfig, MinBet, 12);
GAMECMD_AT(RoomConfig, MaxBet, 16);
GAMECMD_AT(RoomConfig, ConfigA, 20);
GAMECMD_AT(RoomConfig, ConfigB, 24);
GAMECMD_AT(RoomConfig, LiveCapBase, 28);
GAMECMD_AT(RoomConfig, LiveCapPerPlayer, 32);
GAMECMD_AT(RoomConfig, LiveCapRandom, 36);
GAMECMD_AT(RoomConfig, ConfigC, 40);
GAMECMD_AT(RoomConfig, KindMultiplier, 44);
GAMECMD_AT(RoomConfig, KindSpeed, 332);
GAMECMD_AT(RoomConfig, KindBoxWidth, 620);
GAMECMD_AT(RoomConfig, KindBoxHeight, 908);
GAMECMD_AT(RoomConfig, KindParam, 1196);
GAMECMD_AT(RoomConfig, BulletSpeed, 1484);
GAMECMD_AT(RoomConfig, BulletParam, 1516);
GAMECMD_AT(RoomConfig, RankLabels, 1548);
GAMECMD_AT(RoomConfig, OwnRank, 2188);
GAMECMD_AT(RoomConfig, OwnRankScore, 2192);
GAMECMD_AT(RoomConfig, OwnRankExtra, 2200);
GAMECMD_AT(RoomConfig, RoomType, 2208);
GAMECMD_AT(RoomConfig, DefaultBet, 2212);
GAMECMD_AT(RoomConfig, BetLocked, 2216);
GAMECMD_AT(RoomConfig, RankBoardEnabled, 2217);
GAMECMD_AT(RoomConfig, BetLimitTipValue, 2218);
GAMECMD_AT(RoomConfig, FireWhenLagging, 2222);

// 64 = 40 bytes of points + six int32.
static_assert(sizeof(TargetSpawnRecord) == 64);
GAMECMD_AT(TargetSpawnRecord, PointCount, 40);
GAMECMD_AT(TargetSpawnRecord, Kind, 44);
GAMECMD_AT(TargetSpawnRecord, TargetId, 48);
GAMECMD_AT(TargetSpawnRecord, Multiplier, 52);
GAMECMD_AT(TargetSpawnRecord, PathType, 56);
GAMECMD_AT(TargetSpawnRecord, GroupId, 60);

static_assert(sizeof(ExchangeResult) == 18);
GAMECMD_AT(ExchangeResult, ScoreDelta, 2);
GAMECMD_AT(ExchangeResult, Base, 10);

static_assert(sizeof(ShotRecord) == 36);
GAMECMD_AT(ShotRecord, BulletNo, 4);
GAMECMD_AT(ShotRecord, Chair, 8);
GAMECMD_AT(ShotRecord, ReporterChair, 10);
GAMECMD_AT(ShotRecord, Angle, 12);
GAMECMD_AT(ShotRecord, Bet, 16);
GAMECMD_AT(ShotRecord, Barrels, 20);
GAMECMD_AT(ShotRecord, LockTargetId, 24);
GAMECMD_AT(ShotRecord, ScorePerBarrel, 28);

static_assert(sizeof(CatchResult) == 19);
GAMECMD_AT(CatchResult, TargetId, 2);
GAMECMD_AT(CatchResult, Kind, 6);
GAMECMD_AT(CatchResult, EnergyCannon, 10);
GAMECMD_AT(CatchResult, Score, 11);

static_assert(sizeof(EnergyCannonEnd) == 2);
static_assert(sizeof(SpecialKillStart) == 10);
GAMECMD_AT(SpecialKillStart, TargetId, 2);
GAMECMD_AT(SpecialKillStart, Region, 6);

// 1218 = an 18-byte head + 300 × 4.
static_assert(sizeof(SpecialKillResult) == 1218);
GAMECMD_AT(SpecialKillResult, TargetId, 2);
GAMECMD_AT(SpecialKillResult, Score, 6);
GAMECMD_AT(SpecialKillResult, Count, 14);
GAMECMD_AT(SpecialKillResult, Ids, 18);

static_assert(sizeof(NumberTargetUpdate) == 10);
GAMECMD_AT(NumberTargetUpdate, TargetId, 2);
GAMECMD_AT(NumberTargetUpdate, Multiplier, 6);

// 4016 = 8 + 500 × 4 + 500 × 4 + 8.
static_assert(sizeof(FormationRecord) == 4016);
GAMECMD_AT(FormationRecord, Count, 4);
GAMECMD_AT(FormationRecord, Kinds, 8);
GAMECMD_AT(FormationRecord, Ids, 2008);
GAMECMD_AT(FormationRecord, Speed, 4008);
GAMECMD_AT(FormationRecord, Spacing, 4012);

// 825 = 1 + 3 × 8 + 2 × 100 × 4.
static_assert(sizeof(AdminReply) == 825);
GAMECMD_AT(AdminReply, TotalStock, 1);
GAMECMD_AT(AdminReply, IncrementUnit, 9);
GAMECMD_AT(AdminReply, OfficialStock, 17);
GAMECMD_AT(AdminReply, WhiteList, 25);
GAMECMD_AT(AdminReply, BlackList, 425);

static_assert(sizeof(MissionRecord) == 38);
GAMECMD_AT(MissionRecord, Seconds, 2);
GAMECMD_AT(MissionRecord, Row1Kind, 6);
GAMECMD_AT(MissionRecord, Row1Need, 10);
GAMECMD_AT(MissionRecord, Row1Hit, 14);
GAMECMD_AT(MissionRecord, Row1Reward, 18);
GAMECMD_AT(MissionRecord, Row2Kind, 22);
GAMECMD_AT(MissionRecord, Row2Need, 26);
GAMECMD_AT(MissionRecord, Row2Hit, 30);
GAMECMD_AT(MissionRecord, Row2Reward, 34);
// MissionProgress matches MissionRecord byte for byte, with UserId where Seconds is.
static_assert(sizeof(MissionProgress) == 38);
GAMECMD_AT(MissionProgress, UserId, 2);
GAMECMD_AT(MissionProgress, Row1Hit, 14);
GAMECMD_AT(MissionProgress, Row2Hit, 30);

static_assert(sizeof(MissionFinished) == 12);
GAMECMD_AT(MissionFinished, UserId, 2);
GAMECMD_AT(MissionFinished, Value, 6);
GAMECMD_AT(MissionFinished, Vouchers, 8);

static_assert(sizeof(SeatBusyRecord) == 3);
GAMECMD_AT(SeatBusyRecord, Busy, 2);
static_assert(sizeof(MissionTime) == 6);
GAMECMD_AT(MissionTime, Seconds, 2);

// 1493 = OwnRankScore at 1485 + 8.
static_assert(sizeof(RankListRecord) == 1493);
GAMECMD_AT(RankListRecord, HasOwnEntry, 4);
GAMECMD_AT(RankListRecord, UserIds, 5);
GAMECMD_AT(RankListRecord, Names, 45);
GAMECMD_AT(RankListRecord, Text, 365);
GAMECMD_AT(RankListRecord, TextLength, 1389);
GAMECMD_AT(RankListRecord, Scores, 1393);
GAMECMD_AT(RankListRecord, OwnRankExtra, 1473);
GAMECMD_AT(RankListRecord, OwnRank, 1481);
GAMECMD_AT(RankListRecord, OwnRankScore, 1485);

static_assert(sizeof(IgnoredMessage122) == 92);

// 508 = 24 + 120 × 4 + 4.
static_assert(sizeof(KindFormationRecord) == 508);
GAMECMD_AT(KindFormationRecord, CenterY, 4);
GAMECMD_AT(KindFormationRecord, Kind, 8);
GAMECMD_AT(KindFormationRecord, Speed, 12);
GAMECMD_AT(KindFormationRecord, Count, 16);
GAMECMD_AT(KindFormationRecord, Spacing, 20);
GAMECMD_AT(KindFormationRecord, Ids, 24);
GAMECMD_AT(KindFormationRecord, SpecialIndex, 504);

static_assert(sizeof(PingReply) == 10);
GAMECMD_AT(PingReply, Unused, 8);
static_assert(sizeof(CannonLevelResult) == 10);
GAMECMD_AT(CannonLevelResult, Level, 2);
GAMECMD_AT(CannonLevelResult, Result, 6);
static_assert(sizeof(LockResult) == 132);
GAMECMD_AT(LockResult, Granted, 2);
GAMECMD_AT(LockResult, Unlock, 3);
static_assert(sizeof(WheelEnd) == 14);
static_assert(sizeof(WheelStart) == 10);
GAMECMD_AT(WheelStart, UserId, 2);
GAMECMD_AT(WheelStart, AwardIndex, 6);

// 101 = 5 + 6 × 8 + 6 × 8.
static_assert(sizeof(SceneRecord) == 101);
GAMECMD_AT(SceneRecord, Flag, 4);
GAMECMD_AT(SceneRecord, Score, 5);
GAMECMD_AT(SceneRecord, Base, 53);
static_assert(sizeof(MatchStateShort) == 32);
GAMECMD_AT(MatchStateShort, Score2, 8);
GAMECMD_AT(MatchStateShort, Score, 16);
GAMECMD_AT(MatchStateShort, SecondsLeft, 24);
static_assert(sizeof(MatchStateFull) == 72);
GAMECMD_AT(MatchStateFull, AttemptsUsed, 8);
GAMECMD_AT(MatchStateFull, Attempts, 12);
GAMECMD_AT(MatchStateFull, ScoreA, 16);
GAMECMD_AT(MatchStateFull, ScoreB, 24);
GAMECMD_AT(MatchStateFull, Score, 32);
GAMECMD_AT(MatchStateFull, SecondsLeft, 40);
GAMECMD_AT(MatchStateFull, Best, 48);

#undef GAMECMD_AT

}  // namespace gamecmd
