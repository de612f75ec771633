// The scene start: the server's scene record makes the game playable.
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/room/bet_steps.h"
#include "game/room/game_files.h"
#include "game/room/game_room.h"
#include "game/seats/cannon_panel.h"
#include "platform/engine/reefcore.h"
#include "platform/win/winapi.h"

namespace {

// Only these two game statuses are accepted; any other makes OnScene return false.
constexpr uint8_t kStatusFree = 0;
constexpr uint8_t kStatusPlaying = 100;

}  // namespace

// The record is refused unless its size matches exactly and its version matches. It is copied into
// a local, so the buffer's alignment does not matter.
bool GameRoom::OnScene(uint8_t gameStatus, bool, const void* data, uint16_t size) {
  if (gameStatus != kStatusFree && gameStatus != kStatusPlaying) return false;
  if (size != sizeof(gamecmd::SceneRecord) || data == nullptr) return false;
  gamecmd::SceneRecord scene;
  std::memcpy(&scene, data, sizeof scene);
  if (scene.Version != gamecmd::kSceneVersion) return false;
  // While Init still loads, the record waits for the first frame after it: refusing it would close the game.
  if (!gameCommandsAccepted) {
    // Only the latest held record is kept; a second one before loading ends replaces the first.
    heldScene_ = std::make_unique<gamecmd::SceneRecord>(scene);
    return true;
  }
  ApplyScene(scene);
  return true;
}

void GameRoom::ApplyScene(const gamecmd::SceneRecord& scene) {
  linkLooksDead = false;
  lockModeOn = false;
  wheelRunning = false;
  BuildFormationTables();

  sceneReceived = true;
  sellBlocked = scene.Flag != 0;
  rankIconAllowed = scene.Flag == 0;
  bulletCounter = 0;
  taskFinished = false;
  missionShown = false;
  missionSeconds = 0;
  missionFinishValue = 0;
  voucherCount = 0;
  // Chairs with no view seat are skipped. Each seat is reset before its scene score is added, so
  // the seat shows exactly that score.
  for (uint16_t chair = 0; chair < gamecmd::kSeatCount; ++chair) {
    uint16_t view = 0;
    if (!ViewSeatOf(chair, &view)) continue;
    if (cannonPanel) {
      cannonPanel->ResetSeat(view);
      cannonPanel->AddScore(view, scene.Score[chair]);
    }
    baseScore[view] = scene.Base[chair];
  }
  sceneReady = true;

  lastShotTime = timeGetTime();
  const int64_t now = GameClockMs();
  lastShotClock = now;
  lastServerActivity = static_cast<uint32_t>(now);
  hudClickTime = now;
  taskFinishedAt = now;
  // Without a channel, the info seat falls back to 0xFFFF.
  infoSeat = hallChannel ? hallChannel->GetMyChair() : 0xFFFF;

  // With the flag set, a player whose own seat has neither base nor score automatically buys to
  // the maximum. Every seat then shows the maximum bet.
  if (scene.Flag != 0) {
    uint16_t ownView = 0;
    const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
    if (own && ViewSeatOf(hallChannel->GetMyChair(), &ownView) && baseScore[ownView] == 0 &&
        SeatScore(ownView) == 0)
      SendExchange(true, true);
    ShowBetOnEverySeat(maxBet);
  }
  // A valid default bet wins over the flag's maximum. For example, with min 10, max 1000 and
  // default 50, every seat ends at bet 50; with default 0, it stays at 1000.
  if (defaultBet >= minBet && defaultBet <= maxBet) ShowBetOnEverySeat(defaultBet);
  // Settings are read before the volumes are applied, because the volumes come from them.
  ReadSettings();
  ApplyVolumes();
}

// Every seat shows the own bet's cannon with one barrel until its player's own bet and shots arrive.
void GameRoom::ShowBetOnEverySeat(int32_t newBet) {
  bet = newBet;
  cannonType = CannonTypeForBet(cannonType, bet);
  if (!cannonPanel) return;
  for (uint16_t seat = 0; seat < gamecmd::kSeatCount; ++seat) {
    cannonPanel->SetCannonType(seat, cannonType);
    cannonPanel->SetBet(seat, bet);
    cannonPanel->SetBarrels(seat, 1);
  }
}

// At the window's size and for the own seat, both of which may have changed since the last scene.
void GameRoom::BuildFormationTables() {
  // FormationScreen is rebuilt from the current screen size, the own row and the engine's current
  // frame rate.
  const FormationScreen screen{static_cast<float>(engine->System_GetState(HGE_SCREENWIDTH)),
                               static_cast<float>(engine->System_GetState(HGE_SCREENHEIGHT)), IsOwnChairInTopRow()};
  formationTables.Build(screen, engine->Timer_GetFPS(), [] { return std::rand(); });
}

void GameRoom::ReadSettings() {
  const std::string file = SettingsFile();
  const char* path = file.c_str();
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  if (own) {
    char key[16];
    // The own user id is the key for the exit-tip switch; 16 bytes hold any int.
    std::snprintf(key, sizeof key, "%d", static_cast<int>(own->UserId));
    exitTipOff = static_cast<int32_t>(GetPrivateProfileIntA("config", key, 0, path));
  }
  autoShowHelp = static_cast<int32_t>(GetPrivateProfileIntA("config", "AutoShowHelp", 0, path));
  // Help counts as already shown unless AutoShowHelp is nonzero.
  helpShown = autoShowHelp == 0;
  musicOff = static_cast<int32_t>(GetPrivateProfileIntA("config", "back_music", 0, path));
  effectsOff = static_cast<int32_t>(GetPrivateProfileIntA("config", "game_sound", 0, path));
  // Both volumes default to 100 when the file lacks them.
  musicVolume = static_cast<int32_t>(GetPrivateProfileIntA("config", "strstream_volume", 100, path));
  effectVolume = static_cast<int32_t>(GetPrivateProfileIntA("config", "streffect_volume", 100, path));
}

void GameRoom::ApplyVolumes() {
  // With music off, both the stream and music volumes go to 0; effects are muted separately.
  const int music = musicOff == 0 ? musicVolume : 0;
  engine->System_SetState(HGE_STREAMVOLUME, music);
  engine->System_SetState(HGE_MUSVOLUME, music);
  engine->System_SetState(HGE_FXVOLUME, effectsOff == 0 ? effectVolume : 0);
}
