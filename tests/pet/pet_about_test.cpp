// The pet's About box as a user opens it on an X desktop: a click on the pet, then Alt+"/", shows
// the dialog "关于" with "Tallowin Version 1.0" and a "确定" button, read back from the screen of a
// private Xvfb server; the pet lives on while it is open and after it is closed. The pet's start-up
// error box is as readable.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

#include "tests/pet/desktop_driver.h"
#include "tests/pet/x_display.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/screen_text.h"
#include "tests/support/shared_block_name.h"
#include "tools/hallsim/hall_link.h"

namespace {

constexpr int kScreenWidth = 1024;
constexpr int kScreenHeight = 768;
constexpr POINT kBody{82, 96};   // inside the pet's body in every frame
constexpr int kLimitMs = 20000;  // generous: the machine may be loaded
constexpr double kReadable = 0.8;
const char kAboutCaption[] = u8"关于";

using Clock = std::chrono::steady_clock;

class PetAboutTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("pet-about");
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
    driver_ = std::make_unique<DesktopDriver>(server_->Name());
    ASSERT_TRUE(client_->Connected() && driver_->Connected());
    hallTitle_ = "AboutHall" + std::to_string(getpid());
    std::string error;
    ASSERT_TRUE(hall_.Open(block_.Name(), hallTitle_, &error)) << error;
  }

  bool StartPet(ChildProcess* pet, bool withTitle = true) {
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + server_->Name(), "SDL_VIDEODRIVER=x11",
                           "WINPORT_SCREEN=" + std::to_string(kScreenWidth) + "x" + std::to_string(kScreenHeight),
                           "WINPORT_DIR=" + folder_->Path() + "/winport"};
    options.outputFile = folder_->Path() + "/pet.out";
    if (!withTitle) return pet->Start({FromProgramFolder(TALLOWIN_PATH)}, options);
    return pet->Start({FromProgramFolder(TALLOWIN_PATH), "/Title:" + hallTitle_}, options);
  }

  // Pumps the hall window's messages until the condition holds or the limit passes.
  bool WaitUntil(const std::function<bool()>& condition, int limitMs = kLimitMs) {
    const auto until = Clock::now() + std::chrono::milliseconds(limitMs);
    while (Clock::now() < until) {
      hall_.Pump();
      if (condition()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    return false;
  }

  WindowGeometry WaitForPet(ChildProcess* pet) {
    Window window = 0;
    WaitUntil([&] {
      window = client_->FindWindowOf(pet->Pid());
      return window && client_->SplitOver(client_->Geometry(window), client_->Root()).above > 0;
    });
    return window ? client_->Geometry(window) : WindowGeometry{};
  }

  // The dialog once it is drawn (mapped, it shows its bare background first).
  WindowGeometry WaitForDialog(const char* caption = kAboutCaption) {
    WindowGeometry dialog;
    WaitUntil([&] {
      dialog = driver_->FindWindowNamed(caption);
      return dialog.width > 0 && Find(dialog, u8"确定").score > kReadable;
    });
    return dialog;
  }

  TextMatch Find(const WindowGeometry& at, const std::string& text, Face face = Face::kChinese) {
    const GreyImage screen = GreyFromPixels(driver_->CaptureScreen(at), at.width, at.height);
    return FindRuns(screen, text, 11, 17, face);
  }

  void OpenAbout(const WindowGeometry& pet) {
    driver_->ClickAt(pet.x + kBody.x, pet.y + kBody.y);  // a click gives the pet the keys
    WaitUntil([] { return false; }, 300);
    driver_->PressKey(XK_slash, true);
  }

  static TempFolder* folder_;
  static XvfbServer* server_;
  static bool started_;
  std::unique_ptr<XClient> client_;
  std::unique_ptr<DesktopDriver> driver_;
  SharedBlockName block_{"abouttest"};
  HallLink hall_;
  std::string hallTitle_;
};

TempFolder* PetAboutTest::folder_ = nullptr;
XvfbServer* PetAboutTest::server_ = nullptr;
bool PetAboutTest::started_ = false;

TEST_F(PetAboutTest, AltSlashOpensTheAboutBoxAndItsButtonClosesIt) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const WindowGeometry at = WaitForPet(&pet);
  ASSERT_GT(at.width, 0) << ReadWholeFile(folder_->Path() + "/pet.out");
  OpenAbout(at);
  const WindowGeometry about = WaitForDialog();
  ASSERT_GT(about.width, 0) << ReadWholeFile(folder_->Path() + "/pet.out");
  EXPECT_GT(Find(about, "Tallowin Version 1.0", Face::kLatin).score, kReadable);
  EXPECT_GT(Find(about, u8"确定").score, kReadable);
  EXPECT_TRUE(pet.Running());

  const TextMatch ok = Find(about, u8"确定");
  driver_->ClickAt(about.x + ok.x, about.y + ok.y);
  EXPECT_TRUE(WaitUntil([&] { return driver_->FindWindowNamed(kAboutCaption).width == 0; }));
  WaitUntil([] { return false; }, 500);
  EXPECT_TRUE(pet.Running()) << "the About box does not end the pet";

  OpenAbout(at);
  const WindowGeometry again = WaitForDialog();
  ASSERT_GT(again.width, 0) << "the pet takes the key again once the box is closed";
  driver_->MovePointer(again.x + again.width / 2, again.y + again.height / 2);
  driver_->FocusUnderPointer();  // as a window manager gives the new dialog the keys
  driver_->PressKey(XK_Escape);
  EXPECT_TRUE(WaitUntil([&] { return driver_->FindWindowNamed(kAboutCaption).width == 0; }));
  EXPECT_TRUE(pet.Running());
}

// Without Alt the key is no accelerator.
TEST_F(PetAboutTest, ASlashWithoutAltOpensNothing) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet));
  const WindowGeometry at = WaitForPet(&pet);
  ASSERT_GT(at.width, 0);
  driver_->ClickAt(at.x + kBody.x, at.y + kBody.y);
  WaitUntil([] { return false; }, 300);
  driver_->PressKey(XK_slash);
  EXPECT_FALSE(WaitUntil([&] { return driver_->FindWindowNamed(kAboutCaption).width > 0; }, 2000));
  EXPECT_TRUE(pet.Running());
}

// Started without a command line, the pet says so in a box the user can read, and ends once it is
// answered.
TEST_F(PetAboutTest, TheStartUpErrorIsReadable) {
  ChildProcess pet;
  ASSERT_TRUE(StartPet(&pet, false));
  const WindowGeometry box = WaitForDialog(u8"错误");
  ASSERT_GT(box.width, 0) << ReadWholeFile(folder_->Path() + "/pet.out");
  EXPECT_GT(Find(box, u8"参数异常,启动失败!").score, kReadable);
  const TextMatch ok = Find(box, u8"确定");
  driver_->ClickAt(box.x + ok.x, box.y + ok.y);
  EXPECT_EQ(pet.Wait(kLimitMs), 0);
}

}  // namespace
