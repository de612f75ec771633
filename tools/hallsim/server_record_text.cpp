/*
 * Turns records from the table server into " Key=value" text for the message log.
 * DescribeServerRecord sends commands of the game's main code to GameRecord and handles two frame
 * commands itself. Each record is copied into its struct by ReadExact, and fields are written only
 * when that read succeeds, so a record whose size does not fit gives an empty string. Spawns
 * handles the one record that holds a list.
 */
#include "tools/hallsim/server_record_text.h"

#include <cstring>
#include <sstream>

#include "game/room/game_commands.h"
#include "tools/hallsim/record_bytes.h"

using namespace gamecmd;

namespace {

// The record is a packed list of TargetSpawnRecord; a size that is not a whole multiple gives an
// empty string. Example: two entries give " Count=2 Targets=7:3,8:1". A size of 0 gives " Count=0
// Targets=".
std::string Spawns(const uint8_t* data, size_t size) {
  if (size % sizeof(TargetSpawnRecord) != 0) return std::string();
  std::ostringstream out;
  out << " Count=" << size / sizeof(TargetSpawnRecord) << " Targets=";
  for (size_t at = 0; at < size; at += sizeof(TargetSpawnRecord)) {
    TargetSpawnRecord r;
    // Copies each entry out, since data + at may not be aligned for the struct.
    std::memcpy(&r, data + at, sizeof r);
    out << (at ? "," : "") << r.TargetId << ":" << r.Kind;
  }
  return out.str();
}

// A sub code that is not listed falls to default and gives an empty string.
std::string GameRecord(uint16_t sub, const uint8_t* data, size_t size) {
  std::ostringstream out;
  switch (sub) {
    case kSubTargetSpawn: return Spawns(data, size);
    case kSubExchangeResult: {
      ExchangeResult r;
      if (ReadExact(data, size, &r)) out << " Chair=" << r.Chair << " ScoreDelta=" << r.ScoreDelta << " Base=" << r.Base;
      break;
    }
    case kSubShotRecord: {
      ShotRecord r;
      if (ReadExact(data, size, &r)) {
        out << " Chair=" << r.Chair << " BulletNo=" << r.BulletNo << " CannonType=" << r.CannonType
            << " Bet=" << r.Bet << " Barrels=" << r.Barrels << " LockTargetId=" << r.LockTargetId
            << " ReporterChair=" << r.ReporterChair << " ScorePerBarrel=" << r.ScorePerBarrel;
      }
      break;
    }
    case kSubCatchResult: {
      CatchResult r;
      if (ReadExact(data, size, &r)) {
        out << " Chair=" << r.Chair << " TargetId=" << r.TargetId << " Kind=" << r.Kind
            << " EnergyCannon=" << int(r.EnergyCannon) << " Score=" << r.Score;
      }
      break;
    }
    case kSubSpecialKillStart: {
      SpecialKillStart r;
      if (ReadExact(data, size, &r)) out << " Chair=" << r.Chair << " TargetId=" << r.TargetId << " Region=" << r.Region;
      break;
    }
    case kSubSpecialKillResult: {
      SpecialKillResult r;
      if (ReadExact(data, size, &r)) {
        out << " Chair=" << r.Chair << " TargetId=" << r.TargetId << " Score=" << r.Score << " Count=" << r.Count;
      }
      break;
    }
    case kSubFormation: {
      FormationRecord r;
      if (ReadExact(data, size, &r)) out << " Type=" << r.Type << " Count=" << r.Count;
      break;
    }
    case kSubKindFormation: {
      KindFormationRecord r;
      if (ReadExact(data, size, &r)) out << " Kind=" << r.Kind << " Count=" << r.Count;
      break;
    }
    case kSubLockResult: {
      LockResult r;
      if (ReadExact(data, size, &r)) out << " Chair=" << r.Chair << " Granted=" << int(r.Granted) << " Unlock=" << int(r.Unlock);
      break;
    }
    case kSubPingReply: {
      PingReply r;
      if (ReadExact(data, size, &r)) out << " Tick=" << r.Tick;
      break;
    }
    case kSubWheelStart: {
      WheelStart r;
      if (ReadExact(data, size, &r)) out << " Chair=" << r.Chair << " UserId=" << r.UserId << " AwardIndex=" << r.AwardIndex;
      break;
    }
    case kSubWheelEnd: {
      WheelEnd r;
      if (ReadExact(data, size, &r)) out << " Chair=" << r.Chair;
      break;
    }
    default: break;
  }
  return out.str();
}

}  // namespace

// For any main code other than game and frame, and for frame commands other than these two, the
// result is empty.
std::string DescribeServerRecord(uint16_t cmdMain, uint16_t cmdSub, const uint8_t* record, size_t size) {
  if (cmdMain == kMainGame) return GameRecord(cmdSub, record, size);
  std::ostringstream out;
  if (cmdMain == kMainFrame && cmdSub == kSubScene) {
    SceneRecord r;
    if (ReadExact(record, size, &r)) {
      out << " Version=" << r.Version << " Flag=" << int(r.Flag) << " Score=";
      // Writes the scores of all kSeatCount chairs, separated by commas.
      for (int chair = 0; chair < kSeatCount; ++chair) out << (chair ? "," : "") << r.Score[chair];
    }
  } else if (cmdMain == kMainFrame && cmdSub == kSubMatchStateShort) {
    MatchStateShort r;
    if (ReadExact(record, size, &r)) out << " Count=" << r.Count << " Rank=" << r.Rank << " SecondsLeft=" << r.SecondsLeft;
  }
  return out.str();
}
