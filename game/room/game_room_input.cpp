// The own player's keys and mouse in a frame: the game-master function keys, the lock keys, bets,
// exchanges, aiming and firing.

#include "dialogs/chat_window.h"
#include "dialogs/list_admin_dialog.h"
#include "dialogs/settings_dialog.h"
#include "game/room/bet_steps.h"
#include "game/room/game_room.h"
#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "game/sound/sound_manager.h"
#include "game/targets/target_manager.h"
#include "kit/text/text_input_field.h"
#include "platform/engine/reefcore.h"
#include "platform/win/winapi.h"

using namespace gamecmd;

namespace {

constexpr int64_t kShotIntervalMs = 300;
constexpr int64_t kBuyToMaxHoldMs = 1200;
constexpr float kAimNudge = 10;  // screen pixels onto the field's side of the seat
constexpr int32_t kEffectCannonSwitch = 0;
constexpr int32_t kEffectFire = 3;
constexpr uint16_t kNoReporter = 0xFFFF;

}  // namespace

// ---- Function keys ----

void GameRoom::HandleFunctionKeys(const FrameView& view) {
  // Letters are text while a text field has the focus; the function keys stay game keys.
  const bool typing = Typing();
  const int keys[] = {VK_F1, VK_F2, VK_F3, VK_F4, 'S', 'Q', VK_F5, VK_F6, VK_F7, VK_F8, VK_F12};
  for (int key : keys) {
    if ((key == 'S' || key == 'Q') && typing) continue;
    if (!engine->Input_KeyDown(key)) continue;
    OnFunctionKey(key, view);
    return;
  }
}

void GameRoom::OnFunctionKey(int key, const FrameView& view) {
  switch (key) {
    case VK_F1: SendAdminCommand(0); break;
    case VK_F2: SendAdminCommand(1); break;
    case VK_F3: SendAdminCommand(2); break;
    case VK_F6: SendAdminCommand(3); break;
    case 'S': LockNext(view); break;
    case 'Q': DropLock(view); break;
    case VK_F7:
      if (HasAdminRights() && Confirm("你确定要更新配置文件吗?") && HasAdminRights()) SendGameCommand(kSubConfigUpdate);
      break;
    case VK_F8:
      if (HasAdminRights() && Confirm("你确定要请求查看黑白名单吗?")) SendAdminCommand(4);
      break;
    case VK_F4:
      if (settingsDialog) settingsDialog->Show(true);
      break;
    case VK_F5:
      if (listAdminDialog && HasAdminRights()) listAdminDialog->Show(true);
      break;
    case VK_F12:
      if (chatWindow && hallChannel->GetMyUserRecord()) chatWindow->Show(!chatWindow->IsVisible());
      break;
    default:
      break;
  }
}


// Modal on the engine thread; the game commands that arrive meanwhile are handled after it.
bool GameRoom::Confirm(const char* question) {
  HallMessageHold hold(this);
  return MessageBoxA(nullptr, question, "提示", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// With lock mode on the lock moves to the next target here; otherwise the server is asked for it.
void GameRoom::LockNext(const FrameView& view) {
  if (!lockModeOn) {
    SendLockRequest(view.own, false);
    return;
  }
  LockNextTarget(view.seat);
}

void GameRoom::DropLock(const FrameView& view) {
  if (!lockModeOn) {
    SendLockRequest(view.own, true);
    return;
  }
  if (lockDisplay && view.seat < kSeatCount) lockDisplay->ClearLock(view.seat);
}

void GameRoom::SendLockRequest(uint16_t chair, bool unlock) {
  LockCommand command{};
  command.Chair = chair;
  command.Unlock = unlock ? 1 : 0;
  SendGameData(kSubLock, &command, sizeof command);
}

// ---- Play: bets, exchanges, aim and fire ----

void GameRoom::HandlePlayInput(const FrameView& view) {
  const bool typing = Typing();
  const bool rightButton = engine->Input_GetKeyState(VK_RBUTTON);
  if (!rightButton) rightButtonLatch_ = false;

  const bool up = (!typing && engine->Input_KeyDown(VK_UP)) || (rightButton && !rightButtonLatch_);
  const bool down = !typing && engine->Input_KeyDown(VK_DOWN);
  bool betChanged = false;
  if (up && !BetChangeRefused(view.seat)) {
    if (rightButton) rightButtonLatch_ = true;
    bool wrapped = false;
    bet = BetStepUp(bet, minBet, maxBet, &wrapped);
    if (!wrapped) betLimitTip = false;
    else if (betLimitTipValue > 0) betLimitTip = true;
    betChanged = true;
  } else if (down && !BetChangeRefused(view.seat)) {
    bet = BetStepDown(bet, minBet, maxBet);
    betChanged = true;
  }
  if (betChanged) {
    cannonType = CannonTypeForBet(cannonType, bet);
    ShowOwnCannon(view.seat);
    SoundManager::Instance()->PlayEffect(kEffectCannonSwitch);
    SendBet();
  } else if (!typing) {
    HandleExchangeKeys();
  }
  HandleBuyToMax(view, typing);

  PathPoint2 muzzle{};
  float angle = 0;
  const bool inFront = AimCannon(view.seat, &muzzle, &angle);
  if (inFront && engine->Input_KeyDown(VK_F10)) autoFire = !autoFire;
  if (inFront && WantsToShoot(typing) && view.elapsed - lastShotClock >= kShotIntervalMs) Shoot(view, muzzle, angle);
}

bool GameRoom::BetChangeRefused(uint16_t seat) const {
  return SeatBusy(seat) || cannonType >= 4 || betChangeBlocked || wheelRunning;
}

void GameRoom::ShowOwnCannon(uint16_t seat) {
  if (!cannonPanel) return;
  cannonPanel->SetCannonType(seat, cannonType);
  cannonPanel->SetBet(seat, bet);
  cannonPanel->SetBarrels(seat, cannonLevel);
}

void GameRoom::HandleExchangeKeys() {
  if (engine->Input_KeyDown(VK_LEFT)) {
    if (!sellBlocked) SendExchange(false, false);
  } else if (engine->Input_KeyDown(VK_RIGHT)) {
    SendExchange(true, false);
  }
}

// A held right arrow buys to the maximum every 1.2 s after the press's own buy.
void GameRoom::HandleBuyToMax(const FrameView& view, bool typing) {
  if (typing || !engine->Input_GetKeyState(VK_RIGHT)) {
    rightHoldStart = 0;
    return;
  }
  if (rightHoldStart == 0) rightHoldStart = view.elapsed;
  if (view.elapsed - rightHoldStart >= kBuyToMaxHoldMs) {
    SendExchange(true, true);
    rightHoldStart = 0;
  }
}

// Turns the own cannon towards the lock or the mouse; true when that point lies in front of the seat,
// once it has been moved onto the field's side when it lay behind.
bool GameRoom::AimCannon(uint16_t seat, PathPoint2* muzzle, float* angle) {
  if (!cannonPanel) return false;
  PathPoint2 aim{};
  if (lockDisplay && lockDisplay->lockId[seat] != 0) {
    lockDisplay->GetLockPoint(&aim, seat);
  } else {
    engine->Input_GetMousePos(&aim.x, &aim.y);
  }
  PathPoint2 anchor{};
  cannonPanel->SeatPosition(&anchor, seat, muzzle);
  bool inFront = IsAimInFront(seat, aim);
  if (!inFront) {
    const bool topRow = seat < 3;
    if (topRow && aim.y < anchor.y) aim.y = anchor.y + kAimNudge;
    if (!topRow && aim.y > anchor.y) aim.y = anchor.y - kAimNudge;
    inFront = IsAimInFront(seat, aim);
  }
  *angle = HeadingAngle(aim.x, aim.y, anchor.x, anchor.y);
  cannonPanel->SetAngle(seat, *angle);
  return inFront;
}

// The left button or space, or auto-fire while the game window is the active one; never while the
// settings or the upload dialog is open.
bool GameRoom::WantsToShoot(bool typing) {
  if (SoundDialogOpen()) return false;
  if (engine->Input_GetKeyState(VK_LBUTTON)) return true;
  if (FireKeyHeld(typing)) return true;
  return autoFire && GameWindowActive();
}

bool GameRoom::FireKeyHeld(bool typing) const { return !typing && engine->Input_GetKeyState(VK_SPACE); }

bool GameRoom::GameWindowActive() {
  const HWND active = GetActiveWindow();
  return active != nullptr && active == engine->System_GetState(HGE_HWND);
}

void GameRoom::Shoot(const FrameView& view, const PathPoint2& muzzle, float angle) {
  const uint16_t seat = view.seat;
  const int64_t score = SeatScore(seat);
  if (bet < minBet || bet > maxBet) {
    bet = minBet;
    cannonType = cannonType / 4 * 4 + 1;
    ShowOwnCannon(seat);
  }
  if (score > 0 && score < ShotCost(bet, cannonLevel)) {
    bet = AffordableBet(score, cannonLevel, minBet);
    cannonType = CannonTypeForBet(cannonType, bet);
    ShowOwnCannon(seat);
    SoundManager::Instance()->PlayEffect(kEffectCannonSwitch);
  }
  const int64_t cost = ShotCost(bet, cannonLevel);
  if (score < cost || (blockFireWhenLagging && linkLooksDead)) return;

  if (cannonPanel) {
    cannonPanel->AddScore(seat, -cost);
    cannonPanel->SetCannonType(seat, cannonType);
  }
  SoundManager::Instance()->PlayEffect(kEffectFire);
  const int64_t next = int64_t{bulletCounter} + 1;
  bulletCounter = next > 0 && next <= INT32_MAX ? static_cast<int32_t>(next) : 1;
  const int32_t lockId = lockDisplay ? lockDisplay->lockId[seat] : 0;
  if (bulletManager && cannonType >= 0 && cannonType < kCannonTypeCount) {
    bulletManager->Fire(muzzle.x, muzzle.y, angle, cannonType, static_cast<uint32_t>(bulletCounter), bet, cannonLevel,
                        seat, bulletSpeed[cannonType], bulletNetParam[cannonType], kNoReporter, lockId);
  }
  SendFire(cannonType, angle, bet, cannonLevel, lockId);
  lastShotClock = view.elapsed;
  lastShotTime = view.now;
}
