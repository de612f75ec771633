// GameRoom's HUD helpers: rank titles, digit drawing, the window title, the shake, the ping and the
// top-row test, over the recording fake engine and a recording hall.
// Packed record fields are compared through a copy (unary +): a reference to one may be misaligned.
#include <cmath>
#include <cstring>

#include "kit/engine/engine_animation.h"
#include "tests/game_room/room_fixture.h"
#include "tests/support/fake_engine.h"

namespace {

// Hands the room its own RoomInfo record, so a test can fill in the room name and PlainTitle
// directly, or null once hasRoom is cleared.
class TitleHall : public RecordingHall {
 public:
  RoomInfo* GetRoomInfo() override { return hasRoom ? &room : nullptr; }
  RoomInfo room{};
  bool hasRoom = true;
};

class HudHelpersTest : public ::testing::Test {
 protected:
  // Reset clears the fake engine's images and recordings, so the digit image is registered again
  // before it is loaded. The raw `hall` pointer stays valid because the room owns the channel for
  // the fixture's lifetime.
  void SetUp() override {
    fake.Reset();
    fake.AddImage("digits.png", 220, 24);
    auto channel = std::make_unique<TitleHall>();
    hall = channel.get();
    room = std::make_unique<TestRoom>(std::move(channel));
    // Eleven cells, each 20 pixels wide, exactly span the 220-pixel image: frames 0 to 9 are
    // digits and frame 10 is the separator that DrawGroupedDigits uses.
    digits = std::make_unique<EngineAnimation>(fake.Texture_Load("digits.png"), 11, 1, 0, 0, 20, 24);
    room->hud.userScoreDigits = digits.get();
  }

  struct Cell {
    float x;
    int frame;
    float width;
  };
  // Left edge, frame (from the texture x) and width of every drawn digit.
  std::vector<Cell> Cells() {
    std::vector<Cell> cells;
    for (const hgeQuad& q : fake.Quads())
      cells.push_back({q.v[0].x, static_cast<int>(std::lround(q.v[0].tx * 220 / 20)), q.v[1].x - q.v[0].x});
    return cells;
  }

  std::vector<std::string> Titles() {
    std::vector<std::string> titles;
    for (const auto& set : fake.StateSets())
      if (set.kind == FakeEngine::StateKind::String && set.state == HGE_TITLE) titles.push_back(set.stringValue);
    return titles;
  }

  FakeEngine& fake = FakeEngine::Get();
  TitleHall* hall = nullptr;
  std::unique_ptr<TestRoom> room;
  std::unique_ptr<EngineAnimation> digits;
};

TEST_F(HudHelpersTest, RankTitlesByThreshold) {
  // The cases sit on both sides of each tested boundary: every value below 3000, negatives
  // included, gets the first title; 97656 and 97657 straddle a step; INT64_MAX stays on the top
  // title.
  const std::pair<int64_t, const char*> cases[] = {
      {-1, "学徒"},      {0, "学徒"},          {2999, "学徒"},         {3000, "渔夫"},
      {97656, "杰克船长"}, {97657, "维京人"},    {50000000, "海皇波塞冬"}, {INT64_MAX, "海皇波塞冬"}};
  for (const auto& [value, title] : cases) EXPECT_STREQ(GameRoom::GetRankTitle(value), title) << value;
}

TEST_F(HudHelpersTest, DigitsGrowLeftFromTheAnchor) {
  // Zero still draws one digit, at the anchor x with frame 0, and DrawDigits maps a digit straight
  // to its frame.
  room->DrawDigits(0, 100, 50, 0, 1, 1, 1);
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_FLOAT_EQ(cells[0].x, 100);
  EXPECT_EQ(cells[0].frame, 0);

  const struct {
    int32_t align;
    float lastDigitX;
  } anchors[] = {{0, 160}, {1, 100}, {2, 130}, {7, 100}};
  for (const auto& a : anchors) {
    fake.ClearDrawing();
    room->DrawDigits(305, 100, 50, 0, 1, 1, a.align);
    cells = Cells();
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_FLOAT_EQ(cells[0].x, a.lastDigitX) << a.align;
    EXPECT_EQ(cells[0].frame, 5);
    EXPECT_EQ(cells[1].frame, 0);
    EXPECT_FLOAT_EQ(cells[2].x, a.lastDigitX - 40);
  }

  fake.ClearDrawing();
  // A negative value draws nothing at all.
  room->DrawDigits(-5, 100, 50, 0, 1, 1, 1);
  EXPECT_TRUE(fake.Quads().empty());
}

TEST_F(HudHelpersTest, MoreThanFourteenDigitsAreSqueezed) {
  room->DrawDigitsRight(123456789012345LL, 1000, 50, 0, 1, 1);
  const auto cells = Cells();
  ASSERT_EQ(cells.size(), 15u);
  // With 15 digits each cell shrinks to 20 × 14 / 15 ≈ 18.667 pixels, so the number keeps the
  // width of 14 full cells. The last quad is the leading digit 1.
  EXPECT_NEAR(cells[0].width, 20.0f * 14 / 15, 1e-3);
  EXPECT_EQ(cells[14].frame, 1);
}

TEST_F(HudHelpersTest, GroupedDigitsWithSeparators) {
  GameRoom::DrawGroupedDigits(digits.get(), 1234567, 0, 0, 0, 1, 1, 0);
  auto cells = Cells();
  ASSERT_EQ(cells.size(), 9u);
  // 1,234,567 from the right: 7 6 5 , 4 3 2 , 1; digit d shows frame (d + 9) mod 10.
  const int frames[] = {6, 5, 4, 10, 3, 2, 1, 10, 0};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(cells[i].frame, frames[i]) << i;
  EXPECT_FLOAT_EQ(cells[0].x, 180);  // align 0: total x w to the right of x

  fake.ClearDrawing();
  GameRoom::DrawGroupedDigits(digits.get(), 123, 0, 0, 0, 1, 1, 1);
  cells = Cells();
  ASSERT_EQ(cells.size(), 3u);
  EXPECT_FLOAT_EQ(cells[0].x, 30);  // centred
  EXPECT_EQ(cells[2].frame, 0);

  fake.ClearDrawing();
  GameRoom::DrawGroupedDigits(digits.get(), 7, 55, 0, 0, 1, 1, 0);
  cells = Cells();
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_FLOAT_EQ(cells[0].x, 55);
  // Seven maps to frame (7 + 9) mod 10 = 6 and starts at the given x of 55.
  EXPECT_EQ(cells[0].frame, 6);
}

TEST_F(HudHelpersTest, WindowTitleWaitsForTheTableThenIsSetOnce) {
  std::strcpy(hall->room.RoomName, "Coral");
  hall->user.Table = 4;
  // With PlainTitle set, every call sets the bare title again.
  hall->room.PlainTitle = 1;
  room->SetWindowTitle();
  room->SetWindowTitle();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Quorvex", "Quorvex"}));

  fake.Reset();
  hall->room.PlainTitle = 0;
  hall->hasUser = false;
  // Without a user, nothing is set. Once the user is back, the title carries the room name and the
  // table, with table 4 shown as 5, and the second call sets nothing more.
  room->SetWindowTitle();
  EXPECT_TRUE(Titles().empty());
  hall->hasUser = true;
  room->SetWindowTitle();
  room->SetWindowTitle();
  EXPECT_EQ(Titles(), (std::vector<std::string>{"Quorvex ［ Coral - 第 5 桌 ］"}));
}

TEST_F(HudHelpersTest, ShakeRunsNineteenTicksOfTenToFifteenPixels) {
  room->StartShake();
  room->UpdateShake(1.0f);  // the first update after a start adds no time
  EXPECT_TRUE(room->shakeActive);
  EXPECT_EQ(room->shakeSteps, 0);
  int ticks = 0;
  while (room->shakeActive) {
    // Adding 1e-6 keeps each step above 1/30 s despite float rounding, so every update counts as
    // exactly one tick. The ASSERT_LT guards against a shake that never ends.
    room->UpdateShake(1.0f / 30 + 1e-6f);
    if (!room->shakeActive) break;
    ++ticks;
    EXPECT_GE(std::fabs(room->shakeOffsetX), 10.0f);
    EXPECT_LE(std::fabs(room->shakeOffsetX), 15.0f);
    EXPECT_GE(std::fabs(room->shakeOffsetY), 10.0f);
    ASSERT_LT(ticks, 40);
  }
  // Once the shake ends, both offsets return to exactly zero.
  EXPECT_EQ(ticks, 19);
  EXPECT_EQ(room->shakeOffsetX, 0);
  EXPECT_EQ(room->shakeOffsetY, 0);
}

TEST_F(HudHelpersTest, ASecondStartRestartsTheShake) {
  room->StartShake();
  room->UpdateShake(0);
  for (int i = 0; i < 10; ++i) room->UpdateShake(0.034f);
  // The restart resets the count partway through. This loop also counts the update that ends the
  // shake, so 20 here matches the 19 ticks above.
  room->StartShake();
  room->UpdateShake(0);
  int ticks = 0;
  while (room->shakeActive && ticks < 40) {
    room->UpdateShake(0.034f);
    ++ticks;
  }
  EXPECT_EQ(ticks, 20);
}

TEST_F(HudHelpersTest, PingNeedsTheClockAndASeatedUser) {
  room->SendPing();
  // lastPingTime is updated even when no command goes out.
  EXPECT_NE(room->lastPingTime, 0u);
  EXPECT_TRUE(hall->sent.empty());  // the game clock has not been started
  room->startClock = std::make_unique<uint32_t>(0);
  // Chair 6 is refused, while chair 2 goes out as one kSubPing record holding the chair.
  hall->user.Chair = 6;
  room->SendPing();
  EXPECT_TRUE(hall->sent.empty());
  hall->user.Chair = 2;
  room->SendPing();
  ASSERT_EQ(hall->sent.size(), 1u);
  EXPECT_EQ(hall->sent[0].sub, gamecmd::kSubPing);
  gamecmd::PingCommand ping{};
  ASSERT_EQ(hall->sent[0].record.size(), sizeof ping);
  std::memcpy(&ping, hall->sent[0].record.data(), sizeof ping);
  EXPECT_EQ(+ping.Chair, 2);
  EXPECT_EQ(+ping.Zero, 0u);
}

TEST_F(HudHelpersTest, FramePingsEveryTwoSecondsOnceTheFirstPingWasSent) {
  FakeNowMs() = 5000;
  SetMillisecondClockForTesting(&FakeClock);
  room->startClock = std::make_unique<uint32_t>(0);
  room->gameCommandsAccepted = true;
  room->lastShotTime = 5000;  // a shot just now: the frame does not end the program for idling
  // Frame sends no ping on its own until SendPing has run once.
  room->Frame(0.03f);
  EXPECT_TRUE(hall->sent.empty());
  room->SendPing();
  FakeNowMs() += 1999;
  // At 1999 ms after the last ping nothing new is sent; at 2000 ms the frame pings and
  // lastPingTime becomes 5000 + 2000. The clock hook is cleared at the end so later tests use the
  // real clock.
  room->Frame(0.03f);
  EXPECT_EQ(hall->sent.size(), 1u);
  FakeNowMs() += 1;
  room->Frame(0.03f);
  EXPECT_EQ(hall->sent.size(), 2u);
  EXPECT_EQ(room->lastPingTime, 7000u);
  SetMillisecondClockForTesting(nullptr);
}

TEST_F(HudHelpersTest, TopRowIsServerChairsZeroToTwo) {
  // Chairs 0 to 2 are the top row. Higher chairs, including 0xFFFF, are not, and looking on or
  // having no user also gives false.
  const std::pair<uint16_t, bool> cases[] = {{0, true}, {2, true}, {3, false}, {5, false}, {0xFFFF, false}};
  for (const auto& [chair, top] : cases) {
    hall->user.Chair = chair;
    EXPECT_EQ(room->IsOwnChairInTopRow(), top) << chair;
  }
  hall->user.Chair = 1;
  hall->lookon = true;
  EXPECT_FALSE(room->IsOwnChairInTopRow());
  hall->lookon = false;
  hall->hasUser = false;
  EXPECT_FALSE(room->IsOwnChairInTopRow());
}

}  // namespace
