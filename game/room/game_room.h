#pragma once
// GameRoom: the one game-room object. It owns the hall channel, receives the hall's notifications as
// its HallChannelSink, dispatches the server's game commands to their handlers and sends the client's
// requests. Its state is grouped as the parts of the game that own it; each group starts at the values
// the room is built with.

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include "game/geometry/path_geometry.h"
#include "game/hud/hud_layout.h"
#include "game/room/game_commands.h"
#include "game/room/hud_resources.h"
#include "game/room/room_readings.h"
#include "game/targets/formation_tables.h"
#include "game/targets/path_worker.h"
#include "hall/hall_channel.h"
#include "hall/hall_channel_sink.h"

class BlackWaterOverlay;
class BroadcastBar;
class BulletManager;
class CannonPanel;
class ChallengeMatchPanel;
class CannonLevelDialog;
class ChatWindow;
class ContinueChallengeDialog;
class ChipStacks;
class CoinSpray;
class EngineAnimation;
class GdiGlyphFont;
class HGE;
class ListAdminDialog;
class LockDisplay;
class MatchOverOverlay;
class MatchStatePanel;
class MissionPanel;
class MusicUploadDialog;
class ResourceManager;
class SceneBackdrop;
class SeatMedallion;
class SettingsDialog;
class TargetManager;
class TaskFinishTip;
class TextFont;
class TreasureWheelList;

class GameRoom : public HallChannelSink {
 public:
  ~GameRoom() override;
  GameRoom(const GameRoom&) = delete;
  GameRoom& operator=(const GameRoom&) = delete;

  // ---- The single instance: made on first use (on the engine thread), destroyed at teardown ----
  static GameRoom* Instance();
  static void DestroyInstance();

  // ---- Life: the channel on the engine thread, then the loading on the main thread ----
  bool StartChannel(HWND engineWindow, const char* commandLine);
  bool Init(std::atomic<int32_t>* progress);
  // The engine loop has ended (the game closes): Init stops at its next step and returns false, which is
  // then no loading failure. Called by the engine thread, which waits for Init to return before teardown.
  void StopLoading() { loadingStopped_ = true; }
  bool LoadingStopped() const { return loadingStopped_; }
  // Writes to the log where a failed Init stopped (its progress) and which resource failed, and why.
  void LogLoadingFailure(int32_t progress) const;

  // ---- Per frame, on the engine thread ----
  bool Frame(float dt);
  bool Render(float sx, float sy);

  HallChannel* GetHallChannel() { return hallChannel.get(); }
  ResourceManager* GetResourceManager() { return resourceManager.get(); }
  TargetManager* GetTargetManager() { return targetManager.get(); }
  CannonPanel* GetCannonPanel() { return cannonPanel.get(); }
  LockDisplay* GetLockDisplay() { return lockDisplay.get(); }
  BulletManager* GetBulletManager() { return bulletManager.get(); }
  SceneBackdrop* GetSceneBackdrop() { return sceneBackdrop.get(); }
  CoinSpray* GetCoinSpray() { return coinSpray.get(); }
  ChipStacks* GetChipStacks() { return chipStacks.get(); }
  BroadcastBar* GetBroadcastBar() { return broadcastBar.get(); }
  SeatMedallion* GetBingoMedallion() { return bingoMedallion.get(); }
  SeatMedallion* GetScoreMedallion() { return scoreMedallion.get(); }
  BlackWaterOverlay* GetBlackWaterOverlay() { return blackWater.get(); }
  TreasureWheelList* GetTreasureWheels() { return treasureWheels.get(); }
  ChatWindow* GetChatWindow() { return chatWindow.get(); }
  SettingsDialog* GetSettingsDialog() { return settingsDialog.get(); }
  MusicUploadDialog* GetMusicUploadDialog() { return musicUploadDialog.get(); }
  CannonLevelDialog* GetCannonLevelDialog() { return cannonLevelDialog.get(); }
  ContinueChallengeDialog* GetContinueChallengeDialog() { return continueDialog.get(); }
  ListAdminDialog* GetListAdminDialog() { return listAdminDialog.get(); }
  // The settings dialog's upload button.
  void OpenMusicUploadDialog();

  // ---- HUD helpers ----
  // The point lies on the play field's side of the seat's line (only y counts); false for no seat.
  bool IsAimInFront(uint16_t viewSeat, const PathPoint2& point);
  void StartShake();
  void UpdateShake(float dt);
  // align: 0 left, 1 right (the last digit at x), 2 centre; "userscore_num" digits.
  void DrawDigits(int64_t value, float x, float y, float rotation, float hscale, float vscale, int32_t align);
  void DrawDigitsRight(int64_t value, float x, float y, float rotation, float hscale, float vscale);
  // Digits with a separator every three; frames 0-8 are the digits 1-9, frame 9 is 0 and frame 10 the
  // separator. align: 0 left, 1 centre.
  static void DrawGroupedDigits(EngineAnimation* digits, int64_t value, float x, float y, float rotation,
                                float hscale, float vscale, int32_t align);
  static const char* GetRankTitle(int64_t value);
  void SetWindowTitle();
  bool IsOwnChairInTopRow();
  void SendPing();
  void StopPathWorkerIf(bool stop);

  // ---- HallChannelSink ----
  void OnOwnUserGone() override;
  void CloseGame() override;
  bool OnGameMessage(const uint16_t cmd[2], const void* data, uint16_t size) override;
  bool OnScene(uint8_t gameStatus, bool looksOn, const void* data, uint16_t size) override;
  void OnMemberOrder(UserRecord* user, uint16_t chair, uint32_t unused) override;
  void OnUserStatus(UserRecord* user, uint16_t chair, uint32_t looksOn) override;
  void OnUserLeave(UserRecord* user, uint16_t chair, uint32_t unused) override;
  void OnUserEnter(UserRecord* user, uint16_t chair, uint32_t unused) override;
  void OnUserScore(UserRecord* user, uint16_t chair, uint32_t unused) override;
  void ShowMessage(const char* text, uint8_t flag) override;

  // ---- Game commands from the server ----
  bool DispatchGameCommand(uint16_t sub, const void* data, uint16_t size);
  bool OnMatchState(uint16_t sub, const void* data, uint16_t size);
  bool OnMissionRecord(const void* data, uint16_t size);
  bool OnMissionProgress(const void* data, uint16_t size);
  bool OnMissionFinished(const void* data, uint16_t size);
  bool OnMissionTime(const void* data, uint16_t size);
  bool OnMissionReset(const void* data, uint16_t size);
  bool OnRoomConfig(const void* data, uint16_t size);
  bool OnExchangeResult(const void* data, uint16_t size);
  bool OnShotRecord(const void* data, uint16_t size);
  bool OnCatchResult(const void* data, uint16_t size);
  bool OnEnergyCannonEnd(const void* data, uint16_t size);
  bool OnSpecialKillStart(const void* data, uint16_t size);
  bool OnSpecialKillResult(const void* data, uint16_t size);
  bool OnNumberTargetUpdate(const void* data, uint16_t size);
  bool OnAdminReply(const void* data, uint16_t size);
  bool OnConfigUpdated(const void* data, uint16_t size);
  bool OnSeatBusy(const void* data, uint16_t size);
  bool OnRankList(const void* data, uint16_t size);
  bool OnIgnoredMessage122(const void* data, uint16_t size);
  bool OnPingReply(const void* data, uint16_t size);
  bool OnCannonLevelResult(const void* data, uint16_t size);
  bool OnLockResult(const void* data, uint16_t size);
  bool OnWheelEnd(const void* data, uint16_t size);
  bool OnWheelStart(const void* data, uint16_t size);
  bool OnChatMessage(const void* data, uint16_t size);
  bool OnTargetSpawn(const void* data, uint16_t size);
  bool OnKindFormation(const void* data, uint16_t size);
  bool OnFormation(const void* data, uint16_t size);

  // ---- The path worker: started at the end of loading, stopped by the exit function and the teardown ----
  bool StartPathWorker();
  // Tells the worker to end after the path it is sampling.
  void StopPathWorker();
  PathWorker& GetPathWorker() { return pathWorker; }

  // ---- Requests to the server (group 100); none is sent while the own user looks on ----
  bool SendGameCommand(uint16_t sub);
  bool SendGameData(uint16_t sub, const void* data, uint16_t size);
  void SendExchange(bool buy, bool toMax);
  void SendBet();
  void SendFire(int32_t cannonType, float angle, int32_t bet, int32_t barrels, int32_t lockId);
  void SendHit(uint32_t targetId, uint16_t chair, uint32_t bulletNo, int32_t cannonType, int32_t bet, int32_t barrels,
               uint32_t lockId);
  void SendSpecialKillRequest(const gamecmd::SpecialKillRequest* request);
  void SendNumberTargetHit(uint16_t seat, uint32_t targetId);
  void SendAdminCommand(uint8_t code);
  void SendListAdminCommand(uint32_t gameId, uint8_t op);
  void SendPenguinSetting(uint32_t gameId, uint32_t count, uint32_t probability);
  void SendWheelResult(uint16_t chair, uint32_t awardIndex);
  void SendContinueChallenge();
  void SendCannonLevel(int32_t level);

  // While a modal box is open on the engine thread, the game commands that the room takes are kept and
  // handled, in order, when the last hold ends, so that no handler runs while the frame waits for the box.
  // Commands the room does not take go back to the channel at once.
  class HallMessageHold {
   public:
    explicit HallMessageHold(GameRoom* room);
    ~HallMessageHold();
    HallMessageHold(const HallMessageHold&) = delete;
    HallMessageHold& operator=(const HallMessageHold&) = delete;

   private:
    GameRoom* room_;
  };
  bool HallMessagesHeld() const { return holdDepth_ > 0; }

  // ---- The game clock: milliseconds since the start clock cell ----
  int64_t GameClockMs() const;

  // ---- Game commands (see DispatchGameCommand) ----
  std::atomic<bool> gameCommandsAccepted{false};  // set at the end of loading

  // ---- Room configuration ----
  int32_t exchangeRatio = 1;
  int32_t exchangeDivisor = 1;
  int32_t exchangeStep = 1;
  int32_t minBet = 1;
  int32_t maxBet = 9900;
  int32_t defaultBet = 0;
  int32_t roomType = 0;
  bool betChangeBlocked = false;
  uint32_t betLimitTipValue = 0;     // above 0: wrapping from the maximum bet shows the bet-limit tip
  bool blockFireWhenLagging = false;
  float bulletSpeed[gamecmd::kCannonTypeCount] = {};     // by cannon type
  float bulletNetParam[gamecmd::kCannonTypeCount] = {};  // by cannon type

  // ---- Own cannon ----
  int32_t cannonType = 1;
  int32_t bet = 1000;
  int32_t cannonLevel = 1;
  int32_t bulletCounter = 0;
  bool frozen = false;
  bool autoFire = false;     // toggled with F10, kept across scenes
  bool betLimitTip = false;  // the bet wrapped from the maximum to the minimum
  int64_t rightHoldStart = 0;  // game clock when the right arrow began to be held; 0 while not held
  int64_t baseScore[gamecmd::kSeatCount] = {};  // by view seat

  // ---- Exchange and firing tips ----
  bool exchangeRefusedTip = false;  // a buy was refused for lack of coins
  uint32_t noTargetSince = 0;       // game clock of the first targetless shot of a row; 0 none

  // ---- Target spawning ----
  bool tideActive = false;
  int32_t tideBatchCount = 0;
  int32_t liveCapBase = 0;
  int32_t liveCapPerPlayer = 0;
  int32_t liveCapRandom = 0;
  int32_t kindMultiplier[gamecmd::kKindCount] = {};
  float kindSpeed[gamecmd::kKindCount] = {};
  float kindBoxWidth[gamecmd::kKindCount] = {};
  float kindBoxHeight[gamecmd::kKindCount] = {};
  float kindParam[gamecmd::kKindCount] = {};

  // ---- Screen shake: drawing offsets in screen pixels ----
  float shakeOffsetX = 0;
  float shakeOffsetY = 0;
  float shakeTimer = -1.0f;  // seconds towards the next tick; -1 right after a start
  int32_t shakeSteps = 0;
  bool shakeActive = false;

  // ---- Link watch ----
  uint32_t lastServerActivity = 0;  // game clock
  int64_t pingRoundTrip = 0;        // milliseconds
  uint32_t lastPingTime = 0;        // timeGetTime of the last ping; 0 until the first

  // ---- HUD tips and the rank board ----
  bool chairTipShown = true;           // the arrow at the own seat, until the first qualifying left press
  bool noScoreTip = false;             // a fire attempt on an empty seat: the tip with the recharge button
  bool lockRefusedTip = false;         // the server refused lock mode
  bool cannonLevelRefusedTip = false;  // the server refused a cannon level
  bool rankBoardEnabled = false;       // room configuration
  bool rankBoardHover = false;         // the mouse is over the rank icon: the board shows
  char rankLabels[gamecmd::kRankRows][65] = {};  // each always terminated
  int32_t ownRank = 0;
  int64_t ownRankScore = 0;
  int64_t ownRankExtra = 0;
  int32_t rankCount = 0;
  uint32_t rankUserIds[gamecmd::kRankRows] = {};
  char rankNames[gamecmd::kRankRows][33] = {};  // each always terminated
  int64_t rankScores[gamecmd::kRankRows] = {};
  char rankText[1025] = {};                      // always terminated

  // ---- Admin texts, shown on the play field ----
  char16_t adminReadingText[128] = {};
  char16_t adminNoticeText[128] = {};

  // ---- Chat: the lines since the start, the newest kMaxChatLines kept; the last received line's bubble ----
  static constexpr size_t kMaxChatLines = 1000;
  static constexpr size_t kChatLineBytes = 1023;  // text bytes of one line
  // Keeps a line; an open chat window shows it at once (and lets the oldest go at the cap).
  void AddChatLine(const char* text);
  // The chat window, while visible, is filled anew with the lines, oldest first, empty ones left out, and
  // shows them from the newest.
  void RefreshChatWindow();
  void SendChatMessage(const std::string& text);
  std::deque<std::string> chatLines;
  uint16_t lastChatChair = gamecmd::kNoChair;  // server chair; none while no bubble shows
  uint32_t lastChatTime = 0;                   // game clock; 0 none
  std::string lastChatText;                    // without the speaker's name

  // ---- Wheels ----
  bool wheelRunning = false;

  // ---- Missions: the running task and the task-finished tip ----
  gamecmd::MissionRecord missionRecord{};  // as received; the Seconds word is not kept here
  bool missionPanelOpen = false;           // else only the task button shows

  // ---- Matches and challenges ----
  int32_t matchCount = 0;
  int32_t matchRank = 0;
  int32_t matchScore = 0;
  int32_t matchScore2 = 0;
  int32_t matchSecondsLeft = 0;
  int32_t challengeAttemptsUsed = 0;
  int32_t challengeAttempts = 0;  // above 0: a challenge is on
  int32_t challengeScoreA = 0;
  int32_t challengeScoreB = 0;
  int32_t bestScores[3] = {};
  bool matchPanelShown = false;      // a short match state arrived
  bool challengePanelShown = false;  // a full match state arrived

  // ---- The end of the program ----
  bool exitRequested = false;
  bool matchEndCountdown = false;
  uint32_t matchEndStart = 0;     // timeGetTime
  uint32_t matchEndDuration = 0;  // milliseconds

  // ---- The start clock cell: a clock value, made when the channel starts ----
  std::unique_ptr<uint32_t> startClock;

  // ---- Scene start ----
  bool sceneReceived = false;  // the game is drawn from then on; never cleared
  bool sceneReady = false;
  bool sellBlocked = false;
  bool rankIconAllowed = false;
  bool linkLooksDead = false;
  bool lockModeOn = false;
  bool taskFinished = false;
  bool missionShown = false;
  int32_t missionSeconds = 0;
  int32_t missionFinishValue = 0;
  int32_t voucherCount = 0;
  uint16_t infoSeat = 0xFFFF;

  // ---- Time stamps ----
  uint32_t lastShotTime = 0;  // timeGetTime
  int64_t lastShotClock = 0;  // game clock
  int64_t hudClickTime = 0;
  int64_t taskFinishedAt = 0;

  // ---- Settings ("Raviv\setting.ini", section "config") ----
  int32_t musicOff = 0;
  int32_t effectsOff = 0;
  int32_t musicVolume = 100;
  int32_t effectVolume = 100;
  int32_t exitTipOff = 0;
  int32_t autoShowHelp = 0;
  bool helpShown = false;

  // ---- Formation tables, rebuilt at every scene start ----
  FormationTables formationTables;

  // ---- Fonts, made by Init ----
  TextFont* font30A = nullptr;
  TextFont* font30B = nullptr;
  TextFont* font18A = nullptr;
  TextFont* font18B = nullptr;
  std::atomic<TextFont*> tipFont{nullptr};  // the loading screen draws with it while Init goes on
  std::unique_ptr<GdiGlyphFont> bubbleFont;

  // ---- The HUD's sprites and animations, owned by the ResourceManager ----
  HudResources hud;

 protected:
  // The room over its hall channel (owned).
  explicit GameRoom(std::unique_ptr<HallChannel> channel);

  HGE* engine = nullptr;
  std::unique_ptr<ResourceManager> resourceManager;
  std::unique_ptr<TargetManager> targetManager;
  std::unique_ptr<CannonPanel> cannonPanel;
  std::unique_ptr<BulletManager> bulletManager;
  std::unique_ptr<LockDisplay> lockDisplay;
  std::unique_ptr<SceneBackdrop> sceneBackdrop;
  std::unique_ptr<CoinSpray> coinSpray;
  std::unique_ptr<ChipStacks> chipStacks;
  std::unique_ptr<BroadcastBar> broadcastBar;
  std::unique_ptr<SeatMedallion> bingoMedallion;  // kind A
  std::unique_ptr<SeatMedallion> scoreMedallion;  // kind B
  std::unique_ptr<BlackWaterOverlay> blackWater;
  std::unique_ptr<TreasureWheelList> treasureWheels;
  std::unique_ptr<SettingsDialog> settingsDialog;
  std::unique_ptr<MusicUploadDialog> musicUploadDialog;
  std::unique_ptr<CannonLevelDialog> cannonLevelDialog;
  std::unique_ptr<ChatWindow> chatWindow;
  std::unique_ptr<MissionPanel> missionPanel;
  std::unique_ptr<TaskFinishTip> taskFinishTip;
  std::unique_ptr<MatchStatePanel> matchStatePanel;
  std::unique_ptr<MatchOverOverlay> matchOverOverlay;
  std::unique_ptr<ChallengeMatchPanel> challengeMatchPanel;
  std::unique_ptr<ContinueChallengeDialog> continueDialog;
  std::unique_ptr<ListAdminDialog> listAdminDialog;

  // The engine window is the active window (auto-fire shoots only then).
  virtual bool GameWindowActive();
  // The mouse position that the HUD's drawing and clicks use.
  virtual void ReadMouse(float* x, float* y);

  // The cannon panel and the target manager as the senders read them; owned by the room.
  SeatReadings* seatReadings = nullptr;
  TargetReadings* targetReadings = nullptr;

 private:
  struct HeldCommand {
    uint16_t main;
    uint16_t sub;
    std::vector<uint8_t> record;
  };

  // Moves the loading to its next step; false once the loading has been stopped.
  bool ReachStep(std::atomic<int32_t>* progress, int32_t percent);

  // What a frame reads once at its start: system time, game clock, the own chair and its view seat.
  struct FrameView {
    uint32_t now = 0;
    int64_t elapsed = 0;
    uint16_t own = gamecmd::kNoChair;
    uint16_t seat = gamecmd::kNoChair;
  };

  // The frame (game_room_frame.cpp, game_room_input.cpp).
  void HandleFunctionKeys(const FrameView& view);
  void OnFunctionKey(int key, const FrameView& view);
  bool Confirm(const char* question);
  void LockNext(const FrameView& view);
  // The seat locks on the next target after its current one.
  void LockNextTarget(uint16_t seat);
  void DropLock(const FrameView& view);
  void SendLockRequest(uint16_t chair, bool unlock);
  void HandlePlayInput(const FrameView& view);
  bool BetChangeRefused(uint16_t seat) const;
  void ShowOwnCannon(uint16_t seat);
  void HandleExchangeKeys();
  void HandleBuyToMax(const FrameView& view, bool typing);
  bool AimCannon(uint16_t seat, PathPoint2* muzzle, float* angle);
  bool WantsToShoot(bool typing);
  // Space is held as the fire key: not while a text field takes it as text.
  bool FireKeyHeld(bool typing) const;
  void Shoot(const FrameView& view, const PathPoint2& muzzle, float angle);
  void UpdateInfoSeat(uint16_t ownSeat);
  void UpdateObjects(float dt);
  bool EndsNow(uint32_t now);
  bool ShutDownChannel();

  // The frame's drawing (game/hud/): what every step of Render reads once at its start.
  struct RenderView : HudLayout {
    int cy = 0;                 // the physical screen height
    float mx = 0, my = 0;       // the mouse
    bool leftHeld = false;
    int64_t now = 0;            // game clock
    bool overlayDrawn = false;  // the help overlay or a centre tip shows: the arrow cursor
  };
  void RenderPlayField(float sx, float sy);
  void RenderRankIcon(const RenderView& view);
  void RenderIdleWarningOrBar(const RenderView& view);
  void RenderCentreTips(const RenderView& view);
  void RenderSelfInfo(const RenderView& view);
  // The panels (game_room_panels.cpp): the match state panels, the mission panel or its button with the
  // task tip and the mission's end, and the match-over overlay.
  void RenderMatchPanels(const RenderView& view);
  void RenderMission(const RenderView& view);
  void RenderMatchOver(const RenderView& view);
  void RenderInfoPanel(const RenderView& view);
  void RenderPlayerBox(const RenderView& view, const UserRecord& user, int64_t value);
  int64_t PanelValue(int64_t coins) const;
  void RenderChairTip(const RenderView& view);
  void RenderAdminTexts(const RenderView& view);
  void RenderChatBubble(const RenderView& view);
  void RenderTipSprites(RenderView* view);
  void RenderCursor(const RenderView& view);
  // The HUD's clicks, run by Render at fixed points of its order (game_room_hud_clicks.cpp).
  void HandleHudClicks(RenderView* view);
  void HandleHelpOverlay(RenderView* view);
  void HandleHudButtons(const RenderView& view);
  void HandleFireAttemptTips(const RenderView& view);
  void HandleTipPress(const RenderView& view, bool seatEmpty);
  void HandleMissionClicks(const RenderView& view);
  void RenderRankBoard(const RenderView& view);
  void RenderRankRows(const RenderView& view);
  void OpenRechargePage();
  int32_t helpPointerBob_ = 10;  // the help overlay's pointer jumps every 5 frames

  // The dialogs (game_room_dialogs.cpp): made empty with the room, their windows built under the GUI
  // lock by the loading (false when one cannot be built), deleted with the room.
  void MakeDialogs();
  bool InitDialogs();
  void DestroyDialogs();
  // A key typed now is text for a dialog's field, not a game key.
  bool Typing() const;
  // The settings or the music upload dialog is open: no shots.
  bool SoundDialogOpen() const;

  bool LoadFonts(const std::string& fontFile);
  bool LoadHudResources(std::atomic<int32_t>* progress);
  // Coins, chips, the broadcast bar, the medallions and the black water: progress 35 to 50.
  bool LoadEffectResources(std::atomic<int32_t>* progress);
  // The mission panel, task tip, match state panel, match-over overlay and challenge panel; false at the
  // first picture missing.
  bool LoadPanelResources();
  void ApplyScene(const gamecmd::SceneRecord& scene);
  void ShowBetOnEverySeat(int32_t newBet);
  void BuildFormationTables();
  void ReadSettings();
  void ApplyVolumes();
  void ReleaseFonts();
  void ResetSeatOfChair(uint16_t chair);

  // The window's size and its scale factors against the design space.
  struct ScreenSize {
    float w, h, sx, sy, area;
  };
  ScreenSize CurrentScreen();
  static PathPoint2 WindowPoint(const ScreenSize& screen, bool topRow, float x, float y);
  int32_t SeatedPlayers();
  size_t CappedBatch(size_t n);
  bool TableFormation(const gamecmd::FormationRecord& r);
  void TrackFormation(const gamecmd::FormationRecord& r);

  // The handlers of the server's results (game_room_handlers_*.cpp).
  void FireOtherSeatsShot(const gamecmd::ShotRecord& r, uint16_t view, float angle, int32_t lock);
  void MakeMaximumBetShot(gamecmd::ShotRecord* r);
  void GiveEnergyCannon(uint16_t chair, uint16_t view);
  void ShowAdminReading(const gamecmd::AdminReply& r);
  // The own user record when the record's chair is the own one, else null.
  const UserRecord* OwnRecordAt(uint16_t chair);

  // The match end countdown starts once, at the first match state with 10 seconds or less left.
  void StartMatchEndCountdown(int64_t secondsLeft);

  bool HandleGameMessage(uint16_t main, uint16_t sub, const void* data, uint16_t size);
  void HoldGameMessage(uint16_t main, uint16_t sub, const void* data, uint16_t size);
  void ReleaseHeldMessages();

  // The own user record when the own user may send: a channel, not looking on, a record.
  UserRecord* SendingUser();
  // The view seat of a server chair; false when there is no channel or the seat lies outside 0-5.
  bool ViewSeatOf(uint16_t chair, uint16_t* view);
  bool HasAdminRights();
  int64_t SeatScore(uint16_t view) const;
  bool SeatBusy(uint16_t view) const;

  std::unique_ptr<HallChannel> hallChannel;
  // A held right button raises the bet once: set by the frame that raised it, cleared by one without it.
  bool rightButtonLatch_ = false;
  // The info box's scale, the screen height over the design height, read by the first frame that needs it.
  float infoBoxScale_ = 0;
  PathWorker pathWorker;
  // A scene record that arrived while Init still loaded: applied by the first frame after it.
  std::unique_ptr<gamecmd::SceneRecord> heldScene_;
  int holdDepth_ = 0;
  std::deque<HeldCommand> heldCommands_;
  std::atomic<bool> loadingStopped_{false};
  // Why the loading's fonts did not load: the font file and what was wrong with it.
  std::string fontFailure_;
};

// Milliseconds of the game clock since the start clock cell (from the start of the process while there is
// no cell).
int64_t ElapsedMs(const uint32_t* startClock);
