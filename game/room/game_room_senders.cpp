// The client's requests to the game server. Every record is built zeroed and goes out through
// SendGameData or SendGameCommand, which send nothing while the own user looks on or without a channel.

#include "game/room/game_room.h"
#include "platform/win/win_shell.h"

using namespace gamecmd;

namespace {

// Exchange amounts: products of a 64-bit score and 32-bit room values, worked out without overflow.
__extension__ typedef __int128 ExchangeAmount;

// Firing with no target on screen for longer than this sends kSubNoTarget.
constexpr uint32_t kNoTargetNoticeAfterMs = 10000;

}  // namespace

void GameRoom::SendExchange(bool buy, bool toMax) {
  UserRecord* own = SendingUser();
  // Selling to the maximum is refused; toMax only applies to buying.
  if (own == nullptr || (toMax && !buy)) return;
  uint16_t view = 0;
  if (!ViewSeatOf(hallChannel->GetMyChair(), &view)) return;
  // Guards the divisions below.
  if (exchangeDivisor == 0) return;

  const int64_t score = SeatScore(view);
  ExchangeCommand command{};
  command.Buy = buy ? 1 : 0;
  // A big step applies only when buying with a score of at least kBigStepScore.
  command.BigStep = (buy && score >= kBigStepScore) ? 1 : 0;
  command.ToMax = toMax ? 1 : 0;

  if (buy) {
    // The buy is refused when its coin cost exceeds the user's coins minus those already in the
    // seat. Example: base 500, ratio 1, divisor 10 puts 50 coins in the seat. With 100 coins, 50
    // are available. A step of 100 costs 10 and is sent; a big step costs 50, equals what is
    // available, and is still sent.
    const ExchangeAmount coinsInSeat = ExchangeAmount(baseScore[view]) * exchangeRatio / exchangeDivisor;
    const ExchangeAmount available = ExchangeAmount(static_cast<int32_t>(own->Coins)) - coinsInSeat;
    // Buying to the maximum is checked against a single step.
    const int steps = (!toMax && command.BigStep) ? 5 : 1;
    const ExchangeAmount cost = ExchangeAmount(steps) * exchangeStep * exchangeRatio / exchangeDivisor;
    if (cost > available) {
      exchangeRefusedTip = true;
      return;
    }
  } else if (score <= 0) {
    return;
  }
  SendGameData(kSubExchange, &command, sizeof command);
}

void GameRoom::SendBet() {
  const UserRecord* own = SendingUser();
  if (own == nullptr) return;
  BetCommand command{};
  command.Chair = own->Chair;
  command.Bet = bet;
  SendGameData(kSubBet, &command, sizeof command);
}

void GameRoom::SendFire(int32_t type, float angle, int32_t shotBet, int32_t barrels, int32_t lockId) {
  FireCommand command{};
  command.CannonType = type;
  command.Angle = angle;
  command.Bet = shotBet;
  command.Barrels = barrels;
  command.LockTargetId = lockId;
  // The bullet number sent is never below 1.
  command.BulletNo = bulletCounter > 0 ? bulletCounter : 1;
  SendGameData(kSubFire, &command, sizeof command);

  // Any target on screen stops the timer. Otherwise the first such shot starts it, and the first
  // shot more than 10 s later sends the notice and clears it. The unsigned subtraction stays
  // correct across a 32-bit clock wrap.
  if (targetReadings != nullptr && targetReadings->CountOnScreen() > 0) {
    noTargetSince = 0;
    return;
  }
  const uint32_t now = static_cast<uint32_t>(GameClockMs());
  if (noTargetSince == 0) {
    noTargetSince = now;
  } else if (now - noTargetSince > kNoTargetNoticeAfterMs) {
    noTargetSince = 0;
    SendGameCommand(kSubNoTarget);
  }
}

void GameRoom::SendHit(uint32_t targetId, uint16_t chair, uint32_t bulletNo, int32_t type, int32_t shotBet,
                       int32_t barrels, uint32_t lockId) {
  HitCommand command{};
  command.Chair = chair;
  command.TargetId = targetId;
  command.LockTargetId = lockId;
  command.CannonType = type;
  command.BulletNo = bulletNo;
  command.Bet = shotBet;
  command.Barrels = barrels;

  TargetTraits target{};
  // Only a target found ready adds a victim sum; otherwise those fields stay zero.
  if (targetReadings != nullptr && targetReadings->FindReady(targetId, &target)) {
    if (target.kind == 23) {
      command.VictimMultiplierSum = targetReadings->SumMultipliersOnScreen();
      command.Kind71Count = targetReadings->CountKind71OnScreen();
    } else if (target.kind == 51) {
      command.Region = targetReadings->ChooseRegion(targetId);
      command.VictimMultiplierSum = targetReadings->SumRegion(targetId, command.Region);
      command.Kind71Count = targetReadings->CountKind71OnScreen();
    } else if (target.kind >= 30 && target.kind <= 39) {
      command.VictimMultiplierSum = targetReadings->SumBaseKindOnScreen(target.kind);
    } else if (target.sameKind) {
      command.VictimMultiplierSum = targetReadings->SumSameKindOnScreen(target.kind);
    }
  }
  SendGameData(kSubHit, &command, sizeof command);
}

void GameRoom::SendSpecialKillRequest(const SpecialKillRequest* request) {
  if (request == nullptr) return;
  SendGameData(kSubSpecialKillRequest, request, sizeof *request);
}

void GameRoom::SendNumberTargetHit(uint16_t, uint32_t targetId) {
  NumberTargetHit command{};
  command.TargetId = targetId;
  SendGameData(kSubNumberTargetHit, &command, sizeof command);
}

void GameRoom::SendAdminCommand(uint8_t code) {
  if (SendingUser() == nullptr || !HasAdminRights()) return;
  if (code == 1) {
    int answer = 0;
    {
      // The hold is scoped so that the held hall messages are handled as soon as the box closes,
      // before the rights are checked again.
      HallMessageHold hold(this);
      answer = MessageBoxA(nullptr, "你确定要重置库存吗?", "提示", MB_OKCANCEL | MB_ICONQUESTION);
    }
    // The messages held while the box was open have been handled: the user may be gone by now.
    if (answer != IDOK || !HasAdminRights()) return;
  }
  AdminCommand command{};
  command.Code = code;
  SendGameData(kSubAdmin, &command, sizeof command);
}

void GameRoom::SendListAdminCommand(uint32_t gameId, uint8_t op) {
  if (!HasAdminRights()) return;
  ListAdminCommand command{};
  command.GameId = gameId;
  command.Op = op;
  SendGameData(kSubListAdmin, &command, sizeof command);
}

void GameRoom::SendPenguinSetting(uint32_t gameId, uint32_t count, uint32_t probability) {
  if (!HasAdminRights()) return;
  PenguinSettingCommand command{};
  command.GameId = gameId;
  command.CaptureCount = count;
  command.CaptureProbability = probability;
  SendGameData(kSubPenguinSetting, &command, sizeof command);
}

void GameRoom::SendWheelResult(uint16_t chair, uint32_t awardIndex) {
  // Only the own chair's wheel result is sent.
  if (!hallChannel || chair == kNoChair || chair != hallChannel->GetMyChair()) return;
  WheelResultCommand command{};
  command.Chair = chair;
  command.AwardIndex = awardIndex;
  SendGameData(kSubWheelResult, &command, sizeof command);
}

void GameRoom::SendContinueChallenge() {
  const UserRecord* own = SendingUser();
  if (own == nullptr || own->Chair >= kSeatCount) return;
  uint16_t view = 0;
  if (!ViewSeatOf(own->Chair, &view)) return;
  // A continued challenge needs an empty seat score and at least one attempt left.
  if (SeatScore(view) > 0 || challengeAttempts <= 0) return;
  SendGameCommand(kSubContinueChallenge);
}

void GameRoom::SendCannonLevel(int32_t level) {
  const UserRecord* own = SendingUser();
  if (own == nullptr || own->Chair >= kSeatCount) return;
  // Levels 1 to 3 only, and never the level already in use.
  if (level < 1 || level > 3 || level == cannonLevel) return;
  uint16_t view = 0;
  if (!ViewSeatOf(own->Chair, &view) || SeatBusy(view)) return;
  if (cannonType >= 4 || wheelRunning) return;
  CannonLevelCommand command{};
  command.Chair = own->Chair;
  command.Level = level;
  SendGameData(kSubCannonLevel, &command, sizeof command);
}
