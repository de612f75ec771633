// The game's frame: input, the seat under the mouse, every object's update in a fixed order, and the
// end of the program.

#include "dialogs/chat_window.h"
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
#include "panels/treasure_wheel_list.h"
#include "platform/engine/reefcore.h"
#include "platform/win/win_time.h"

using namespace gamecmd;

namespace {

// Once the room configuration has sent the first ping, the frame pings this often (system time).
constexpr uint32_t kPingPeriodMs = 2000;
// Without a shot the program ends after 90 s (system time).
constexpr uint32_t kIdleExitMs = 90000;
constexpr float kInfoBoxHalf = 50;
constexpr float kDesignHeight = 768;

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
  if (chatWindow && chatWindow->IsVisible()) chatWindow->Update(dt);
  if (treasureWheels) treasureWheels->Update(dt);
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
