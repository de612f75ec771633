// The game's frame: input, the seat under the mouse, every object's update in a fixed order, and the
// end of the program; the idle warning of the play field.

#include "game/effects/broadcast_bar.h"
#include "game/effects/chip_stacks.h"
#include "game/effects/coin_spray.h"
#include "game/effects/scene_backdrop.h"
#include "game/effects/seat_medallion.h"
#include "game/room/game_room.h"
#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "game/sound/sound_manager.h"
#include "game/targets/target_manager.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "platform/engine/reefcore.h"
#include "platform/win/win_time.h"

using namespace gamecmd;

namespace {

// Once the room configuration has sent the first ping, the frame pings this often (system time).
constexpr uint32_t kPingPeriodMs = 2000;
// Without a shot the program ends after 90 s (system time); the play field warns from 60 s on (game clock).
constexpr uint32_t kIdleExitMs = 90000;
constexpr int64_t kIdleWarningMs = 60000;
constexpr float kInfoBoxHalf = 50;
constexpr float kDesignHeight = 768;
constexpr float kIdleDigitsOffset = 130;
constexpr float kIdleDigitsScale = 1.5f;

}  // namespace

bool GameRoom::Frame(float dt) {
  if (heldScene_ && gameCommandsAccepted) {
    std::unique_ptr<SceneRecord> scene = std::move(heldScene_);
    ApplyScene(*scene);
  }
  FrameView view;
  view.now = timeGetTime();
  view.elapsed = GameClockMs();
  view.own = hallChannel ? hallChannel->GetMyChair() : kNoChair;
  view.seat = hallChannel ? hallChannel->SwitchViewChair(view.own) : kNoChair;
  const bool player = hallChannel && view.own < kSeatCount && !hallChannel->IsLookon();

  if (player) HandleFunctionKeys(view);
  // A box of the function keys may have let a force-leave through: the channel is then shut.
  if (player && sceneReady && view.seat < kSeatCount && !hallChannel->IsLookon()) HandlePlayInput(view);
  if (view.own < kSeatCount) UpdateInfoSeat(view.seat);
  UpdateObjects(dt);
  return EndsNow(view.now);
}

// The seat whose player the HUD's info panel shows: the one under the mouse, else the own one.
void GameRoom::UpdateInfoSeat(uint16_t ownSeat) {
  infoSeat = ownSeat;
  if (!cannonPanel) return;
  if (infoBoxScale_ == 0) infoBoxScale_ = engine->System_GetState(HGE_SCREENHEIGHT) / kDesignHeight;
  const float half = kInfoBoxHalf * infoBoxScale_;
  float mx = 0, my = 0;
  engine->Input_GetMousePos(&mx, &my);
  for (uint16_t seat = 0; seat < kSeatCount; ++seat) {
    if (!hallChannel->GetUserAtViewChair(seat)) continue;
    PathPoint2 centre{};
    cannonPanel->SeatPosition(&centre, seat);
    if (centre.x - half <= mx && mx < centre.x + half && centre.y - half <= my && my < centre.y + half) {
      infoSeat = seat;
      return;
    }
  }
}

void GameRoom::UpdateObjects(float dt) {
  UpdateShake(dt);
  // Until formations start the backdrop's switch, a formation's switch ends at the next frame.
  if (formationPending && targetManager) {
    formationPending = false;
    targetManager->ActivateFormation();
    sceneReady = true;
  }
  if (sceneBackdrop && sceneBackdrop->Update(dt)) {
    if (targetManager) targetManager->ActivateFormation();
    sceneReady = true;
    SoundManager::Instance()->PlayNextMusic();
  }
  if (targetManager) targetManager->Update(dt, frozen);
  if (cannonPanel) cannonPanel->Update(dt);
  if (bulletManager) bulletManager->Update(dt);
  if (lockDisplay) lockDisplay->Update(dt);
  if (coinSpray) coinSpray->Update(dt);
  if (chipStacks) chipStacks->Update(dt);
  if (broadcastBar) broadcastBar->Update(dt);
  if (bingoMedallion) bingoMedallion->Update(dt);
  if (scoreMedallion) scoreMedallion->Update(dt);
  if (blackWater) blackWater->Update(dt);
  if (hud.sight) hud.sight->Update(dt);
  if (hud.chairTip) hud.chairTip->Update(dt);
}

// True when the program ends: 90 s without a shot, a match countdown run out, or an exit request; the
// channel has then been shut down. Pings on the way.
bool GameRoom::EndsNow(uint32_t now) {
  if (now - lastShotTime >= kIdleExitMs) return ShutDownChannel();
  if (matchEndCountdown && now - matchEndStart >= matchEndDuration) return ShutDownChannel();
  if (lastPingTime > 0 && now - lastPingTime >= kPingPeriodMs) SendPing();
  if (exitRequested) return ShutDownChannel();
  return false;
}

bool GameRoom::ShutDownChannel() {
  if (hallChannel) hallChannel->Shutdown();
  return true;
}

bool GameRoom::Render(float sx, float sy) {
  if (sceneBackdrop) sceneBackdrop->Render(shakeOffsetX, shakeOffsetY, sx, sy, false);
  if (targetManager) targetManager->Render(shakeOffsetX, shakeOffsetY, sx, sy);
  if (sceneBackdrop) sceneBackdrop->Render(0, 0, sx, sy, true);
  if (bulletManager) bulletManager->Render(shakeOffsetX, shakeOffsetY, sx, sy);
  if (cannonPanel) cannonPanel->Render(0, 0, sx, sy);
  if (lockDisplay) lockDisplay->Render(shakeOffsetX, shakeOffsetY, sx, sy);
  if (coinSpray) coinSpray->Render(shakeOffsetX, shakeOffsetY, sx, sy);
  if (chipStacks) chipStacks->Render(0, 0, sx, sy);
  if (bingoMedallion) bingoMedallion->Render(0, 0, sx, sy);
  if (scoreMedallion) scoreMedallion->Render(0, 0, sx, sy);
  if (blackWater) blackWater->Render(0, 0, sx, sy);
  // The bar is hidden while the idle warning shows.
  const int64_t idle = GameClockMs() - lastShotClock;
  if (broadcastBar && (idle <= kIdleWarningMs || idle >= kIdleExitMs)) broadcastBar->Render(sx, sy);
  RenderIdleWarning();
  SetWindowTitle();
  return false;
}

// From 60 s without a shot the seconds left before the program ends stand in the middle of the field.
void GameRoom::RenderIdleWarning() {
  const int64_t idle = GameClockMs() - lastShotClock;
  if (idle <= kIdleWarningMs || idle >= kIdleExitMs || !hud.idleLeaveTip) return;
  const float x = engine->System_GetState(HGE_SCREENWIDTH) / 2.0f;
  const float y = engine->System_GetState(HGE_SCREENHEIGHT) / 2.0f;
  hud.idleLeaveTip->Render(x, y);
  DrawDigitsRight((kIdleExitMs - idle) / 1000, x + kIdleDigitsOffset, y, 0, kIdleDigitsScale, kIdleDigitsScale);
}
