// GameRoom as the sink of the real hall channel: received commands reach the room or go back to the
// channel, and the senders' records leave as IPC 1/1 game commands, silent while the own user looks on.

#include <cstring>
#include <vector>

#include "hall/ipc_records.h"
#include "game/seats/cannon_panel.h"
#include "hall/user_records.h"
#include "tests/game_room/room_fixture.h"

using namespace gamecmd;

namespace {

// The hall side in memory: a room-token block naming the hall window, and every message sent to it.
class WireTransport : public ChannelTransport {
 public:
  static HWND Hall() { return HandleFromValue(0x00BADA55); }

  WireTransport() : block_(sizeof(RoomTokenBlock), 0) {
    RoomTokenBlock b{};
    b.Size = sizeof b;
    b.HallWindow = HandleValue(Hall());
    std::memcpy(block_.data(), &b, sizeof b);
  }
  HWND CreateChannelWindow(ChannelWindowProc) override { return HandleFromValue(0x00C0FFEE); }
  void DestroyChannelWindow(HWND) override {}
  bool OpenRoomToken(const std::string&, RoomTokenView* view) override {
    view->Mapping = block_.data();
    view->View = block_.data();
    view->Size = block_.size();
    return true;
  }
  void CloseRoomToken(const RoomTokenView&) override {}
  bool IsLiveWindow(HWND window) override { return window == Hall(); }
  LRESULT SendCopyData(HWND, HWND, const void* data, DWORD size) override {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    sent.emplace_back(bytes, bytes + size);
    return 1;
  }
  bool PostToWindow(HWND, UINT, WPARAM, LPARAM) override { return true; }
  LRESULT DefaultWindowProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
  bool StartTimer(HWND, UINT_PTR, UINT) override { return true; }
  void StopTimer(HWND, UINT_PTR) override {}
  void Log(const std::string&) override {}

  std::vector<std::vector<uint8_t>> sent;

 private:
  std::vector<uint8_t> block_;
};

class RoomOnChannelTest : public ::testing::Test {
 protected:
  static constexpr uint32_t kOwnUser = 5001;

  void SetUp() override {
    auto owned = std::make_unique<HallChannel>(&transport);
    channel = owned.get();
    room = std::make_unique<TestRoom>(std::move(owned));
    room->UseSeats(&seats);
    room->gameCommandsAccepted = true;
    ASSERT_TRUE(channel->Initialize(HandleFromValue(0x00ABCDEF), "raviv.exe /RoomToken:room1", room.get()));
    Configure(6);
    transport.sent.clear();
  }

  // The own user at chair 1 of table 3 with that many chairs.
  void Configure(uint16_t chairs) {
    HallConfigRecord config{};
    config.UserId = kOwnUser;
    config.Table = 3;
    config.Chair = 1;
    config.ChairCount = chairs;
    Receive(IpcMainConfig, IpcConfig, &config, sizeof config);
  }

  void Receive(uint16_t main, uint16_t sub, const void* payload, uint16_t size) {
    const IpcHeader header = {kIpcVersion, static_cast<uint16_t>(sizeof(IpcHeader) + size), main, sub};
    channel->OnIpcMessage(&header, payload, size, 0);
  }
  void ReceiveCommand(uint16_t cmdMain, uint16_t cmdSub, const std::vector<uint8_t>& record) {
    std::vector<uint8_t> payload(sizeof(GameCommand));
    const GameCommand head = {cmdMain, cmdSub};
    std::memcpy(payload.data(), &head, sizeof head);
    payload.insert(payload.end(), record.begin(), record.end());
    Receive(IpcMainSocket, IpcSocketRecv, payload.data(), static_cast<uint16_t>(payload.size()));
  }
  void EnterOwnUser(uint8_t status, uint32_t coins) {
    UserEnterRecord enter{};
    enter.UserId = kOwnUser;
    enter.Table = 3;
    enter.Chair = 1;
    enter.Status = status;
    enter.ScoreBlock[0] = coins;
    Receive(IpcMainUser, IpcUserEnter, &enter, sizeof enter);
  }

  WireTransport transport;
  HallChannel* channel = nullptr;
  std::unique_ptr<TestRoom> room;
  FakeSeats seats;
};

TEST_F(RoomOnChannelTest, ReceivedCommandsReachTheRoomOrTheChannel) {
  room->frozen = true;
  ReceiveCommand(kMainGame, kSubUnfreeze, {1, 2, 3});
  EXPECT_FALSE(room->frozen);

  // The room does not take the game option; the channel keeps it.
  ReceiveCommand(kMainFrame, kSubGameOption, {7, 1});
  EXPECT_EQ(channel->GetGameStatus(), 7);
  EXPECT_TRUE(channel->IsLookonAllowed());

  // A refused group-100 command is ignored without closing the game.
  ReceiveCommand(kMainGame, kSubRefused126, {});
  ReceiveCommand(kMainGame, kSubExchangeResult, std::vector<uint8_t>(17, 0));
  EXPECT_EQ(room->closes, 0);
}

TEST_F(RoomOnChannelTest, RequestsLeaveAsGameCommandsOfTheOwnSeat) {
  EnterOwnUser(UserStatusSitting, 100);
  ASSERT_NE(channel->GetMyUserRecord(), nullptr);
  room->bet = 1000;
  room->SendBet();
  ASSERT_EQ(transport.sent.size(), 1u);
  const std::vector<uint8_t> bet = {1, 0, 18, 0, 1, 0, 1, 0,  // IPC 1/1, 18 bytes
                                    100, 0, 16, 0,            // game command 100/16
                                    1, 0, 0xE8, 3, 0, 0};     // chair 1, bet 1000
  EXPECT_EQ(transport.sent[0], bet);

  // Own chair 1 sits at view seat 4: its base score counts against the coins.
  transport.sent.clear();
  room->baseScore[4] = 100;
  room->SendExchange(true, false);
  EXPECT_TRUE(transport.sent.empty());
  EXPECT_TRUE(room->exchangeRefusedTip);
  room->baseScore[4] = 99;
  room->SendExchange(true, false);
  ASSERT_EQ(transport.sent.size(), 1u);
  EXPECT_EQ(std::vector<uint8_t>(transport.sent[0].begin() + 8, transport.sent[0].end()),
            (std::vector<uint8_t>{100, 0, 1, 0, 1, 0, 0}));
}

TEST_F(RoomOnChannelTest, ALookerOnSendsNothing) {
  EnterOwnUser(UserStatusLookingOn, 100000);
  ASSERT_TRUE(channel->IsLookon());
  room->SendBet();
  room->SendExchange(true, false);
  room->SendFire(1, 0, 10, 1, 0);
  room->SendCannonLevel(2);
  EXPECT_TRUE(transport.sent.empty());
  // The game option is the channel's and goes out all the same.
  EXPECT_TRUE(channel->SendGameOption());
  EXPECT_EQ(transport.sent.size(), 1u);
}

// At a four-chair table chair 5 names no seat, though it is below six: turning it like a chair of the
// table would land it on the own seat (view seat 0) and pay it there.
TEST_F(RoomOnChannelTest, ACatchForAChairBeyondTheTablePaysNoSeat) {
  Configure(4);
  CannonPanel* panel = room->GetCannonPanel();
  ASSERT_EQ(channel->SwitchViewChair(1), 0);
  CatchResult catchResult{};
  catchResult.Chair = 5;
  catchResult.TargetId = 99;
  catchResult.Kind = 5;
  catchResult.Score = 800;
  std::vector<uint8_t> record(sizeof catchResult);
  std::memcpy(record.data(), &catchResult, sizeof catchResult);
  ReceiveCommand(kMainGame, kSubCatchResult, record);
  for (uint16_t seat = 0; seat < 6; ++seat) EXPECT_EQ(panel->GetScore(seat), 0) << "view seat " << seat;

  catchResult.Chair = 3;  // view seat 2 of the four
  std::memcpy(record.data(), &catchResult, sizeof catchResult);
  ReceiveCommand(kMainGame, kSubCatchResult, record);
  EXPECT_EQ(panel->GetScore(2), 800);
  EXPECT_EQ(panel->GetScore(0), 0);
}

}  // namespace
