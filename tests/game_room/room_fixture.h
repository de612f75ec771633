#pragma once
// A GameRoom over a recording hall channel, with settable seats, targets and game clock.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "game/room/game_room.h"
#include "hall/channel_transport.h"
#include "platform/win/win_time.h"

// A transport that reaches nothing: the recording channel below never gets as far as the transport.
class NoTransport : public ChannelTransport {
 public:
  HWND CreateChannelWindow(ChannelWindowProc) override { return nullptr; }
  void DestroyChannelWindow(HWND) override {}
  bool OpenRoomToken(const std::string&, RoomTokenView*) override { return false; }
  void CloseRoomToken(const RoomTokenView&) override {}
  bool IsLiveWindow(HWND) override { return false; }
  LRESULT SendCopyData(HWND, HWND, const void*, DWORD) override { return 0; }
  bool PostToWindow(HWND, UINT, WPARAM, LPARAM) override { return false; }
  LRESULT DefaultWindowProc(HWND, UINT, WPARAM, LPARAM) override { return 0; }
  bool StartTimer(HWND, UINT_PTR, UINT) override { return false; }
  void StopTimer(HWND, UINT_PTR) override {}
  void Log(const std::string&) override {}
};

struct SentCommand {
  uint16_t main;
  uint16_t sub;
  std::vector<uint8_t> record;
};

// A hall channel at a six-chair table that records the game commands handed to it.
class RecordingHall : public HallChannel {
 public:
  RecordingHall() : HallChannel(&transport_) { user.Chair = 4; }

  bool IsLookon() override { return lookon; }
  uint16_t GetMyChair() override { return myChair; }
  UserRecord* GetMyUserRecord() override { return hasUser ? &user : nullptr; }
  uint16_t SwitchViewChair(uint16_t chair) override {
    if (myChair == kNoChair) return 0xFFFF;
    return myChair < 3 ? static_cast<uint16_t>((chair + 3) % 6) : chair;
  }
  bool SendSocketData(uint16_t main, uint16_t sub, const void* data, uint16_t size) override {
    const uint8_t* bytes = static_cast<const uint8_t*>(data);
    sent.push_back({main, sub, std::vector<uint8_t>(bytes, bytes + size)});
    return true;
  }
  bool SendSocketCommand(uint16_t main, uint16_t sub) override {
    sent.push_back({main, sub, {}});
    return true;
  }
  bool Shutdown() override {
    ++shutdowns;
    return true;
  }

  bool lookon = false;
  uint16_t myChair = 4;
  bool hasUser = true;
  UserRecord user{};
  int shutdowns = 0;
  std::vector<SentCommand> sent;

 private:
  NoTransport transport_;
};

class FakeSeats : public SeatReadings {
 public:
  int64_t GetScore(uint16_t seat) const override { return seat < 6 ? score[seat] : 0; }
  bool IsBusy(uint16_t seat) const override { return seat < 6 && busy[seat]; }
  int64_t score[6] = {};
  bool busy[6] = {};
};

class FakeTargets : public TargetReadings {
 public:
  bool FindReady(uint32_t id, TargetTraits* traits) override {
    auto it = ready.find(id);
    if (it == ready.end()) return false;
    *traits = it->second;
    return true;
  }
  uint32_t CountOnScreen() override { return onScreen; }
  uint32_t SumMultipliersOnScreen() override { return 1000; }
  uint32_t CountKind71OnScreen() override { return 3; }
  uint32_t SumBaseKindOnScreen(int32_t kind) override { return 100 + static_cast<uint32_t>(kind); }
  uint32_t SumSameKindOnScreen(int32_t kind) override { return 200 + static_cast<uint32_t>(kind); }
  int32_t ChooseRegion(uint32_t) override { return 1; }
  uint32_t SumRegion(uint32_t, int32_t region) override { return 300 + static_cast<uint32_t>(region); }

  std::map<uint32_t, TargetTraits> ready;
  uint32_t onScreen = 0;
};

// The room with the slots that belong to the scene, the seats and the broadcast bar recorded only.
class TestRoom : public GameRoom {
 public:
  explicit TestRoom(std::unique_ptr<HallChannel> channel) : GameRoom(std::move(channel)) {}

  void CloseGame() override { ++closes; }
  bool OnScene(uint8_t, bool, const void*, uint16_t) override { return true; }
  void OnUserLeave(UserRecord*, uint16_t, uint32_t) override {}
  void OnUserEnter(UserRecord*, uint16_t, uint32_t) override {}
  void ShowMessage(const char*, uint8_t) override {}

  void UseSeats(SeatReadings* seats) { seatReadings = seats; }
  void UseTargets(TargetReadings* targets) { targetReadings = targets; }

  int closes = 0;
};

// The record a sent command carries; a zeroed record (and a failure) when the size differs.
template <typename R>
R RecordOf(const SentCommand& sent) {
  R r{};
  EXPECT_EQ(sent.record.size(), sizeof r);
  if (sent.record.size() == sizeof r) std::memcpy(&r, sent.record.data(), sizeof r);
  return r;
}

// The fake game clock: milliseconds since the process "started".
inline uint64_t& FakeNowMs() {
  static uint64_t now = 0;
  return now;
}
inline uint64_t FakeClock() { return FakeNowMs(); }

class RoomFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    auto channel = std::make_unique<RecordingHall>();
    hall = channel.get();
    room = std::make_unique<TestRoom>(std::move(channel));
    room->UseSeats(&seats);
    FakeNowMs() = 1000;
    SetMillisecondClockForTesting(&FakeClock);
  }
  void TearDown() override { SetMillisecondClockForTesting(nullptr); }

  template <typename R>
  static std::vector<uint8_t> Bytes(const R& record) {
    std::vector<uint8_t> bytes(sizeof record);
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
  }

  // The one command sent since the last call; fails when there is not exactly one.
  SentCommand OnlySent() {
    EXPECT_EQ(hall->sent.size(), 1u);
    SentCommand command = hall->sent.empty() ? SentCommand{} : hall->sent.front();
    hall->sent.clear();
    return command;
  }

  RecordingHall* hall = nullptr;
  std::unique_ptr<TestRoom> room;
  FakeSeats seats;
};
