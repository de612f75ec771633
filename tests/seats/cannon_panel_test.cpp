// The cannon panel on the recording fake engine: the seats at their anchors and turned by row, the own
// seat's pictures in both rows, cannons by type, level and firing queue, bets and scores, busy and
// looking-on seats, and the seat and muzzle positions.

#include "game/seats/cannon_panel.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>

#include "tests/seats/seat_test_support.h"

namespace {

constexpr float kPi = 3.1415927f;

// std::remainder lands in [-pi, pi]; a result at -pi, within 1e-4, is moved to +pi, so a top-row
// turn of pi or -pi both compare equal to kPi.
float Turn(float rotation) {  // into (-pi, pi]
  float r = std::remainder(rotation, 2 * kPi);
  return r <= -kPi + 1e-4f ? r + 2 * kPi : r;
}

class CannonPanelTest : public ::testing::Test {
 protected:
  // Design size 1366 by 768 makes the panel's scale 1. All six seats are seated here, because
  // SeatHall leaves them unseated.
  void SetUp() override {
    fake.Reset();
    fake.SetScreenSize(1366, 768);
    for (bool& s : hall.seated) s = true;
  }

  // The picture set is made first because the panel loads from its resources; the panel reads the
  // window size when it is built. Names in without are left out of the script.
  void Load(const std::vector<std::string>& without = {}) {
    pictures = std::make_unique<SeatPictureSet>(without);
    panel = std::make_unique<CannonPanel>(&hall);
    ASSERT_TRUE(panel->LoadResources(pictures->Resources()));
  }

  // Clearing first leaves only this frame's quads; Render is expected to return false on every
  // frame.
  std::vector<Drawn> RenderOnce(float hs = 1, float vs = 1) {
    fake.ClearDrawing();
    EXPECT_FALSE(panel->Render(0, 0, hs, vs));
    return pictures->DrawnPictures();
  }

  // The pictures drawn for one seat: from its base up to the next seat's base.
  static std::vector<Drawn> OfSeat(const std::vector<Drawn>& drawn, int ordinal) {
    std::vector<Drawn> seat;
    int bases = -1;
    for (const Drawn& d : drawn) {
      if (d.name == "cannon_base") ++bases;
      if (bases == ordinal) seat.push_back(d);
    }
    return seat;
  }

  // Returns the first picture with that name, or null.
  static const Drawn* Find(const std::vector<Drawn>& drawn, const std::string& name) {
    for (const Drawn& d : drawn)
      if (d.name == name) return &d;
    return nullptr;
  }

  // The digits drawn with one strip, as a number read from the digits' order on screen.
  static std::vector<int> Frames(const std::vector<Drawn>& drawn, const std::string& strip) {
    std::vector<int> frames;
    for (const Drawn& d : drawn)
      if (d.name == strip) frames.push_back(d.frame);
    return frames;
  }

  FakeEngine& fake = FakeEngine::Get();
  SeatHall hall;
  std::unique_ptr<SeatPictureSet> pictures;
  std::unique_ptr<CannonPanel> panel;
};

TEST_F(CannonPanelTest, SeatsStandAtTheirAnchorsTurnedByRow) {
  Load();
  // Design anchors for view seats 0 to 5. Seats 0 to 2 form the top row and are turned by pi. Run
  // at scales 1 and 0.5, position and horizontal scale must follow the render scale.
  const float anchors[6][2] = {{233, 47}, {700, 47}, {1155, 47}, {1137, 681}, {670, 681}, {215, 681}};
  for (float scale : {1.0f, 0.5f}) {
    SCOPED_TRACE(scale);
    const std::vector<Drawn> drawn = RenderOnce(scale, scale);
    for (int seat = 0; seat < 6; ++seat) {
      const std::vector<Drawn> own = OfSeat(drawn, seat);
      ASSERT_FALSE(own.empty());
      EXPECT_NEAR(own[0].x, anchors[seat][0] * scale, 1e-3);
      EXPECT_NEAR(own[0].y, anchors[seat][1] * scale, 1e-3);
      EXPECT_NEAR(own[0].hscale, scale, 1e-4);
      EXPECT_NEAR(Turn(own[0].rotation), seat < 3 ? kPi : 0, 1e-4) << seat;
      const Drawn* plate = Find(own, "cannon_plate");
      ASSERT_NE(plate, nullptr);
      EXPECT_NEAR(Turn(plate->rotation), seat < 3 ? kPi : 0, 1e-4);
      EXPECT_NE(Find(own, "deco" + std::to_string(seat + 1)), nullptr);
    }
  }
}

TEST_F(CannonPanelTest, SeatPositionIsTheDesignAnchorScaledToTheWindow) {
  Load();
  PathPoint2 p;
  panel->SeatPosition(&p, 3);
  EXPECT_EQ(p.x, 1137.0f);
  EXPECT_EQ(p.y, 681.0f);

  // At half the design size, seat 0's anchor (233, 47) becomes (116.5, 23.5).
  fake.SetScreenSize(683, 384);
  CannonPanel half(&hall);
  half.SeatPosition(&p, 0);
  EXPECT_FLOAT_EQ(p.x, 116.5f);
  EXPECT_FLOAT_EQ(p.y, 23.5f);
  // The scale is read once: a later change of the window size does not move the seats.
  fake.SetScreenSize(1366, 768);
  half.SeatPosition(&p, 0);
  EXPECT_FLOAT_EQ(p.x, 116.5f);

  // Seat 6 is out of range: the seat point and the muzzle are both set to zero.
  PathPoint2 muzzle{5, 5};
  panel->SeatPosition(&p, 6, &muzzle);
  EXPECT_EQ(p.x, 0.0f);
  EXPECT_EQ(muzzle.y, 0.0f);
}

// Whatever chair the own user has, the own cannon stands at its view seat in the bottom row and every
// other seat shows the other players' cannons.
TEST_F(CannonPanelTest, OwnCannonIsDrawnAtTheOwnViewSeatInBothRows) {
  Load();
  for (uint16_t chair = 0; chair < 6; ++chair) {
    SCOPED_TRACE(chair);
    hall.SitOwnUserAt(chair);
    // For every chair the own view seat is in the bottom row (3 or more), and only that seat shows
    // the "a" still picture.
    const uint16_t own = hall.SwitchViewChair(chair);
    ASSERT_GE(own, 3);
    const std::vector<Drawn> drawn = RenderOnce();
    for (int seat = 0; seat < 6; ++seat) {
      const std::vector<Drawn> pics = OfSeat(drawn, seat);
      EXPECT_EQ(Find(pics, "cannonNormal2a") != nullptr, seat == own) << seat;
      EXPECT_EQ(Find(pics, "cannonNormal2") != nullptr, seat != own) << seat;
    }
  }
}

TEST_F(CannonPanelTest, CannonPictureFollowsOwnershipFiringAndBarrels) {
  // Each case gives type, barrels, seat and firing, and the picture name expected. Load runs per
  // case so no state carries over.
  struct Case {
    int32_t type, barrels;
    uint16_t seat;  // 4 is the own seat
    bool firing;
    const char* drawn;
  } cases[] = {
      {1, 1, 4, false, "cannonNormal2a"},     {1, 1, 3, false, "cannonNormal2"},
      {2, 2, 4, false, "gunlva_2"},           {3, 3, 3, false, "gunlv_3"},
      {1, 1, 4, true, "cannon2_normal_a"},    {2, 1, 3, true, "cannon3_normal"},
      {3, 2, 4, true, "cannonlv4_norm"},      {1, 3, 3, true, "cannonlv2_norm_other"},
      {5, 1, 4, false, "cannonIon2a"},        {6, 3, 3, false, "cannonIon3"},  // ion cannons have no levels
      {7, 2, 4, true, "cannon4_double"},      {5, 2, 3, true, "cannon2_ion"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.drawn);
    Load();
    panel->SetCannonType(c.seat, c.type);
    panel->SetBarrels(c.seat, c.barrels);
    panel->SetAngle(c.seat, 1.0f);
    if (c.firing) panel->AddShot(c.seat);
    const std::vector<Drawn> pics = OfSeat(RenderOnce(), c.seat);
    const Drawn* cannon = Find(pics, c.drawn);
    ASSERT_NE(cannon, nullptr);
    // The cannon pivot is the seat's anchor x and 8 below the bottom row's anchor y of 681.
    // "card_ion" is drawn only for types 4 and up.
    const float pivotX[6] = {233, 700, 1155, 1137, 670, 215};
    EXPECT_NEAR(cannon->x, pivotX[c.seat], 1e-3);
    EXPECT_NEAR(cannon->y, 689, 1e-3);
    EXPECT_NEAR(cannon->rotation, 1.0f, 1e-4);
    EXPECT_EQ(Find(pics, "card_ion") != nullptr, c.type >= 4);
  }
}

// Two shots queued on seat 3. Each render advances the firing animation by one frame, so the two
// shots take 12 renders between them and then the still picture returns. A frame of -1 marks a
// render with no firing picture.
TEST_F(CannonPanelTest, QueuedShotsPlaySixFramesEachBackToBack) {
  Load();
  panel->AddShot(3);
  panel->AddShot(3);
  std::vector<std::string> names;
  std::vector<int> frames;
  for (int i = 0; i < 14; ++i) {
    const std::vector<Drawn> pics = OfSeat(RenderOnce(), 3);
    const Drawn* firing = Find(pics, "cannon2_normal");
    const Drawn* still = Find(pics, "cannonNormal2");
    names.push_back(firing ? firing->name : still ? still->name : "");
    frames.push_back(firing ? firing->frame : -1);
  }
  const std::vector<int> expected = {0, 1, 2, 3, 4, 5, 0, 1, 2, 3, 4, 5, -1, -1};
  EXPECT_EQ(frames, expected);
  EXPECT_EQ(names.back(), "cannonNormal2");
}

TEST_F(CannonPanelTest, MissingFiringAnimationKeepsTheQueue) {
  Load({"cannon2_normal"});
  panel->AddShot(3);
  // With the firing animation removed, the still picture is not drawn either while the shot is
  // queued.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(Find(OfSeat(RenderOnce(), 3), "cannonNormal2"), nullptr);
  // Nothing is drawn in place of the missing animation, and the shot stays queued.
  EXPECT_EQ(Find(OfSeat(RenderOnce(), 3), "cannon2_normal"), nullptr);
}

TEST_F(CannonPanelTest, LookersOnAndEmptySeatsShowNothing) {
  Load();
  // Seat 2 looks on and seat 5 is empty, leaving 4 bases. Deco pictures are numbered seat + 1, so
  // deco3 and deco6 must be absent.
  hall.users[2].Status = UserStatusLookingOn;
  hall.seated[5] = false;
  const std::vector<Drawn> drawn = RenderOnce();
  int bases = 0;
  for (const Drawn& d : drawn) bases += d.name == "cannon_base";
  EXPECT_EQ(bases, 4);
  for (const Drawn& d : drawn) {
    EXPECT_NE(d.name, "deco3");
    EXPECT_NE(d.name, "deco6");
  }
}

TEST_F(CannonPanelTest, ASeatShowsTheNameItsPlayerHasInThatFrame) {
  Load();
  // Counts every quad drawn. The differences show one quad per character: "ABCDE" adds 3 over
  // "AB", the two multibyte characters count as two, the empty name drops 2, and the 31-character
  // name adds 29.
  auto glyphsWith = [&](const char* name) {
    std::snprintf(hall.users[1].NickName, sizeof hall.users[1].NickName, "%s", name);
    RenderOnce();
    return fake.Quads().size();
  };
  const size_t two = glyphsWith("AB");
  EXPECT_EQ(glyphsWith("ABCDE"), two + 3);
  EXPECT_EQ(glyphsWith("海风"), two);
  EXPECT_EQ(glyphsWith(""), two - 2);
  EXPECT_EQ(glyphsWith("Long Name Of Thirty-Two Bytes!!"), two + 29);
}

TEST_F(CannonPanelTest, BusySeatShowsEverythingButTheCannonAndTheBadgeCircles) {
  Load();
  // Update(0) between renders still advances the badge spin by one step. Radius 10 about (820,
  // 566); index 9 is a quarter turn, so each step is 10 degrees and 36 steps make a full turn.
  panel->busy[4] = 1;
  EXPECT_TRUE(panel->IsBusy(4));
  std::vector<PathPoint2> badge;
  for (int frame = 0; frame < 37; ++frame) {
    const std::vector<Drawn> pics = OfSeat(RenderOnce(), 4);
    EXPECT_EQ(Find(pics, "cannonNormal2a"), nullptr);
    for (const char* name : {"cannon_base", "deco5", "cannon_plate", "score_box", "BulletLv1"})
      EXPECT_NE(Find(pics, name), nullptr) << name;
    const Drawn* crit = Find(pics, "Baoji");
    ASSERT_NE(crit, nullptr);
    badge.push_back({crit->x, crit->y});
    panel->Update(0);
  }
  for (const PathPoint2& p : badge) EXPECT_NEAR(std::hypot(p.x - 820, p.y - 566), 10, 1e-3);
  EXPECT_NEAR(badge[0].x, 830, 1e-3);  // spin 0
  EXPECT_NEAR(badge[9].y, 576, 1e-3);  // 90 degrees later
  EXPECT_NEAR(badge[36].x, badge[0].x, 1e-2);  // a full turn in 36 frames
  panel->ResetSeat(4);
  EXPECT_FALSE(panel->IsBusy(4));
}

TEST_F(CannonPanelTest, LevelBadgeFollowsTheBarrels) {
  Load();
  // Barrels 1 to 3 pick their own badge; 0 and 4 fall back to BulletLv1.
  const char* badges[] = {"BulletLv1", "BulletLv1", "BulletLv2", "BulletLv3", "BulletLv1"};
  for (int barrels = 0; barrels <= 4; ++barrels) {
    panel->SetBarrels(5, barrels);
    const std::vector<Drawn> pics = OfSeat(RenderOnce(), 5);
    EXPECT_NE(Find(pics, badges[barrels]), nullptr) << barrels;
  }
}

TEST_F(CannonPanelTest, BetDigitsAreCentredAndReadInBothRows) {
  Load();
  struct Case {
    int32_t bet;
    std::vector<int> digits;  // least significant first, as drawn
  } cases[] = {
      {0, {0}}, {-1234, {4, 3, 2, 1}}, {INT_MIN, {8, 4, 6, 3, 8, 4, 7, 4, 1, 2}}, {INT_MAX, {7, 4, 6, 3, 8, 4, 7, 4, 1, 2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bet);
    for (uint16_t seat : {1, 4}) {
      panel->SetBet(seat, c.bet);
      const std::vector<Drawn> pics = OfSeat(RenderOnce(), seat);
      EXPECT_EQ(Frames(pics, "cannon_num"), c.digits);
      std::vector<float> xs;
      for (const Drawn& d : pics)
        if (d.name == "cannon_num") xs.push_back(d.x);
      // Centre is the seat's anchor x. Bottom seats draw the rightmost digit first, and turned top
      // seats the leftmost.
      const float centre = seat == 1 ? 700 : 670;
      EXPECT_NEAR((xs.front() + xs.back()) / 2, centre, 1e-3);
      // The first digit drawn is the last one read: rightmost upright, leftmost turned by pi.
      if (xs.size() > 1) {
        EXPECT_EQ(xs.front() > xs.back(), seat >= 3);
      }
    }
  }
}

TEST_F(CannonPanelTest, ScoresEndAtTheirAnchorAndLongOnesAreSqueezed) {
  Load();
  struct Case {
    int64_t score;
    size_t digits;
    float hscale;
  } cases[] = {
      {0, 1, 1}, {1234567, 7, 1}, {12345678, 8, 7.0f / 8}, {INT64_MAX, 19, 7.0f / 19}, {-5, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.score);
    for (uint16_t seat : {0, 3}) {
      // ResetSeat clears the score before each case.
      panel->ResetSeat(seat);
      panel->AddScore(seat, c.score);
      EXPECT_EQ(panel->GetScore(seat), c.score);
      const std::vector<Drawn> pics = OfSeat(RenderOnce(), seat);
      std::vector<Drawn> digits;
      for (const Drawn& d : pics)
        if (d.name == "credit_num") digits.push_back(d);
      ASSERT_EQ(digits.size(), c.digits);
      if (digits.empty()) continue;
      // The first digit drawn is the least significant, at x 22 for seat 0 and 1353 for seat 3.
      // Further digits step right on the top seat and left on the bottom seat.
      EXPECT_NEAR(digits[0].x, seat == 0 ? 22 : 1353, 1e-3);
      EXPECT_NEAR(digits[0].hscale, c.hscale, 1e-4);
      EXPECT_NEAR(digits[0].vscale, 1, 1e-4);
      if (digits.size() > 1) {
        EXPECT_NEAR(digits[1].x - digits[0].x, (seat == 0 ? 14 : -14) * c.hscale, 1e-3);
      }
      EXPECT_EQ(digits[0].frame, static_cast<int>(c.score % 10));
    }
  }
}

TEST_F(CannonPanelTest, ScoresStopAtTheEndsOfTheirRange) {
  Load();
  // AddScore saturates at both int64 ends; out-of-range seat 6 is ignored and reads back as 0.
  panel->AddScore(2, INT64_MAX);
  panel->AddScore(2, 5);
  EXPECT_EQ(panel->GetScore(2), INT64_MAX);
  panel->ResetSeat(2);
  panel->AddScore(2, INT64_MIN);
  panel->AddScore(2, -1);
  EXPECT_EQ(panel->GetScore(2), INT64_MIN);
  panel->AddScore(6, 10);
  EXPECT_EQ(panel->GetScore(6), 0);
}

TEST_F(CannonPanelTest, MuzzleLiesAlongTheCannonAtItsScaledHotSpot) {
  Load();
  struct Case {
    uint16_t seat;
    int32_t type;
    float angle;
    float x, y;
  } cases[] = {
      {3, 1, 0, 1137, 689 - 40},                    // straight up
      {3, 1, 2 * kPi, 1137, 689 - 40},
      {4, 2, kPi / 2, 670 + 40, 689},               // right
      {0, 3, kPi, 233, 39 + 40},                    // top row, straight down
      {5, 5, 0, 215, 689 - 46},                     // ion: the bullet's hot spot adds 6
      {5, 0, 0, 215, 689},                          // no pictures for type 0
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.seat * 10 + c.type);
    panel->SetCannonType(c.seat, c.type);
    panel->SetAngle(c.seat, c.angle);
    PathPoint2 seat, muzzle;
    panel->SeatPosition(&seat, c.seat, &muzzle);
    EXPECT_NEAR(muzzle.x, c.x, 1e-3);
    EXPECT_NEAR(muzzle.y, c.y, 1e-3);
  }
  fake.SetScreenSize(683, 384);
  CannonPanel half(&hall);
  half.LoadResources(pictures->Resources());
  PathPoint2 muzzle;
  half.MuzzlePosition(3, &muzzle);
  // At half size the bottom-right pivot (1137, 689) becomes (568.5, 344.5), and the 40 becomes 20.
  // A null muzzle pointer must be accepted.
  EXPECT_FLOAT_EQ(muzzle.x, 568.5f);
  EXPECT_FLOAT_EQ(muzzle.y, 344.5f - 20);
  half.MuzzlePosition(3, nullptr);
}

TEST_F(CannonPanelTest, BadTypesAndSeatsChangeNothing) {
  Load();
  panel->SetCannonType(3, 6);
  // Types -1, 8 and INT_MAX are rejected and type 6 stays; an out-of-range seat reads type 1.
  for (int32_t type : {-1, 8, INT_MAX}) panel->SetCannonType(3, type);
  EXPECT_EQ(panel->GetCannonType(3), 6);
  EXPECT_EQ(panel->GetCannonType(6), 1);
  panel->SetCannonType(3, 4);  // never set by the game, but in range: drawn as nothing
  const std::vector<Drawn> pics = OfSeat(RenderOnce(), 3);
  EXPECT_NE(Find(pics, "cannon_plate"), nullptr);
  // Type 4 is accepted but draws no cannon; rfind at position 0 tests for the "cannonNormal"
  // prefix.
  for (const Drawn& d : pics) EXPECT_EQ(d.name.rfind("cannonNormal", 0), std::string::npos);
  // Every setter is a no-op for seats 6 and 0xFFFF, and neither seat reads as busy.
  for (uint16_t seat : {6, 0xFFFF}) {
    panel->SetAngle(seat, 1);
    panel->SetBet(seat, 1);
    panel->SetBarrels(seat, 2);
    panel->AddShot(seat);
    panel->ResetSeat(seat);
    EXPECT_FALSE(panel->IsBusy(seat));
  }
}

}  // namespace
