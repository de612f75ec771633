// GameRoom::Render: one frame of the game in its fixed order: the play field in layers, the seat
// effects, the panels, the HUD and the dialogs' own drawing, then the window title.

#include "dialogs/chat_window.h"
#include "dialogs/continue_challenge_dialog.h"
#include "game/effects/broadcast_bar.h"
#include "game/effects/chip_stacks.h"
#include "game/effects/coin_spray.h"
#include "game/effects/scene_backdrop.h"
#include "game/effects/seat_medallion.h"
#include "game/room/game_room.h"
#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "game/targets/target_manager.h"
#include "kit/engine/engine_animation.h"
#include "kit/engine/engine_sprite.h"
#include "panels/treasure_wheel_list.h"
#include "platform/engine/reefcore.h"
#include "platform/win/win_window.h"

namespace {

// From 60 s without a shot the seconds left before the program ends (at 90 s) replace the broadcast bar.
constexpr int64_t kIdleWarningMs = 60000;
constexpr int64_t kIdleEndMs = 90000;
constexpr float kIdleDigitsOffset = 130;
constexpr float kIdleDigitsScale = 1.5f;

// The bet-limit tip's two numbers, screen pixels from the centre.
constexpr float kBetLimitMaxX = 175, kBetLimitMaxY = -14;
constexpr float kBetLimitValueX = -45, kBetLimitValueY = 12;
constexpr int64_t kBetLimitMaxExtra = 25;

// The bottom strip is stretched by a fixed factor on the common physical screen heights.
struct StripScale {
  int screenHeight;
  float vscale;
};
constexpr StripScale kStripScales[] = {{1080, 1.334635f}, {1050, 1.239167f}, {1024, 0.9361979f},
                                       {960, 0.9361979f}, {900, 1.053385f},  {800, 0.9361979f},
                                       {768, 0.9283854f}, {720, 0.8658854f}, {600, 0.5846354f}};

float StripVScale(int screenHeight, float sy) {
  for (const StripScale& row : kStripScales)
    if (row.screenHeight == screenHeight) return row.vscale;
  return sy;
}

}  // namespace

bool GameRoom::Render(float sx, float sy) {
  RenderView view{static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH)),
                  static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT)), sx, sy,
                  GetSystemMetrics(SM_CYSCREEN)};
  RenderPlayField(sx, sy);
  RenderMatchPanels(view);
  RenderMission(view);
  RenderIdleWarningOrBar(view);
  RenderCentreTips(view);
  RenderMatchOver(view);
  RenderSelfInfo(view);
  if (treasureWheels) treasureWheels->Render(0, 0, sx, sy);
  if (chatWindow && chatWindow->IsVisible()) chatWindow->Render(sx, sy);
  if (continueDialog && continueDialog->IsVisible()) continueDialog->Render(sx, sy);
  SetWindowTitle();
  return false;
}

// The scene's lower layer, the targets, bullets, lock lines and coins shake; the rest stays put.
void GameRoom::RenderPlayField(float sx, float sy) {
  const float dx = shakeOffsetX, dy = shakeOffsetY;
  if (sceneBackdrop) sceneBackdrop->Render(dx, dy, sx, sy, false);
  if (targetManager) targetManager->Render(dx, dy, sx, sy);
  if (sceneBackdrop) sceneBackdrop->Render(0, 0, sx, sy, true);
  if (bulletManager) bulletManager->Render(dx, dy, sx, sy);
  if (cannonPanel) cannonPanel->Render(0, 0, sx, sy);
  if (lockDisplay) lockDisplay->Render(dx, dy, sx, sy);
  if (coinSpray) coinSpray->Render(dx, dy, sx, sy);
  if (chipStacks) chipStacks->Render(0, 0, sx, sy);
  if (bingoMedallion) bingoMedallion->Render(0, 0, sx, sy);
  if (scoreMedallion) scoreMedallion->Render(0, 0, sx, sy);
  if (blackWater) blackWater->Render(0, 0, sx, sy);
}

// The bar is hidden (and does not move on) while the idle warning shows.
void GameRoom::RenderIdleWarningOrBar(const RenderView& view) {
  const int64_t idle = GameClockMs() - lastShotClock;
  if (idle <= kIdleWarningMs || idle >= kIdleEndMs) {
    if (broadcastBar) broadcastBar->Render(view.sx, view.sy);
    return;
  }
  if (hud.idleLeaveTip) hud.idleLeaveTip->Render(view.w / 2, view.h / 2);
  DrawDigitsRight((kIdleEndMs - idle) / 1000, view.w / 2 + kIdleDigitsOffset, view.h / 2, 0, kIdleDigitsScale,
                  kIdleDigitsScale);
}

// The bet-limit tip with the room's maximum and the limit value; the refused cannon level.
void GameRoom::RenderCentreTips(const RenderView& view) {
  const float cx = view.w / 2, cy = view.h / 2;
  if (betLimitTip && betLimitTipValue > 0 && hud.exchangeErrorTip) {
    hud.exchangeErrorTip->Render(cx, cy);
    DrawDigits(int64_t{maxBet} + kBetLimitMaxExtra, cx + kBetLimitMaxX, cy + kBetLimitMaxY, 0, 1, 1, 2);
    DrawDigits(betLimitTipValue, cx + kBetLimitValueX, cy + kBetLimitValueY, 0, 1, 1, 0);
  }
  if (cannonLevelRefusedTip && hud.upgradeErrorTip) hud.upgradeErrorTip->Render(cx, cy);
}

void GameRoom::RenderSelfInfo(const RenderView& view) {
  if (hud.selfInfo) hud.selfInfo->RenderEx(0, view.h, 0, view.sx, StripVScale(view.cy, view.sy));
}
