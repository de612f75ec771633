// The server's answers that change the seats: the room configuration, exchanges, every seat's shots,
// catches with their coins, chips and medallions, the energy cannon, special kills and number targets.

#include <climits>

#include "dialogs/continue_challenge_dialog.h"
#include "game/effects/chip_stacks.h"
#include "game/effects/scene_backdrop.h"
#include "game/effects/seat_medallion.h"
#include "game/geometry/path_geometry.h"
#include "game/room/bet_steps.h"
#include "game/room/game_record_checks.h"
#include "game/room/game_room.h"
#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "game/sound/sound_manager.h"
#include "game/targets/target.h"
#include "game/targets/target_manager.h"

using namespace gamecmd;

namespace {

constexpr float kPi = 3.14159265358979323846f;
constexpr int32_t kFireEffect = 3;
// A lock id of -1 in a shot record leaves the target to this client: the seat's current lock, or
// else the next target the target manager picks.
constexpr int32_t kAutoLock = -1;

// A scaled room value: the design-space value times the window's area factor, kept as a float.
float Scaled(int32_t value, float area) { return StoreSingle(static_cast<double>(value) * area); }

// Kinds whose catch shows the big-win medallion.
bool ShowsBingo(int32_t kind) { return (kind >= 15 && kind <= 20) || (kind >= 24 && kind <= 29) || (kind >= 41 && kind <= 68); }

// In a special-kill result, a halo kind shows the score medallion; any other kind, or a target
// that is not found, shows the bingo one.
bool IsHaloKind(int32_t kind) { return kind >= 30 && kind <= 39; }

// The cannon type of a maximum-bet shot: the shot's group with the step of the room's maximum bet.
int32_t MaximumBetType(int32_t cannonType, int32_t maxBet) {
  // The step grows at maximum bets of 100, 1000 and 5000 and replaces the type's place within its
  // group of four. For example, cannon type 5 with maxBet 50 gives 4 + 0 = 4, and with maxBet 2000
  // gives 4 + 2 = 6.
  const int32_t step = maxBet < 100 ? 0 : maxBet < 1000 ? 1 : maxBet < 5000 ? 2 : 3;
  return cannonType / 4 * 4 + step;
}

int64_t ShotCost(int64_t perBarrel, int32_t barrels) {
  int64_t total = 0;
  // On overflow the product saturates: to INT64_MIN when the signs differ, otherwise to INT64_MAX.
  // A negative per-barrel score gives a negative cost, e.g. -100 with 3 barrels gives -300, which
  // AddScore adds to the seat.
  if (!__builtin_mul_overflow(perBarrel, static_cast<int64_t>(barrels), &total)) return total;
  return (perBarrel < 0) != (barrels < 0) ? INT64_MIN : INT64_MAX;
}

}  // namespace

bool GameRoom::OnRoomConfig(const void* data, uint16_t size) {
  RoomConfig r;
  if (!ReadRecord(data, size, &r)) return false;
  exchangeRatio = r.ExchangeRatio;
  exchangeDivisor = r.ExchangeDivisor;
  exchangeStep = r.ExchangeStep;
  minBet = r.MinBet;
  maxBet = r.MaxBet;
  defaultBet = r.DefaultBet;
  liveCapBase = r.LiveCapBase;
  liveCapPerPlayer = r.LiveCapPerPlayer;
  liveCapRandom = r.LiveCapRandom;
  roomType = r.RoomType;
  betLimitTipValue = r.BetLimitTipValue;
  betChangeBlocked = r.BetLocked != 0;
  rankBoardEnabled = r.RankBoardEnabled != 0;
  // The flag is inverted: a zero in the record's flag means firing is blocked while the link lags.
  blockFireWhenLagging = r.FireWhenLagging == 0;

  if (sceneBackdrop) sceneBackdrop->SetCycle(roomType);
  // The round trip restarts at 0 for the ping series this configuration opens.
  pingRoundTrip = 0;
  // Every seat starts at the room's minimum bet.
  ShowBetOnEverySeat(minBet);

  // Speeds, hit boxes and bullet parameters arrive as design-space integers. They are scaled once
  // here by the area factor in force when the record arrives, each rounded through a float.
  const float area = CurrentScreen().area;
  for (int k = 0; k < kKindCount; ++k) {
    kindMultiplier[k] = r.KindMultiplier[k];
    kindSpeed[k] = Scaled(r.KindSpeed[k], area);
    kindBoxWidth[k] = Scaled(r.KindBoxWidth[k], area);
    kindBoxHeight[k] = Scaled(r.KindBoxHeight[k], area);
    kindParam[k] = Scaled(r.KindParam[k], area);
  }
  for (int t = 0; t < kCannonTypeCount; ++t) {
    bulletSpeed[t] = Scaled(r.BulletSpeed[t], area);
    bulletNetParam[t] = Scaled(r.BulletParam[t], area);
  }
  ownRank = r.OwnRank;
  ownRankScore = r.OwnRankScore;
  ownRankExtra = r.OwnRankExtra;
  for (int i = 0; i < kRankRows; ++i)
    ReadFixedText(r.RankLabels[i], sizeof r.RankLabels[i], rankLabels[i], sizeof rankLabels[i]);
  // The first ping; the frame pings on from here.
  SendPing();
  return true;
}

bool GameRoom::OnExchangeResult(const void* data, uint16_t size) {
  ExchangeResult r;
  if (!ReadRecord(data, size, &r)) return false;
  uint16_t view;
  // A chair with no view seat is ignored but still counts as handled.
  if (!ViewSeatOf(r.Chair, &view)) return true;
  if (cannonPanel) cannonPanel->AddScore(view, r.ScoreDelta);
  // The base is indexed by view seat, not by chair.
  baseScore[view] = r.Base;
  // Score bought during a challenge closes the offer to continue it.
  if (challengeAttempts > 0 && continueDialog) continueDialog->Show(false);
  return true;
}

bool GameRoom::OnShotRecord(const void* data, uint16_t size) {
  ShotRecord r;
  if (!ReadRecord(data, size, &r)) return false;
  // Any valid shot record marks the link alive and the server active, even if the shot is then
  // ignored.
  linkLooksDead = false;
  lastServerActivity = static_cast<uint32_t>(GameClockMs());
  uint16_t view;
  if (!ViewSeatOf(r.Chair, &view) || !cannonPanel || !lockDisplay || !targetManager) return true;

  // The record's angle is the shooter's own view, which has its seat in the bottom row.
  float angle = view < 3 ? r.Angle - kPi : r.Angle;
  int32_t lock = r.LockTargetId;
  // An auto-lock shot keeps the seat's current lock. Only when the seat has none does the target
  // manager pick one, given no current id and no kind.
  if (lock == kAutoLock) {
    lock = lockDisplay->lockId[view];
    if (lock == 0) lock = static_cast<int32_t>(targetManager->NextLockTarget(nullptr, 0, kNoKind));
  }
  lockDisplay->lockId[view] = lock;
  // Only a positive id is looked up; zero or any other negative id skips the target check.
  if (lock > 0) {
    const Target* target = targetManager->FindById(static_cast<uint32_t>(lock));
    // A lock on a target that is no longer found clears the seat's lock and kind.
    if (!target) {
      lockDisplay->lockId[view] = 0;
      lockDisplay->lockKind[view] = kNoKind;
    } else {
      lockDisplay->lockKind[view] = target->kind;
      // An auto-lock shot aims from the seat at the lock point, replacing the recorded angle. If
      // that point is not in front of the seat, the shot fires at the recorded angle with no lock.
      if (r.LockTargetId == kAutoLock) {
        PathPoint2 point{};
        lockDisplay->GetLockPoint(&point, view);
        if (!IsAimInFront(view, point)) {
          lock = 0;
        } else {
          PathPoint2 seat{};
          cannonPanel->SeatPosition(&seat, view);
          angle = HeadingAngle(point.x, point.y, seat.x, seat.y);
          const uint16_t own = hallChannel->GetMyChair();
          // Only the client named as reporter turns the shot into a maximum-bet shot, and only
          // when the shooting seat's score has reached the maximum bet.
          if (r.ReporterChair != kNoChair && r.ReporterChair == own && cannonPanel->GetScore(view) >= maxBet)
            MakeMaximumBetShot(&r);
        }
      }
    }
  }
  FireOtherSeatsShot(r, view, angle, lock);
  return true;
}

// The reporter of an auto-aimed shot turns it into a shot at the room's maximum bet and tells the server.
void GameRoom::MakeMaximumBetShot(ShotRecord* r) {
  // The per-barrel score is stored as minus maxBet, so ShotCost charges maxBet per barrel: maxBet
  // 1000 with 2 barrels takes 2000 off the seat.
  r->ScorePerBarrel = -static_cast<int64_t>(maxBet);
  r->Bet = maxBet;
  r->CannonType = MaximumBetType(r->CannonType, maxBet);
  ShotBetReport report{};
  report.ShooterChair = r->Chair;
  report.BulletNo = r->BulletNo;
  report.Bet = static_cast<uint32_t>(maxBet);
  report.CannonType = static_cast<uint32_t>(r->CannonType);
  SendGameData(kSubShotBetReport, &report, sizeof report);
}

// Every shooter's cannon turns and fires; another seat's shot also takes its cost, its sound and its
// bullet here (the own bullets were fired when shot).
void GameRoom::FireOtherSeatsShot(const ShotRecord& r, uint16_t view, float angle, int32_t lock) {
  // Only another seat's shot sets the bet, barrels and type here and takes its cost.
  const bool other = r.Chair != hallChannel->GetMyChair();
  if (other) {
    cannonPanel->SetBet(view, r.Bet);
    cannonPanel->SetBarrels(view, r.Barrels);
    cannonPanel->AddScore(view, ShotCost(r.ScorePerBarrel, r.Barrels));
    cannonPanel->SetCannonType(view, r.CannonType);
    SoundManager::Instance()->PlayEffect(kFireEffect);
  }
  // Every shooter, the own seat included, counts the shot and turns its cannon.
  cannonPanel->AddShot(view);
  cannonPanel->SetAngle(view, angle);
  if (!other || !bulletManager) return;
  PathPoint2 seat{}, muzzle{};
  // SeatPosition also fills the muzzle point, which is where the bullet starts.
  cannonPanel->SeatPosition(&seat, view, &muzzle);
  bulletManager->Fire(muzzle.x, muzzle.y, angle, r.CannonType, r.BulletNo, r.Bet, r.Barrels, view,
                      bulletSpeed[r.CannonType], bulletNetParam[r.CannonType], r.ReporterChair, lock);
}

bool GameRoom::OnCatchResult(const void* data, uint16_t size) {
  CatchResult r;
  if (!ReadRecord(data, size, &r)) return false;
  uint16_t view;
  if (!ViewSeatOf(r.Chair, &view)) return true;
  if (targetManager) targetManager->KillById(view, r.TargetId, r.Score);
  if (chipStacks) chipStacks->Add(view, r.Score);
  // During a challenge (attempts above zero), the catch's score stays off the seat's total, while
  // the kill and chips still show.
  if (challengeAttempts <= 0 && cannonPanel) cannonPanel->AddScore(view, r.Score);
  if (ShowsBingo(r.Kind) && bingoMedallion) bingoMedallion->Show(view, r.Score);
  if (r.EnergyCannon != 0) GiveEnergyCannon(r.Chair, view);
  return true;
}

void GameRoom::GiveEnergyCannon(uint16_t chair, uint16_t view) {
  if (!cannonPanel) return;
  // The own seat recomputes its type from its bet in the energy group 4. Another seat moves up one
  // group of four only from the base group, so type 2 becomes 6 and type 5 stays 5.
  if (chair == hallChannel->GetMyChair()) {
    cannonType = CannonTypeForBet(4, bet);
    cannonPanel->SetCannonType(view, cannonType);
    return;
  }
  const int32_t type = cannonPanel->GetCannonType(view);
  if (type < 4) cannonPanel->SetCannonType(view, type + 4);
}

bool GameRoom::OnEnergyCannonEnd(const void* data, uint16_t size) {
  EnergyCannonEnd r;
  if (!ReadRecord(data, size, &r)) return false;
  uint16_t view;
  if (!ViewSeatOf(r.Chair, &view) || !cannonPanel) return true;
  if (r.Chair == hallChannel->GetMyChair()) {
    cannonType = CannonTypeForBet(0, bet);
    cannonPanel->SetCannonType(view, cannonType);
  } else {
    // Other seats drop back by modulo 4, so type 6 becomes 2.
    cannonPanel->SetCannonType(view, cannonPanel->GetCannonType(view) % 4);
  }
  return true;
}

bool GameRoom::OnSpecialKillStart(const void* data, uint16_t size) {
  SpecialKillStart r;
  if (!ReadRecord(data, size, &r)) return false;
  uint16_t view;
  // Only the own chair's special kill is collected here.
  if (r.Chair != hallChannel->GetMyChair() || !ViewSeatOf(r.Chair, &view)) return true;
  if (targetManager) targetManager->CollectSpecialKill(view, r.TargetId, r.Region);
  return true;
}

bool GameRoom::OnSpecialKillResult(const void* data, uint16_t size) {
  SpecialKillResult r;
  if (!ReadRecord(data, size, &r)) return false;
  uint16_t view;
  if (!ViewSeatOf(r.Chair, &view)) return true;
  const Target* target = nullptr;
  if (targetManager) {
    targetManager->KillWithVictims(view, r.TargetId, r.Score, r.Ids, r.Count);
    // The target is looked up after its victims are killed; its kind chooses the medallion below.
    target = targetManager->FindById(r.TargetId);
  }
  if (chipStacks) chipStacks->Add(view, r.Score);
  if (challengeAttempts <= 0 && cannonPanel) cannonPanel->AddScore(view, r.Score);
  SeatMedallion* medallion = target && IsHaloKind(target->kind) ? scoreMedallion.get() : bingoMedallion.get();
  if (medallion) medallion->Show(view, r.Score);
  return true;
}

bool GameRoom::OnNumberTargetUpdate(const void* data, uint16_t size) {
  NumberTargetUpdate r;
  if (!ReadRecord(data, size, &r)) return false;
  uint16_t view;
  if (ViewSeatOf(r.Chair, &view) && targetManager)
    targetManager->SetMultiplier(view, r.TargetId, static_cast<int32_t>(r.Multiplier));
  return true;
}
