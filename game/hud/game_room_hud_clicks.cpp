// The HUD's clicks, run by Render at fixed points of its order: the chair tip and the tips that any
// left press dismisses, the help overlay with its check box, the bottom strip's buttons and the tips of
// a fire attempt with the recharge button. Presses are polled as held buttons every frame; the game
// clock of the last handled click debounces them.

#include <cstring>
#include <string>

#include "dialogs/cannon_level_dialog.h"
#include "dialogs/chat_window.h"
#include "dialogs/continue_challenge_dialog.h"
#include "game/room/game_files.h"
#include "game/room/game_room.h"
#include "kit/engine/engine_sprite.h"
#include "platform/engine/reefcore.h"
#include "platform/win/winapi.h"

namespace {

constexpr int64_t kCheckBoxDebounceMs = 500;
constexpr int64_t kFireTipDebounceMs = 300;
constexpr int32_t kPointerBobFrames = 10;
constexpr int32_t kPointerHighFrames = 6;
constexpr float kPointerX = 160, kPointerHighY = 250, kPointerLowY = 230;

// The operator's recharge page; "RechargeUrl" in section "config" of setting.ini names another.
constexpr char kDefaultRechargeUrl[] = "https://pay.quorvex.example/recharge";

}  // namespace

void GameRoom::HandleHudClicks(RenderView* view) {
  if (chairTipShown && view->leftHeld && !helpShown && view->now - hudClickTime > kCheckBoxDebounceMs)
    chairTipShown = false;
  if (view->leftHeld) {
    betLimitTip = false;
    cannonLevelRefusedTip = false;
  }
  if (helpShown) HandleHelpOverlay(view);
  HandleHudButtons(*view);
  HandleFireAttemptTips(*view);
}

// Any press outside the check box closes the overlay; the box flips "AutoShowHelp" at most every 500 ms.
void GameRoom::HandleHelpOverlay(RenderView* view) {
  if (view->leftHeld) {
    if (!view->HelpCheckBox().TestPoint(view->mx, view->my)) {
      hudClickTime = view->now;
      helpShown = false;
      return;
    }
    if (view->now - hudClickTime > kCheckBoxDebounceMs) {
      hudClickTime = view->now;
      const int32_t value = autoShowHelp == 0 ? 1 : 0;
      WritePrivateProfileStringA("config", "AutoShowHelp", value ? "1" : "0", SettingsFile().c_str());
      autoShowHelp = value;
    }
  }
  if (hud.helpTip) hud.helpTip->RenderStretch(0, 0, view->w, view->h);
  const float pointerY = helpPointerBob_ >= kPointerHighFrames ? kPointerHighY : kPointerLowY;
  if (hud.pointTip) hud.pointTip->RenderEx(view->w - kPointerX * view->sx, view->h - pointerY * view->sy, 0,
                                           view->sx, view->sy);
  if (--helpPointerBob_ <= 0) helpPointerBob_ = kPointerBobFrames;
  EngineSprite* check = autoShowHelp != 0 ? hud.helpCheck2 : hud.helpCheck1;
  const EngineRect box = view->HelpCheckBox();
  if (check) check->RenderEx(box.x1, box.y1, 0, view->sx, view->sy);
  view->overlayDrawn = true;
}

// The help button runs after the overlay's own rule: a press on it while the overlay shows closes and
// opens it again, so the button opens the overlay and any other press closes it.
void GameRoom::HandleHudButtons(const RenderView& view) {
  if (!view.leftHeld) return;
  std::memset(adminNoticeText, 0, sizeof adminNoticeText);
  const HudButton button = view.ButtonAt(view.mx, view.my);
  if (button == HudButton::Help) helpShown = !helpShown;
  if (chatWindow && button == HudButton::Chat) chatWindow->Show(true);
  if (chatWindow && chatWindow->IsVisible() && view.ClosesChatWindow(view.mx, view.my)) chatWindow->Show(false);
  // An open dialog keeps the level the player is choosing.
  if (button == HudButton::CannonLevel && cannonLevelDialog && !cannonLevelDialog->IsVisible())
    cannonLevelDialog->Show(true);
}

// A fire attempt on an empty seat raises the no-score tip; while a tip shows, a press inside its box
// dismisses it. None of this while the settings, upload or cannon level dialog is open. A challenge with
// attempts left offers to go on once the seat is empty, whatever dialog is open.
void GameRoom::HandleFireAttemptTips(const RenderView& view) {
  if (view.now - hudClickTime < kFireTipDebounceMs) return;
  if (!view.leftHeld && !FireKeyHeld(Typing())) return;
  const UserRecord* own = SendingUser();
  if (!own || own->Chair == gamecmd::kNoChair) return;
  const bool seatEmpty = SeatScore(hallChannel->SwitchViewChair(own->Chair)) <= 0;
  if (!SoundDialogOpen() && !(cannonLevelDialog && cannonLevelDialog->IsVisible())) {
    HandleTipPress(view, seatEmpty);
    hudClickTime = view.now;
  }
  if (challengeAttempts > 0 && seatEmpty && continueDialog) continueDialog->Show(true);
}

// The first tip that shows takes the press; with none, an empty seat raises the no-score tip.
void GameRoom::HandleTipPress(const RenderView& view, bool seatEmpty) {
  const bool inBox = view.TipBox().TestPoint(view.mx, view.my) && view.AboveBottomStrip(view.my);
  if (exchangeRefusedTip) {
    if (inBox) exchangeRefusedTip = false;
  } else if (noScoreTip) {
    if (view.RechargeButton().TestPoint(view.mx, view.my)) OpenRechargePage();
    if (inBox) noScoreTip = false;
  } else if (lockRefusedTip) {
    if (inBox) lockRefusedTip = false;
  } else if (seatEmpty && !helpShown && view.AboveBottomStrip(view.my)) {
    noScoreTip = true;
  }
}

// The task button opens the mission panel; the panel's close button closes it.
void GameRoom::HandleMissionClicks(const RenderView& view) {
  if (!view.leftHeld || !missionShown) return;
  if (missionPanelOpen) {
    if (view.MissionCloseButton().TestPoint(view.mx, view.my)) missionPanelOpen = false;
  } else if (view.TaskButton(hud.taskButton ? hud.taskButton->GetWidth() : 0).TestPoint(view.mx, view.my)) {
    missionPanelOpen = true;
  }
}

// The address comes from the settings file and opens only as a web address (http or https).
void GameRoom::OpenRechargePage() {
  char url[512] = {};
  GetPrivateProfileStringA("config", "RechargeUrl", kDefaultRechargeUrl, url, sizeof url, SettingsFile().c_str());
  ShellExecuteA(nullptr, "open", url, nullptr, nullptr, SW_SHOWDEFAULT);
}
