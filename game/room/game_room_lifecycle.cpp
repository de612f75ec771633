// GameRoom's life: the single instance, the channel start, the loading and the teardown.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>
#include <vector>

// The dialogs' members are destroyed here.
#include "dialogs/cannon_level_dialog.h"
#include "dialogs/chat_window.h"
#include "dialogs/continue_challenge_dialog.h"
#include "dialogs/list_admin_dialog.h"
#include "dialogs/music_upload_dialog.h"
#include "dialogs/settings_dialog.h"
#include "game/effects/broadcast_bar.h"
#include "game/effects/chip_stacks.h"
#include "game/effects/coin_spray.h"
#include "game/effects/particle_explosions.h"
#include "game/effects/scene_backdrop.h"
#include "game/effects/seat_medallion.h"
#include "game/room/ansi_to_wide.h"
#include "game/room/game_room.h"
#include "game/seats/bullet_manager.h"
#include "game/seats/cannon_panel.h"
#include "game/seats/lock_display.h"
#include "game/sound/sound_manager.h"
#include "game/targets/target_manager.h"
#include "kit/engine/engine_animation.h"
#include "kit/gui/gui_root.h"
#include "kit/gui/gui_text_font.h"
#include "kit/resources/resource_manager.h"
#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_font.h"
#include "panels/match_panels.h"
#include "panels/mission_panel.h"
#include "panels/treasure_wheel_list.h"
#include "platform/engine/reefcore.h"
#include "platform/win/text_convert.h"
#include "platform/win/winapi.h"

namespace {

// Made on the first Instance call and deleted and nulled by DestroyInstance, so the next Instance
// call after a destroy builds a new room.
GameRoom* g_instance = nullptr;

// Colours passed to TextFont::SetColor in LoadFonts.
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kRed = 0xFFFF0000;
// The tide warning jumps the broadcast bar's queue.
constexpr char16_t kTideWarning[] = u"潮水即将来袭";

// The dialogs write with the GUI root's font, which the engine thread made from the same font file.
bool GuiFontLoaded() {
  // A null at either level, no GUI font or a GUI font without a text font, counts as not loaded
  // and makes LoadFonts fail.
  GuiTextFont* font = GuiRoot::Instance()->GetFont();
  return font && font->GetTextFont();
}

// Init uses this path for the four fonts and the tip font, and LoadEffectResources uses it for the
// broadcast bar's own font.
std::string WindowsFontFile() {
  // Zeroed so that, if GetWindowsDirectoryA writes nothing, the path below becomes just the
  // "\fonts\..." tail.
  char folder[MAX_PATH] = {};
  GetWindowsDirectoryA(folder, sizeof folder);
  return std::string(folder) + "\\fonts\\SIMSUN.TTC";
}

}  // namespace

// The concrete room that Instance builds; it gives GameRoom a HallChannel of its own.
class RunningGameRoom final : public GameRoom {
 public:
  RunningGameRoom() : GameRoom(std::make_unique<HallChannel>()) {}
};

GameRoom* GameRoom::Instance() {
  if (!g_instance) g_instance = new RunningGameRoom();
  return g_instance;
}

void GameRoom::DestroyInstance() {
  delete g_instance;
  g_instance = nullptr;
}

// Order matters here. hallChannel is moved in before the cannon panel and bullet manager get its
// pointer. The target manager and cannon panel exist before the lock display, bullet manager and
// medallions that are handed their addresses.
GameRoom::GameRoom(std::unique_ptr<HallChannel> channel)
    : engine(hgeCreate(HGE_VERSION)), hallChannel(std::move(channel)) {
  // Captures this and is shared by the chip stacks, broadcast bar and black water, so those must
  // not outlive the room; the destructor resets them.
  const GameClock clock = [this] { return GameClockMs(); };
  sceneBackdrop = std::make_unique<SceneBackdrop>([this] { return IsOwnChairInTopRow(); }, [] { return std::rand(); });
  targetManager = std::make_unique<TargetManager>(this);
  targetManager->SetPathWorker(&pathWorker);
  targetManager->SetExplosionEffects(ParticleExplosions::Shared());
  // A non-owning view of targetManager; the destructor nulls it before the manager goes.
  targetReadings = targetManager.get();
  // Called only to create the sound singleton now; SoundManager::Destroy in the destructor ends
  // it.
  SoundManager::Instance();
  cannonPanel = std::make_unique<CannonPanel>(hallChannel.get());
  seatReadings = cannonPanel.get();
  lockDisplay = std::make_unique<LockDisplay>(cannonPanel.get(), &roomType);
  bulletManager = std::make_unique<BulletManager>(hallChannel.get(), lockDisplay.get(), targetManager.get(), &frozen);
  coinSpray = std::make_unique<CoinSpray>();
  chipStacks = std::make_unique<ChipStacks>(clock);
  broadcastBar = std::make_unique<BroadcastBar>(clock);
  bingoMedallion = std::make_unique<SeatMedallion>(SeatMedallion::Kind::A, cannonPanel.get());
  scoreMedallion = std::make_unique<SeatMedallion>(SeatMedallion::Kind::B, cannonPanel.get());
  blackWater = std::make_unique<BlackWaterOverlay>(clock);
  missionPanel = std::make_unique<MissionPanel>(this);
  taskFinishTip = std::make_unique<TaskFinishTip>(this);
  matchStatePanel = std::make_unique<MatchStatePanel>(this);
  matchOverOverlay = std::make_unique<MatchOverOverlay>(this);
  challengeMatchPanel = std::make_unique<ChallengeMatchPanel>(this);
  treasureWheels = std::make_unique<TreasureWheelList>(this);
  MakeDialogs();
  lastShotTime = timeGetTime();
}

// The path worker stops first, since the target manager was given its address. Pointer holders go
// before what they point to: the bullet manager before the lock display and target manager, and
// the medallions and lock display before the cannon panel. The hall channel follows everything
// given its pointer, and the engine is released last.
GameRoom::~GameRoom() {
  pathWorker.Stop();
  DestroyDialogs();
  missionPanel.reset();
  taskFinishTip.reset();
  matchStatePanel.reset();
  matchOverOverlay.reset();
  bubbleFont.reset();
  challengeMatchPanel.reset();
  treasureWheels.reset();
  ReleaseFonts();
  SoundManager::Destroy();
  bingoMedallion.reset();
  scoreMedallion.reset();
  blackWater.reset();
  broadcastBar.reset();
  chipStacks.reset();
  coinSpray.reset();
  bulletManager.reset();
  // Cleared before the reset so no stale view outlives the target manager.
  targetReadings = nullptr;
  targetManager.reset();
  lockDisplay.reset();
  seatReadings = nullptr;
  cannonPanel.reset();
  sceneBackdrop.reset();
  resourceManager.reset();
  hallChannel.reset();
  formationTables.FreeAll();
  if (engine) engine->Release();
}

// startClock is made only on the first call; Init later overwrites it with the time loading
// finished. The shot, server-activity, HUD-click and task timers all restart from now. A null
// command line is passed on as "".
bool GameRoom::StartChannel(HWND engineWindow, const char* commandLine) {
  if (!startClock) startClock = std::make_unique<uint32_t>(static_cast<uint32_t>(WinClock()));
  const int64_t now = GameClockMs();
  lastShotClock = now;
  lastServerActivity = static_cast<uint32_t>(now);
  hudClickTime = now;
  taskFinishedAt = now;
  return hallChannel->Initialize(engineWindow, commandLine ? commandLine : "", this);
}

// Each of the four fonts is made once, and a later call only reapplies its colour. fontFailure_ is
// cleared first, so it names only this call's failure. The first missing font or a stop request
// returns false.
bool GameRoom::LoadFonts(const std::string& fontFile) {
  struct Wanted {
    TextFont** font;
    float size;
    uint32_t color;
  } wanted[] = {{&font30A, 30, kWhite}, {&font30B, 30, kRed}, {&font18A, 18, kWhite}, {&font18B, 18, kWhite}};
  fontFailure_.clear();
  // A second loading keeps the fonts the first one made.
  for (const Wanted& w : wanted) {
    if (loadingStopped_) return false;   // each font takes a while: a closing game does not wait for all
    // On failure, TextFont::Create leaves its reason in fontFailure_, which LogLoadingFailure
    // reports when the resource manager has none.
    if (!*w.font) *w.font = TextFont::Create(fontFile.c_str(), w.size, &fontFailure_);
    if (!*w.font) return false;
    (*w.font)->SetColor(w.color);
  }
  // tipFont is atomic: it is read with load and set only after its colour, so any reader of it
  // sees a finished font.
  if (!tipFont.load()) {
    TextFont* tips = TextFont::Create(fontFile.c_str(), 18, &fontFailure_);
    if (!tips) return false;
    tips->SetColor(kWhite);
    tipFont = tips;
  }
  // Made once; its colour is set on every call.
  if (!bubbleFont) bubbleFont = std::make_unique<GdiGlyphFont>("宋体", 16, true, false, true, true, 144, 50);
  bubbleFont->SetColor(kWhite);
  // The result depends only on the GUI root's font; the room's own fonts have already passed by
  // here.
  return GuiFontLoaded();
}

void GameRoom::ReleaseFonts() {
  // Each slot is nulled after release, so a second ReleaseFonts or the destructor releases nothing
  // twice.
  for (TextFont** font : {&font30A, &font30B, &font18A, &font18B}) {
    if (*font) (*font)->Release();
    *font = nullptr;
  }
  // exchange takes the pointer and nulls the slot in one step, so the tip font is released once.
  if (TextFont* tips = tipFont.exchange(nullptr)) tips->Release();
}

// Each HUD picture must exist; the first one missing fails the loading where the progress stands.
bool GameRoom::LoadHudResources(std::atomic<int32_t>* progress) {
  // Assumes Init has already created the resource manager.
  ResourceManager& rm = *resourceManager;
  // The slot gets the lookup result even when it is null, so a failed name leaves its slot empty.
  auto sprite = [&rm](EngineSprite*& slot, const char* name) { return (slot = rm.GetSprite(name)) != nullptr; };
  auto animation = [&rm](EngineAnimation*& slot, const char* name) {
    return (slot = rm.GetAnimation(name)) != nullptr;
  };
  if (!sprite(hud.selfInfo, "selfinfo") || !animation(hud.userScoreDigits, "userscore_num") ||
      !animation(hud.rankDigits1, "phbnum1") || !animation(hud.rankDigits2, "phbnum2"))
    return false;
  // Progress is stored directly rather than through ReachStep, so this function neither checks
  // loadingStopped_ nor clears the last failure. For example, a missing "kuang" leaves progress at
  // 55, which LoadingStepAfter reports as "HUD".
  progress->store(55);
  if (!sprite(hud.frame, "kuang") || !sprite(hud.taskButton, "ButtonTask")) return false;
  progress->store(60);
  if (!sprite(hud.cursor1, "cursor1") || !sprite(hud.cursor2, "cursor2") || !animation(hud.sight, "sightE"))
    return false;
  // Each animation starts playing as soon as it is loaded.
  hud.sight->Play();
  progress->store(65);
  if (!sprite(hud.rankIcon, "phbicon") || !sprite(hud.rankBoard, "phbbg") ||
      !sprite(hud.idleLeaveTip, "outtimeleave") || !sprite(hud.exchangeErrorTip, "add_fishScore_tip_error") ||
      !sprite(hud.lockTip, "lockfishtip") || !sprite(hud.netErrorTip, "net_error") ||
      !sprite(hud.upgradeErrorTip, "uperrortip"))
    return false;
  progress->store(70);
  if (!sprite(hud.pointTip, "point_tip") || !sprite(hud.helpTip, "help_tip") ||
      !sprite(hud.helpCheck1, "helpcheck1") || !sprite(hud.helpCheck2, "helpcheck2"))
    return false;
  progress->store(75);
  if (!animation(hud.chairTip, "UserChairTip")) return false;
  hud.chairTip->Play();
  if (!sprite(hud.popLeft, "PopLeft")) return false;
  progress->store(80);
  if (!sprite(hud.exchangeTip, "add_fishScore_tip")) return false;
  progress->store(85);
  return sprite(hud.addScoreTip, "add_score_tip");
}

// Runs between 30 and 50 percent. Only the panel and black-water results, plus the steps, can fail
// it; the other loaders' calls are not checked here.
bool GameRoom::LoadEffectResources(std::atomic<int32_t>* progress) {
  ResourceManager* rm = resourceManager.get();
  coinSpray->LoadResources(rm);
  if (!ReachStep(progress, 35)) return false;
  chipStacks->LoadResources(rm);
  treasureWheels->LoadResources(rm);
  if (!ReachStep(progress, 40)) return false;
  // The broadcast bar gets a separate size-30 font made from the Windows font file, not font30A.
  broadcastBar->LoadResources(rm, TextFont::Create(WindowsFontFile().c_str(), 30));
  if (!LoadPanelResources() || !ReachStep(progress, 45)) return false;
  bingoMedallion->LoadResources(rm);
  scoreMedallion->LoadResources(rm);
  return blackWater->LoadResources(rm) && ReachStep(progress, 50);
}

bool GameRoom::LoadPanelResources() {
  ResourceManager* rm = resourceManager.get();
  // && stops at the first panel that fails, and the panels after it stay unloaded.
  return missionPanel->LoadResources(rm) && taskFinishTip->LoadResources(rm) && matchStatePanel->LoadResources(rm) &&
         matchOverOverlay->LoadResources(rm) && challengeMatchPanel->LoadResources(rm);
}

// A step that is reached has come through whatever failed before it: a failure the log names on a
// failed loading is one of the step that failed.
bool GameRoom::ReachStep(std::atomic<int32_t>* progress, int32_t percent) {
  // Checked at every step, so a game closing mid-load stops at the next step.
  if (loadingStopped_) return false;
  // Clears the stored failure, so LastFailure afterwards names only something that failed after
  // this step.
  if (resourceManager) resourceManager->ForgetLastFailure();
  progress->store(percent);
  return true;
}

namespace {

// What Init does after it has set its progress to that value.
const char* LoadingStepAfter(int32_t progress) {
  static const struct {
    int32_t progress;
    const char* step;
  } kSteps[] = {{0, "fonts, resource script and scene"}, {10, "targets"}, {20, "cannon panel"}, {25, "bullets"},
                {30, "coins"}, {35, "chips and prize wheels"}, {40, "panels"},
                {45, "medallions and black water"}, {50, "HUD"}, {90, "sounds"}, {95, "dialogs and path worker"}};
  // The default for a progress below 0, which no entry reaches.
  const char* step = kSteps[0].step;
  for (const auto& entry : kSteps) {
    if (entry.progress <= progress) step = entry.step;
  }
  return step;
}

}  // namespace

void GameRoom::LogLoadingFailure(int32_t progress) const {
  // The sources are tried in order: the resource manager's last failure, then the font failure,
  // then the engine's message, then a fixed text.
  std::string what = resourceManager ? resourceManager->LastFailure() : std::string();
  if (what.empty()) what = fontFailure_;
  // The engine's error comes last: it is the engine's latest failure on any thread, maybe not this step's.
  if (what.empty()) {
    const char* error = engine->System_GetErrorMessage();
    what = error && *error ? error : "no resource failed";
  }
  engine->System_Log("Loading failed at %d%% (%s): %s", static_cast<int>(progress), LoadingStepAfter(progress),
                     what.c_str());
}

// Progress runs 0, 10, 20, 25, 30, 35–50, 55–85, 90, 95, 100. Any false return stops loading at
// the current percentage, which LogLoadingFailure can then report. Game commands are accepted only
// after every step has passed.
bool GameRoom::Init(std::atomic<int32_t>* progress) {
  // loadingStopped_ is checked again after the fonts, because a stop during LoadFonts' last font
  // still lets it return true.
  if (!ReachStep(progress, 0) || !LoadFonts(WindowsFontFile()) || loadingStopped_) return false;
  // Made once; a second Init reuses it, and its script is changed again.
  if (!resourceManager) resourceManager = std::make_unique<ResourceManager>();
  if (!resourceManager->ChangeScript("Raviv\\content.packet")) return false;

  // The game objects' resources: scene, targets, cannons, bullets, coins, chips and wheels, the bar
  // and panels, the medallions and the black water.
  sceneBackdrop->LoadResources(resourceManager.get());
  if (!ReachStep(progress, 10) || !targetManager->LoadResources(resourceManager.get())) return false;
  if (!ReachStep(progress, 20)) return false;
  cannonPanel->LoadResources(resourceManager.get());
  if (!ReachStep(progress, 25)) return false;
  bulletManager->LoadResources(resourceManager.get());
  if (!ReachStep(progress, 30) || !LoadEffectResources(progress)) return false;
  if (!LoadHudResources(progress)) return false;
  // Loaded after the HUD and before the 90 percent step; its result is not checked.
  lockDisplay->LoadResources(resourceManager.get());
  if (!ReachStep(progress, 90) || !SoundManager::Instance()->Init(resourceManager.get())) return false;
  if (!ReachStep(progress, 95) || !InitDialogs()) return false;
  if (!StartPathWorker()) return false;

  if (!ReachStep(progress, 100)) return false;
  // Restarts the start clock at the end of loading, not at the channel start.
  if (startClock) *startClock = static_cast<uint32_t>(WinClock());
  // From here on, OnScene applies a scene at once instead of holding it.
  gameCommandsAccepted = true;
  hallChannel->SendGameOption();
  SoundManager::Instance()->PlayNextMusic();
  return true;
}

void GameRoom::CloseGame() {
  // Posted, not sent: the window closes later through its message loop, after this returns.
  PostMessageA(engine->System_GetState(HGE_HWND), WM_CLOSE, 0, 0);
}

// A seat's cannon is reset when its user comes or goes; a leaving player loses a running prize wheel.
void GameRoom::OnUserEnter(UserRecord*, uint16_t chair, uint32_t) { ResetSeatOfChair(chair); }
// The seat is reset first, then the wheel held by that chair is freed.
void GameRoom::OnUserLeave(UserRecord*, uint16_t chair, uint32_t) {
  ResetSeatOfChair(chair);
  if (treasureWheels) treasureWheels->onFreedTreasureBoxByChairID(chair);
}

// A chair with no view seat resets nothing; view is read only when ViewSeatOf succeeds.
void GameRoom::ResetSeatOfChair(uint16_t chair) {
  uint16_t view;
  if (cannonPanel && ViewSeatOf(chair, &view)) cannonPanel->ResetSeat(view);
}

// Hall notices and system texts go to the broadcast bar; a text that cannot be read shows nothing.
void GameRoom::ShowMessage(const char* text, uint8_t flag) {
  if (!text || !broadcastBar) return;
  // One UTF-16 unit per input byte plus the terminator; AnsiToWide takes the buffer size in bytes.
  std::vector<char16_t> wide(std::strlen(text) + 1);
  if (AnsiToWide(text, wide.data(), static_cast<uint32_t>(wide.size() * sizeof(char16_t))) == 0) return;
  // The tide flag is set when the warning appears anywhere in the text.
  const bool tide = std::u16string_view(wide.data()).find(kTideWarning) != std::u16string_view::npos;
  broadcastBar->Add(wide.data(), flag != 0, tide);
}
