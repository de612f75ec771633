/*
 * Maps pairs of main and sub numbers to display names through two lookup tables, one for link
 * messages and one for the game commands the server sends. Each table is a function-local static
 * built on first use. The two public functions search their table and return "IpcUnknown" or an
 * empty string when the pair is not listed.
 */
#include "tools/hallsim/message_names.h"

#include <map>
#include <utility>

#include "hall/ipc_records.h"

namespace {

// Keyed by the (main, sub) pair, so the same sub number under different mains can name different
// messages.
typedef std::map<std::pair<uint16_t, uint16_t>, const char*> NameTable;

const NameTable& IpcNames() {
  // A function-local static is built once, on the first call, and that first construction is
  // thread-safe in C++11; later calls share the same map.
  static const NameTable names = {
      {{IpcMainChannel, IpcConnect}, "IpcConnect"},
      {{IpcMainChannel, IpcConnectReply}, "IpcConnectReply"},
      {{IpcMainChannel, IpcClose}, "IpcClose"},
      {{IpcMainSocket, IpcSocketSend}, "IpcSocketSend"},
      {{IpcMainSocket, IpcSocketRecv}, "IpcSocketRecv"},
      {{IpcMainConfig, IpcConfig}, "IpcConfig"},
      {{IpcMainUser, IpcUserEnter}, "IpcUserEnter"},
      {{IpcMainUser, IpcUserStatus}, "IpcUserStatus"},
      {{IpcMainUser, IpcUserScore}, "IpcUserScore"},
      {{IpcMainUser, IpcGameStart}, "IpcGameStart"},
      {{IpcMainUser, IpcGameEnd}, "IpcGameEnd"},
      {{IpcMainUser, IpcMemberOrder}, "IpcMemberOrder"},
      {{IpcMainControl, IpcControlNoop}, "IpcControlNoop"},
      {{IpcMainControl, IpcCloseGame}, "IpcCloseGame"},
  };
  return names;
}

// Commands the server sends to the game.
const NameTable& ServerToGameNames() {
  // Keyed by the command's main and sub numbers from the GameCommand head; pairs not listed, such
  // as (100, 126), get no name.
  static const NameTable names = {
      {{100, 100}, "RoomConfig"},          {{100, 101}, "TargetSpawnRecord"},
      {{100, 102}, "ExchangeResult"},      {{100, 103}, "ShotRecord"},
      {{100, 104}, "CatchResult"},         {{100, 105}, "EnergyCannonEnd"},
      {{100, 106}, "UnfreezeNotice"},      {{100, 107}, "SpecialKillStart"},
      {{100, 108}, "SpecialKillResult"},   {{100, 109}, "NumberTargetUpdate"},
      {{100, 110}, "FormationRecord"},     {{100, 111}, "AdminReply"},
      {{100, 112}, "TideNotice"},          {{100, 113}, "ConfigUpdated"},
      {{100, 114}, "MissionRecord"},       {{100, 115}, "MissionReset"},
      {{100, 116}, "MissionFinished"},     {{100, 117}, "MissionProgress"},
      {{100, 118}, "SeatBusyRecord"},      {{100, 119}, "ForceLeave"},
      {{100, 120}, "MissionTime"},         {{100, 121}, "RankListRecord"},
      {{100, 122}, "IgnoredMessage122"},   {{100, 123}, "KindFormationRecord"},
      {{100, 124}, "PingReply"},           {{100, 125}, "ChatMessage"},
      {{100, 127}, "CannonLevelResult"},   {{100, 128}, "LockResult"},
      {{100, 129}, "WheelEnd"},            {{100, 130}, "WheelStart"},
      {{101, 100}, "GameOption"},          {{101, 101}, "SceneRecord"},
      {{101, 300}, "SystemMessage"},       {{101, 301}, "SystemText"},
      {{101, 556}, "MatchStateShort"},     {{101, 557}, "MatchStateFull"},
      {{102, 554}, "HallNotice"},
  };
  return names;
}

}  // namespace

std::string IpcMessageName(uint16_t main, uint16_t sub) {
  auto found = IpcNames().find({main, sub});
  // Both calls to IpcNames return the same static map, so comparing with its end is valid.
  if (found != IpcNames().end()) return found->second;
  return "IpcUnknown";
}

std::string ServerCommandName(uint16_t cmdMain, uint16_t cmdSub) {
  const NameTable& names = ServerToGameNames();
  auto found = names.find({cmdMain, cmdSub});
  // An empty result lets MessageLog::Describe leave the name out of the line.
  return found != names.end() ? found->second : std::string();
}
