// Accelerator tables and dialog boxes from installed templates: keys become commands of the window named,
// and a dialog runs its procedure as on Windows (WM_INITDIALOG, then the command of its answer until
// EndDialog), answering at once without a display; with one, the thread's messages are served while the
// desktop's dialog shows.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>
#include <fstream>
#include <string>
#include <vector>

#include "platform/win/winapi.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/scoped_env.h"

namespace {

constexpr WORD kTable = 7001;
constexpr WORD kDialog = 7002;
constexpr WORD kCommand = 104;

std::vector<WPARAM> commands;

LRESULT RecordCommands(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_COMMAND) commands.push_back(wParam);
  return DefWindowProcA(window, message, wParam, lParam);
}

HWND CommandWindow() {
  static HWND window = [] {
    WNDCLASSEXA windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = RecordCommands;
    windowClass.lpszClassName = "AcceleratorTarget";
    RegisterClassExA(&windowClass);
    return CreateWindowExA(0, "AcceleratorTarget", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  }();
  return window;
}

struct KeyCase {
  const char* name;
  UINT message;
  WPARAM key;
  bool command;
};

class AcceleratorTest : public ::testing::TestWithParam<KeyCase> {
 protected:
  static void SetUpTestSuite() {
    const ACCEL keys[] = {{FALT, '?', kCommand}, {FALT, '/', kCommand}, {FVIRTKEY, 'A', 200}};
    InstallAcceleratorTable(kTable, keys, 3);
  }
};

TEST_P(AcceleratorTest, TurnsTheTablesCharactersIntoCommandsOfTheWindow) {
  HACCEL table = LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(kTable));
  ASSERT_NE(table, nullptr);
  HWND target = CommandWindow();
  HWND source = reinterpret_cast<HWND>(uintptr_t{0x1234});  // the window the key went to
  MSG msg{source, GetParam().message, GetParam().key, 1 << 29, 0, {}};
  commands.clear();
  EXPECT_EQ(TranslateAcceleratorA(target, table, &msg) != 0, GetParam().command);
  EXPECT_EQ(commands, GetParam().command ? std::vector<WPARAM>{MAKEWPARAM(kCommand, 1)} : std::vector<WPARAM>{});
}

INSTANTIATE_TEST_SUITE_P(
    Keys, AcceleratorTest,
    ::testing::Values(KeyCase{"AltSlash", WM_SYSCHAR, '/', true}, KeyCase{"AltQuestionMark", WM_SYSCHAR, '?', true},
                      KeyCase{"SlashWithoutAlt", WM_CHAR, '/', false}, KeyCase{"AltOtherCharacter", WM_SYSCHAR, 'a', false},
                      KeyCase{"KeyDownOfTheKey", WM_SYSKEYDOWN, 0xBF, false},
                      KeyCase{"VirtualKeyEntriesAreNotMatched", WM_KEYDOWN, 'A', false}),
    RowName());

TEST(Accelerators, AnUnknownTableIsNull) { EXPECT_EQ(LoadAcceleratorsA(nullptr, MAKEINTRESOURCEA(9999)), nullptr); }

struct DialogRun {
  std::vector<UINT> messages;
  std::vector<WPARAM> commands;
  LPARAM initParam = 0;
  bool endOnCancel = true;
};
DialogRun run;

INT_PTR RecordingDialog(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam) {
  run.messages.push_back(message);
  if (message == WM_INITDIALOG) run.initParam = lParam;
  if (message != WM_COMMAND) return message == WM_INITDIALOG;
  run.commands.push_back(wParam);
  if (run.endOnCancel && LOWORD(wParam) == IDCANCEL) EndDialog(dialog, 77);
  return TRUE;
}

class DialogBoxTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    InstallDialogTemplate(kDialog, DialogTemplate{"关于", {{DialogControl::kIcon, 0, nullptr},
                                                         {DialogControl::kText, 0, "Tallowin Version 1.0"},
                                                         {DialogControl::kButton, IDOK, "确定"}}});
  }
  void SetUp() override { run = DialogRun{}; }
};

TEST_F(DialogBoxTest, HeadlessTheDialogIsWrittenOutAndClosedThroughItsProcedure) {
  ::testing::internal::CaptureStderr();
  const INT_PTR result = DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, RecordingDialog, 55);
  const std::string written = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(result, 77);
  EXPECT_EQ(run.messages, (std::vector<UINT>{WM_INITDIALOG, WM_COMMAND}));
  EXPECT_EQ(run.initParam, 55);
  EXPECT_EQ(run.commands, std::vector<WPARAM>{IDCANCEL});
  EXPECT_NE(written.find(u8"[关于] Tallowin Version 1.0"), std::string::npos) << written;
}

// Closed without a button, the dialog ends even when its procedure ignores the cancel command.
TEST_F(DialogBoxTest, AClosedDialogEndsWhenItsProcedureIgnoresCancel) {
  run.endOnCancel = false;
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialog), nullptr, RecordingDialog, 0), IDCANCEL);
  ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(run.commands, std::vector<WPARAM>{IDCANCEL});
}

TEST_F(DialogBoxTest, AnUnknownTemplateGivesMinusOneWithoutRunningTheProcedure) {
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(9999), nullptr, RecordingDialog, 0), -1);
  EXPECT_TRUE(run.messages.empty());
  EXPECT_FALSE(EndDialog(reinterpret_cast<HWND>(uintptr_t{0x4321}), 1));
}

// A desktop whose box program, a stand-in for zenity or for SDL's box program (zenity then missing), notes
// its process id and answers by itself after a few seconds as a box closed without a button does. That
// answer ends the dialog: a modal loop that stopped serving the thread fails in seconds, not at CTest's limit.
struct BoxProgram {
  const char* name;
  bool zenity;
  int closedStatus;  // zenity's for a closed box; SDL's box program exits 0 and prints no button
};

class DesktopDialogBoxTest : public DialogBoxTest, public ::testing::WithParamInterface<BoxProgram> {
 protected:
  void SetUp() override {
    DialogBoxTest::SetUp();
    std::ofstream(program_) << "#!/bin/sh\necho $$ > '" << PidFile() << "'\n/bin/sleep 5\nexit "
                            << GetParam().closedStatus << "\n";
    ::chmod(program_.c_str(), 0755);
  }

  std::string PidFile() const { return folder_.Path() + "/pid"; }

 private:
  TempFolder folder_{"desktop-dialog"};
  const std::string program_ = folder_.Path() + (GetParam().zenity ? "/zenity" : "/sdl-box");
  const ScopedEnv path_{"PATH", folder_.Path().c_str()};
  const ScopedEnv box_{"WINPORT_SDL_BOX", program_.c_str()};
  const ScopedEnv display_{"DISPLAY", ":0"};
  const ScopedEnv video_{"SDL_VIDEODRIVER", nullptr};
  const ScopedEnv answer_{"WINPORT_MESSAGEBOX_ANSWER", nullptr};
};

int ticks = 0;
std::string shownMark;  // the file the dialog program writes once it runs

// Quits at the third tick after the dialog program has started.
LRESULT CountTicks(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_TIMER && !ReadWholeFile(shownMark).empty() && ++ticks == 3) PostQuitMessage(7);
  return DefWindowProcA(window, message, wParam, lParam);
}

// The thread's timers go on while the dialog shows; the quit they post closes the dialog, whose program
// is gone, and reaches the thread's own message loop.
TEST_P(DesktopDialogBoxTest, TheThreadIsServedWhileTheDialogShowsAndAQuitClosesIt) {
  WNDCLASSEXA windowClass{};
  windowClass.cbSize = sizeof windowClass;
  windowClass.lpfnWndProc = CountTicks;
  windowClass.lpszClassName = "TickCounter";
  RegisterClassExA(&windowClass);
  const HWND window =
      CreateWindowExA(0, "TickCounter", "", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
  ASSERT_NE(window, nullptr);
  ticks = 0;
  shownMark = PidFile();
  SetTimer(window, 1, 20, nullptr);
  EXPECT_EQ(DialogBoxParamA(nullptr, MAKEINTRESOURCEA(kDialog), window, RecordingDialog, 0), 0);
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(run.messages, std::vector<UINT>{WM_INITDIALOG}) << "a quit is no answer";
  const std::string pid = ReadWholeFile(PidFile());
  ASSERT_FALSE(pid.empty()) << "the dialog was shown";
  EXPECT_TRUE(::kill(static_cast<pid_t>(std::stol(pid)), 0) != 0 && errno == ESRCH) << "its program is gone";
  MSG msg{};
  EXPECT_FALSE(GetMessageA(&msg, nullptr, 0, 0));
  EXPECT_EQ(msg.message, WM_QUIT);
  EXPECT_EQ(msg.wParam, 7u);
  DestroyWindow(window);
}

// zenity first: once it is found missing, this process shows no dialog with it again.
INSTANTIATE_TEST_SUITE_P(Programs, DesktopDialogBoxTest,
                         ::testing::Values(BoxProgram{"Zenity", true, 1}, BoxProgram{"SdlBoxProgram", false, 0}),
                         RowName());

}  // namespace
