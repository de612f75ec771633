// The real pet program on a private X server, with the hall simulator's hall window as its partner:
// where the window appears, what it shows, clicks, drags, the close box, the hall watchdog and the
// single instance.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "platform/engine/png_writer.h"
#include "tests/pet/x_display.h"
#include "tests/support/child_process.h"
#include "tests/support/shared_block_name.h"
#include "tools/hallsim/hall_link.h"

namespace {

constexpr int kScreenWidth = 1366;
constexpr int kScreenHeight = 768;
constexpr int kPetSize = 165;
const POINT kBody{82, 96};      // inside the pet's body in every frame
const POINT kCloseBox{146, 13};  // the centre of the close box
constexpr int kLimitMs = 20000;  // generous: the machine may be loaded

using Clock = std::chrono::steady_clock;

class PetProcessTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("pet-process");
    setenv("WINPORT_DIR", (folder_->Path() + "/winport").c_str(), 1);
    server_ = new XvfbServer;
    started_ = server_->Start(kScreenWidth, kScreenHeight);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }

  void SetUp() override {
    ASSERT_TRUE(started_) << "Xvfb did not start";
    client_ = std::make_unique<XClient>(server_->Name());
    ASSERT_TRUE(client_->Connected());
    static int serial = 0;
    const std::string suffix = std::to_string(getpid()) + "." + std::to_string(++serial);
    hallTitle_ = "PetHall" + suffix;
    hall_ = std::make_unique<HallLink>();
    std::string error;
    ASSERT_TRUE(hall_->Open(block_.Name(), hallTitle_, &error)) << error;
  }

  ChildProcess::Options PetOptions(const std::string& output) const {
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + server_->Name(), "SDL_VIDEODRIVER=offscreen",
                           "WINPORT_SCREEN=" + std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight),
                           "WINPORT_DIR=" + folder_->Path() + "/winport"};
    options.outputFile = folder_->Path() + "/" + output;
    return options;
  }

  bool StartPet(ChildProcess* pet, const std::string& program = TALLOWIN_PATH) {
    return pet->Start({program, "/Title:" + hallTitle_}, PetOptions("pet.out"));
  }

  // Pumps the hall window's messages until the condition holds or the limit passes.
  bool WaitUntil(const std::function<bool()>& condition, int limitMs = kLimitMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < until) {
      if (hall_) hall_->Pump();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return false;
  }

  // The pet's window once it shows the movie.
  Window WaitForPetWindow(ChildProcess* pet) {
    Window window = 0;
    WaitUntil([&] {
      window = client_->FindWindowOf(pet->Pid());
      return window && Opaque(Capture(window)) > 0;
    });
    return window;
  }

  std::vector<uint32_t> Capture(Window window) { return client_->Capture(window, client_->Geometry(window)); }

  static int Opaque(const std::vector<uint32_t>& pixels) { return Count(pixels, 0xFF); }
  static int Count(const std::vector<uint32_t>& pixels, uint32_t alpha) {
    int count = 0;
    for (uint32_t p : pixels) count += (p >> 24) == alpha;
    return count;
  }

  void ClickAt(const WindowGeometry& at, POINT client) {
    client_->MovePointer(at.x + client.x, at.y + client.y);
    client_->Press();
    client_->Release();
  }

  static TempFolder* folder_;
  static XvfbServer* server_;
  static bool started_;
  std::unique_ptr<XClient> client_;
  SharedBlockName block_{"pettest"};
  std::unique_ptr<HallLink> hall_;
  std::string hallTitle_;
};

TempFolder* PetProcessTest::folder_ = nullptr;
XvfbServer* PetProcessTest::server_ = nullptr;
bool PetProcessTest::started_ = false;

TEST_F(PetProcessTest, AppearsAtTheBottomRightAndShowsTheMovieWithTransparentPixels) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const Window window = WaitForPetWindow(&pet);
  ASSERT_NE(window, 0u) << ReadWholeFile(folder_->Path() + "/pet.out");
  const WindowGeometry at = client_->Geometry(window);
  EXPECT_EQ(at, (WindowGeometry{kScreenWidth - kPetSize, kScreenHeight - 225, kPetSize, kPetSize}));

  const std::vector<uint32_t> pixels = Capture(window);
  ASSERT_EQ(pixels.size(), static_cast<size_t>(kPetSize * kPetSize));
  WritePngFile((folder_->Path() + "/pet_capture.png").c_str(), pixels.data(), kPetSize, kPetSize);
  EXPECT_GT(Count(pixels, 0), kPetSize * kPetSize / 4) << "the corners around the pet are transparent";
  EXPECT_GT(Opaque(pixels), kPetSize * kPetSize / 8) << "the pet's body is opaque";
  EXPECT_EQ(pixels[0] >> 24, 0u);
  EXPECT_EQ(pixels[kBody.y * kPetSize + kBody.x] >> 24, 0xFFu);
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
  EXPECT_EQ(pet.Wait(kLimitMs), 0) << ReadWholeFile(folder_->Path() + "/pet.out");
  EXPECT_EQ(hall_->PetClicks(), 0);
}

TEST_F(PetProcessTest, ThePetQuitsAtTheFourthLookWithoutTheHallWindow) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  ASSERT_NE(WaitForPetWindow(&pet), 0u);
  const auto gone = Clock::now();
  hall_.reset();
  EXPECT_EQ(pet.Wait(kLimitMs), 0) << ReadWholeFile(folder_->Path() + "/pet.out");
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
  std::filesystem::copy_file(TALLOWIN_PATH, bare + "/Tallowin");
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet, bare + "/Tallowin"));
  EXPECT_EQ(pet.Wait(kLimitMs), 1);
  ChildProcess next;
  ASSERT_TRUE(StartPet(&next));
  EXPECT_NE(WaitForPetWindow(&next), 0u) << "a later start is not refused";
}

}  // namespace
