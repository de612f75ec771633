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
#include "game/seats/seat_layout.h"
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

constexpr float kRankIconY = 100;
constexpr float kChairTipOffset = 70;  // screen pixels right of the own seat
constexpr float kCursorStrip = 35;  // design pixels of the bottom strip, where the arrow shows

}  // namespace

bool GameRoom::Render(float sx, float sy) {
  RenderView view;
  view.w = static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH));
  view.h = static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT));
  view.sx = sx;
  view.sy = sy;
  view.cy = GetSystemMetrics(SM_CYSCREEN);
  ReadMouse(&view.mx, &view.my);
  view.leftHeld = engine->Input_GetKeyState(HGEK_LBUTTON);
  view.now = GameClockMs();

  RenderPlayField(sx, sy);
  RenderMatchPanels(view);
  RenderRankIcon(view);
  RenderMission(view);
  RenderIdleWarningOrBar(view);
  RenderCentreTips(view);
  RenderMatchOver(view);
  RenderSelfInfo(view);
  RenderInfoPanel(view);
  RenderAdminTexts(view);
  RenderChairTip(view);
  HandleHudClicks(&view);
  RenderTipSprites(&view);
  HandleMissionClicks(view);
  RenderRankBoard(view);
  RenderCursor(view);
  RenderChatBubble(view);
  if (treasureWheels) treasureWheels->Render(0, 0, sx, sy);
  if (chatWindow && chatWindow->IsVisible()) chatWindow->Render(sx, sy);
  if (continueDialog && continueDialog->IsVisible()) continueDialog->Render(sx, sy);
  SetWindowTitle();
  return false;
}

void GameRoom::ReadMouse(float* x, float* y) { engine->Input_GetMousePos(x, y); }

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

void GameRoom::RenderRankIcon(const RenderView& view) {
  if (!rankIconAllowed || !rankBoardEnabled || !hud.rankIcon) return;
  hud.rankIcon->RenderEx(view.w - 0.5f * hud.rankIcon->GetWidth() * view.sx, kRankIconY * view.sy, 0, view.sx,
                         view.sy);
}

// The bar is hidden (and does not move on) while the idle warning shows.
void GameRoom::RenderIdleWarningOrBar(const RenderView& view) {
  const int64_t idle = view.now - lastShotClock;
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

// The arrow at the own seat until the first qualifying left press (HandleHudClicks).
void GameRoom::RenderChairTip(const RenderView& view) {
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  if (!chairTipShown || !hud.chairTip || !own || own->Status == UserStatusLookingOn || own->Chair >= 6) return;
  const uint16_t seat = hallChannel->SwitchViewChair(own->Chair);
  if (seat >= gamecmd::kSeatCount) return;
  const PathPoint2 anchor = kSeatLayouts[seat].seat;
  hud.chairTip->RenderEx(anchor.x * view.sx + kChairTipOffset, anchor.y * view.sy, 0, view.sx, view.sy);
}

// Each unscaled in the middle of the screen; the no-score and no-coins tips take the arrow cursor.
void GameRoom::RenderTipSprites(RenderView* view) {
  const float cx = view->w / 2, cy = view->h / 2;
  if (noScoreTip && hud.exchangeTip) {
    hud.exchangeTip->Render(cx, cy);
    view->overlayDrawn = true;
  }
  if (exchangeRefusedTip && hud.addScoreTip) {
    hud.addScoreTip->Render(cx, cy);
    view->overlayDrawn = true;
  }
  if (lockRefusedTip && hud.lockTip) hud.lockTip->Render(cx, cy);
  if (linkLooksDead && blockFireWhenLagging && hud.netErrorTip) hud.netErrorTip->Render(cx, cy);
}

// The hand over the mission's buttons, the arrow over the bottom strip and the overlays, else the aim
// sight; none while the chat window shows (the system cursor is then shown).
void GameRoom::RenderCursor(const RenderView& view) {
  if (chatWindow && chatWindow->IsVisible()) return;
  const float taskWidth = hud.taskButton ? hud.taskButton->GetWidth() : 0;
  const bool overMission = missionShown && (missionPanelOpen ? view.OverMissionClose(view.mx, view.my)
                                                             : view.OverTaskButton(view.mx, view.my, taskWidth));
  EngineSprite* cursor = hud.sight;
  if (overMission)
    cursor = hud.cursor2;
  else if (view.my > view.h - kCursorStrip * view.sy || view.overlayDrawn)
    cursor = hud.cursor1;
  if (cursor) cursor->RenderEx(view.mx, view.my, 0, view.sx, view.sy);
}
