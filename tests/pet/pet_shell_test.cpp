// The hall title from the pet's command line; the main window's commands and the About key, headless.

#include <gtest/gtest.h>

#include "pet/pet_resources.h"
#include "pet/pet_shell.h"
#include "tests/support/case_name.h"

namespace {

struct TitleCase {
  const char* name;
  const char* commandLine;
  const char* title;
};

class ExtractTitleTest : public ::testing::TestWithParam<TitleCase> {};

TEST_P(ExtractTitleTest, GivesTheRestOfTheFirstTitleWord) {
  EXPECT_EQ(ExtractTitleArgument(GetParam().commandLine), GetParam().title);
}

// Each row gives a command line and the title expected from it: the switch is case-sensitive and
// must start a word, the title ends at the first space, only the first switch counts, and
// characters such as ';' stay in the title as plain bytes, so "/Title:a;rm -rf $HOME" gives
// "a;rm".
INSTANTIATE_TEST_SUITE_P(
    CommandLines, ExtractTitleTest,
    ::testing::Values(TitleCase{"Alone", "/Title:大厅", "大厅"},
                      TitleCase{"AfterAnotherSwitch", "-x /Title:大厅", "大厅"},
                      TitleCase{"ASpaceEndsTheTitle", "/Title:游戏 大厅", "游戏"},
                      TitleCase{"TheSwitchsCaseCounts", "/title:大厅", ""},
                      TitleCase{"EmptyTitle", "/Title:", ""}, TitleCase{"ShortSwitch", "/Titl", ""},
                      TitleCase{"EmptyLine", "", ""},
                      TitleCase{"OnlyTheFirstIsRead", "/Title:a /Title:b", "a"},
                      TitleCase{"ItMustBeginTheWord", "x/Title:a", ""},
                      TitleCase{"KeptAsBytesNeverRun", "/Title:a;rm -rf $HOME", "a;rm"}),
    RowName());

class PetCommandsTest : public ::testing::Test {
 protected:
  // The resources and the window class are set up once for the whole suite; each test then makes
  // its own main window.
  static void SetUpTestSuite() {
    InstallPetResources();
    RegisterMainWindowClass(nullptr);
  }
  void SetUp() override {
    ASSERT_TRUE(CreateMainWindow(nullptr));
    main_ = FindWindowA("TALLOWIN", "Tallowin");
    ASSERT_NE(main_, nullptr);
  }
  void TearDown() override {
    // The exit test destroys the window itself, so the handle is checked before destroying it.
    if (IsWindow(main_)) DestroyWindow(main_);
    MSG msg;
    // Drains whatever the test and the destroy left queued, so none of it reaches the next test,
    // whose exit check takes the first message as WM_QUIT.
    while (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
    }
  }
  HWND main_ = nullptr;
};

// Alt+"/" and Alt+"?" reach the pet's window as characters; the accelerators make them the About
// command of the main window, which shows dialog 103 (headless: written out and closed at once).
TEST_F(PetCommandsTest, TheAboutKeysOpenTheAboutBox) {
  HACCEL accelerators = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(IDC_TALLOWIN));
  ASSERT_NE(accelerators, nullptr);
  for (WPARAM key : {WPARAM{'/'}, WPARAM{'?'}}) {
    // Bit 29 of lParam is the context code, set when Alt is down; with WM_SYSCHAR it lets the
    // message match an Alt accelerator.
    MSG msg{nullptr, WM_SYSCHAR, key, 1 << 29, 0, {}};
    ::testing::internal::CaptureStderr();
    EXPECT_TRUE(TranslateAcceleratorA(main_, accelerators, &msg));
    // Checked after each key, so each of '/' and '?' must open the box on its own.
    const std::string written = ::testing::internal::GetCapturedStderr();
    EXPECT_NE(written.find(u8"[关于] Tallowin Version 1.0"), std::string::npos) << written;
    EXPECT_TRUE(IsWindow(main_));
  }
  MSG plain{nullptr, WM_CHAR, '/', 0, 0, {}};
  // A WM_CHAR '/' without the Alt bit matches no entry, so TranslateAcceleratorA returns false.
  EXPECT_FALSE(TranslateAcceleratorA(main_, accelerators, &plain));
}

// The hidden main window's class carries the program's icons, the arrow, the window colour and menu 109.
TEST_F(PetCommandsTest, TheMainWindowsClassHasTheProgramsIconsCursorBackgroundAndMenu) {
  WNDCLASSEXA registered{};
  registered.cbSize = sizeof registered;
  ASSERT_TRUE(GetClassInfoExA(nullptr, "TALLOWIN", &registered));
  const HICON large = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_TALLOWIN));
  const HICON small = LoadIconA(nullptr, MAKEINTRESOURCEA(IDI_SMALL));
  ASSERT_NE(large, nullptr);
  ASSERT_NE(small, nullptr);
  EXPECT_NE(large, small);
  EXPECT_EQ(registered.hIcon, large);
  EXPECT_EQ(registered.hIconSm, small);
  EXPECT_EQ(registered.hCursor, LoadCursorA(nullptr, IDC_ARROW));
  // System colour brushes are given as the colour index plus one, so COLOR_WINDOW + 1 stands for
  // the window colour.
  EXPECT_EQ(registered.hbrBackground, reinterpret_cast<HBRUSH>(static_cast<uintptr_t>(COLOR_WINDOW + 1)));
  EXPECT_EQ(registered.lpszMenuName, MAKEINTRESOURCEA(IDC_TALLOWIN));
  EXPECT_EQ(registered.style, CS_HREDRAW | CS_VREDRAW);
  EXPECT_EQ(registered.lpfnWndProc, &MainWindowProc);
  // The icons are the pictures installed with the program.
  EXPECT_NE(winport::IconPicture(large).find("Tallowin.res/icons/Tallowin.png"), std::string::npos);
  EXPECT_NE(winport::IconPicture(small).find("Tallowin.res/icons/Tallowin-small.png"), std::string::npos);
}

TEST_F(PetCommandsTest, TheExitCommandDestroysTheMainWindowAndQuits) {
  // SendMessageA runs the command before returning, so by the next line the window is gone and
  // WM_QUIT is expected as the first message in the queue.
  SendMessageA(main_, WM_COMMAND, IDM_EXIT, 0);
  EXPECT_FALSE(IsWindow(main_));
  MSG msg{};
  EXPECT_TRUE(PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE));
  EXPECT_EQ(msg.message, WM_QUIT);
}

TEST(AboutDialogProc, TakesInitAndTheButtonsAndLeavesTheRest) {
  // A null dialog handle is passed: the expectations are TRUE for WM_INITDIALOG, IDOK and
  // IDCANCEL, and FALSE for any other command or message, which leaves them to the default dialog
  // handling.
  EXPECT_TRUE(AboutDialogProc(nullptr, WM_INITDIALOG, 0, 0));
  EXPECT_TRUE(AboutDialogProc(nullptr, WM_COMMAND, IDOK, 0));
  EXPECT_TRUE(AboutDialogProc(nullptr, WM_COMMAND, IDCANCEL, 0));
  EXPECT_FALSE(AboutDialogProc(nullptr, WM_COMMAND, 1234, 0));
  EXPECT_FALSE(AboutDialogProc(nullptr, WM_PAINT, 0, 0));
}

}  // namespace
