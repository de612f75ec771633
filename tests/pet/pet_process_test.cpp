// The real pet program on a private X server, with the hall simulator's hall window as its partner:
// where the window appears, what the screen shows of it (over what lies below, under a window mapped after
// it, with and without a compositing manager), clicks, drags, the close box, the hall watchdog and the
// single instance.

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "platform/engine/png_writer.h"
#include "tests/pet/pet_desktop_fixture.h"

namespace {

constexpr int kPetSize = 165;
const POINT kBody{82, 96};      // inside the pet's body in every frame
const POINT kCloseBox{146, 13};  // the centre of the close box

using Clock = std::chrono::steady_clock;

class PetProcessTest : public PetDesktopFixture<1366, 768> {
 protected:
  bool StartPet(ChildProcess* pet, const std::string& program = FromProgramFolder(TALLOWIN_PATH)) {
    return pet->Start({program, "/Title:" + hallTitle_}, PetOptions());
  }

  // The pet's square on the screen over what lies below: the pet shows in its body, what lies below in
  // its corners, and hardly a pixel is blended.
  void ExpectThePetOver(const WindowGeometry& at, Window below, const std::string& picture) {
    const ScreenSplit split = client_->SplitOver(at, below);
    ASSERT_EQ(split.kinds.size(), static_cast<size_t>(at.width * at.height));
    WritePngFile((folder_->Path() + "/" + picture).c_str(), split.first.data(), at.width, at.height);
    const int area = at.width * at.height;
    EXPECT_GT(split.below, area / 4) << "the corners around the pet show what lies below";
    EXPECT_GT(split.above, area / 8) << "the pet's body shows";
    EXPECT_LT(split.mixed, area / 50);
    EXPECT_EQ(split.kinds[0], ScreenSplit::kBelow);
    EXPECT_EQ(split.kinds[kBody.y * at.width + kBody.x], ScreenSplit::kAbove);
  }

  // The pet's body shows in its square over `below`, as ExpectThePetOver wants it.
  bool PetShowsOver(const WindowGeometry& at, Window below) {
    return client_->SplitOver(at, below).above > at.width * at.height / 8;
  }

  // The pet's window once it has the depth.
  Window WaitForPetDepth(ChildProcess* pet, int depth) {
    Window window = 0;
    WaitUntil([&] {
      window = client_->FindWindowOf(pet->Pid());
      return window && client_->Depth(window) == depth;
    });
    return window;
  }

  void ClickAt(const WindowGeometry& at, POINT client) {
    client_->ClickAt(at.x + client.x, at.y + client.y);
  }
};

TEST_F(PetProcessTest, AppearsAtTheBottomRightAndShowsTheMovieWithTransparentPixels) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const Window window = WaitForPetWindow(&pet);
  ASSERT_NE(window, 0u) << PetOutput();
  const WindowGeometry at = client_->Geometry(window);
  EXPECT_EQ(at, (WindowGeometry{kScreenWidth - kPetSize, kScreenHeight - 225, kPetSize, kPetSize}));

  EXPECT_EQ(client_->Depth(window), client_->Depth(client_->Root()))
      << "without a compositing manager a 32-bit window would be drawn by the server, black where transparent";
  ExpectThePetOver(at, client_->Root(), "pet_screen.png");
}

TEST_F(PetProcessTest, ThePetStaysAboveAWindowMappedAfterIt) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const Window window = WaitForPetWindow(&pet);
  ASSERT_NE(window, 0u);
  const WindowGeometry at = client_->Geometry(window);
  const Window game = client_->MapWindow(WindowGeometry{at.x - 40, at.y - 40, at.width + 80, at.height + 60},
                                         ScreenSplit::kFirstColour);
  const auto petShows = [&] { return PetShowsOver(at, game); };
  EXPECT_TRUE(WaitUntil(petShows)) << "the pet comes back above";
  ExpectThePetOver(at, game, "pet_over_window.png");

  client_->RaiseWindow(game);
  EXPECT_TRUE(WaitUntil(petShows)) << "the pet comes back above a raised window";
  ExpectThePetOver(at, game, "pet_over_raised_window.png");
  client_->DestroyWindow(game);
}

// Another program that keeps its window above the others would raise in turn with the pet for ever.
TEST_F(PetProcessTest, ThePetGivesWayToAnotherTopmostWindowAndLaterComesAboveAgain) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const Window window = WaitForPetWindow(&pet);
  ASSERT_NE(window, 0u);
  const WindowGeometry at = client_->Geometry(window);
  const WindowGeometry over{at.x - 20, at.y - 20, at.width + 40, at.height + 40};
  const Window rival = client_->MapWindow(over, ScreenSplit::kFirstColour);
  const int petRaises = client_->KeepAboveAgainst(rival, window, 3000, kLimitMs);
  EXPECT_NE(petRaises, -1) << "the two windows raise in turn for ever";
  EXPECT_GE(petRaises, 1) << "the pet tried";
  EXPECT_LE(petRaises, 8) << "and gave way";
  EXPECT_EQ(client_->SplitOver(at, rival).above, 0) << "the rival window stays above";
  client_->DestroyWindow(rival);

  const Window game = client_->MapWindow(over, ScreenSplit::kFirstColour);
  EXPECT_TRUE(WaitUntil([&] { return PetShowsOver(at, game); }))
      << "a window mapped later is covered again";
  client_->DestroyWindow(game);
  EXPECT_TRUE(pet.Running());
}

// A 32-bit window shows per-pixel alpha where a compositing manager runs; without one it would show black.
TEST_F(PetProcessTest, ThePetFollowsTheCompositingManager) {
  const int plainDepth = client_->Depth(client_->Root());
  Window compositor = client_->OwnSelection("_NET_WM_CM_S0");
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  EXPECT_NE(WaitForPetDepth(&pet, 32), 0u) << "with a compositing manager: per-pixel alpha";

  client_->DestroyWindow(compositor);
  const Window plain = WaitForPetDepth(&pet, plainDepth);
  ASSERT_NE(plain, 0u) << "the compositing manager stopped";
  ExpectThePetOver(client_->Geometry(plain), client_->Root(), "pet_after_compositor.png");

  compositor = client_->OwnSelection("_NET_WM_CM_S0");
  EXPECT_NE(WaitForPetDepth(&pet, 32), 0u) << "a compositing manager started";
  client_->DestroyWindow(compositor);
  EXPECT_TRUE(pet.Running());
}

TEST_F(PetProcessTest, AClickPostsToTheHallWindowAndADragMovesThePetWithoutOne) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const Window window = WaitForPetWindow(&pet);
  ASSERT_NE(window, 0u);
  const WindowGeometry start = client_->Geometry(window);

  ClickAt(start, kBody);
  EXPECT_TRUE(WaitUntil([&] { return hall_->PetClicks() == 1; }));
  EXPECT_EQ(client_->Geometry(window), start);

  client_->MovePointer(start.x + kBody.x, start.y + kBody.y);
  client_->Press();
  for (int step = 1; step <= 4; ++step) client_->MovePointer(start.x + kBody.x - 30 * step, start.y + kBody.y - 20 * step);
  client_->Release();
  const WindowGeometry moved{start.x - 120, start.y - 80, kPetSize, kPetSize};
  EXPECT_TRUE(WaitUntil([&] { return client_->Geometry(window) == moved; }));
  WaitUntil([] { return false; }, 300);
  EXPECT_EQ(hall_->PetClicks(), 1) << "a drag is no click";
  EXPECT_TRUE(pet.Running());
}

TEST_F(PetProcessTest, TheCloseBoxQuits) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const Window window = WaitForPetWindow(&pet);
  ASSERT_NE(window, 0u);
  ClickAt(client_->Geometry(window), kCloseBox);
  EXPECT_EQ(pet.Wait(kLimitMs), 0) << PetOutput();
  EXPECT_EQ(hall_->PetClicks(), 0);
}

TEST_F(PetProcessTest, ThePetQuitsAtTheFourthLookWithoutTheHallWindow) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  ASSERT_NE(WaitForPetWindow(&pet), 0u);
  const auto gone = Clock::now();
  hall_.reset();
  EXPECT_EQ(pet.Wait(kLimitMs), 0) << PetOutput();
  const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - gone).count();
  EXPECT_GE(ms, 1400) << "four looks 500 ms apart";
}

TEST_F(PetProcessTest, ASecondStartEndsAtOnceAndLeavesTheFirstRunning) {
  ChildProcess first;
  ASSERT_TRUE(StartPet(&first));
  ASSERT_NE(WaitForPetWindow(&first), 0u);
  ChildProcess second;
  ASSERT_TRUE(StartPet(&second));
  EXPECT_EQ(second.Wait(kLimitMs), 0);
  EXPECT_EQ(client_->FindWindowOf(second.Pid()), 0u);
  EXPECT_TRUE(first.Running());
}

// Without its movie the pet ends with an error instead of living on unseen and refusing later starts.
TEST_F(PetProcessTest, APetWithoutItsMovieEndsWithAnError) {
  const std::string bare = folder_->Path() + "/bare";
  std::filesystem::create_directories(bare);
  std::filesystem::copy_file(FromProgramFolder(TALLOWIN_PATH), bare + "/Tallowin");
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet, bare + "/Tallowin"));
  EXPECT_EQ(pet.Wait(kLimitMs), 1);
  ChildProcess next;
  ASSERT_TRUE(StartPet(&next));
  EXPECT_NE(WaitForPetWindow(&next), 0u) << "a later start is not refused";
}

}  // namespace
