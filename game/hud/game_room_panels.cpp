// GameRoom's drawing of the panels over the play field: the match state panels, the mission panel or its
// button, the task tip and the mission's end, and the match-over overlay.

#include "game/room/game_room.h"
#include "kit/engine/engine_sprite.h"
#include "panels/match_panels.h"
#include "panels/mission_panel.h"

namespace {

// The task tip and its mission end together this long after the task finished (game clock).
constexpr int64_t kTaskTipMs = 8000;
constexpr float kTaskButtonY = 300;

}  // namespace

void GameRoom::RenderMatchPanels(const RenderView& view) {
  if (matchPanelShown && matchStatePanel) matchStatePanel->Render(view.sx, view.sy);
  if (challengePanelShown && challengeMatchPanel) challengeMatchPanel->Render(view.sx, view.sy);
}

// The open panel, or the button that opens it, while the mission runs and no task tip shows; the tip;
// then the tip's timeout, and a mission whose time is up is closed.
void GameRoom::RenderMission(const RenderView& view) {
  if (missionShown && !taskFinished) {
    if (missionPanelOpen && missionPanel) {
      missionPanel->Render(view.sx, view.sy);
    } else if (!missionPanelOpen && hud.taskButton) {
      hud.taskButton->RenderEx(view.w - 0.5f * hud.taskButton->GetWidth() * view.sx, kTaskButtonY * view.sy, 0,
                               view.sx, view.sy);
    }
  }
  if (taskFinished && missionShown && taskFinishTip) taskFinishTip->Render(view.sx, view.sy);
  if (taskFinished && missionShown && GameClockMs() - taskFinishedAt > kTaskTipMs) {
    taskFinished = false;
    missionFinishValue = 0;
    voucherCount = 0;
    missionSeconds = 0;
    missionShown = false;
    missionPanelOpen = false;
  }
  if (missionShown && missionSeconds <= 0) {
    missionShown = false;
    missionPanelOpen = false;
  }
}

void GameRoom::RenderMatchOver(const RenderView& view) {
  if (matchEndCountdown && matchOverOverlay) matchOverOverlay->Render(view.sx, view.sy);
}
