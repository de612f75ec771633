// Message boxes as a user sees them on an X desktop: the real box of a separate program on a private
// Xvfb server, read back from the screen. The text must be the Chinese glyphs (found by correlation
// with the same text rendered in the desktop's face), the buttons labelled as a Chinese system
// labels them, and each button, Enter and Escape give the box type's answers. Where zenity is missing,
// SDL's box stands in, drawn by the window layer's box program; either box ends with its program.

#include <X11/keysym.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <chrono>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "platform/win/win_shell.h"
#include "tests/pet/x_display.h"
#include "tests/support/case_name.h"
#include "tests/support/child_process.h"
#include "tests/support/program_folder.h"
#include "tests/support/screen_text.h"
#include "tests/support/within.h"

namespace {

constexpr int kLimitMs = 20000;  // generous: the machine may be loaded
constexpr double kReadable = 0.8;
constexpr int kMinTextSize = 11;  // pixels per em of the desktop's dialog font, a little either way
constexpr int kMaxTextSize = 17;
const char kCaption[] = u8"提示";
const char kLoadFailure[] = u8"资源加载失败,请重新登录大厅!";


class MessageBoxScreenTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    folder_ = new TempFolder("message-box");
    server_ = new XvfbServer;
    started_ = server_->Start(1024, 768);
  }
  static void TearDownTestSuite() {
    delete server_;
    delete folder_;
  }

  void SetUp() override {
    ASSERT_TRUE(started_) << "Xvfb did not start";
    client_ = std::make_unique<XClient>(server_->Name());
    ASSERT_TRUE(client_->Connected());
  }

  ChildProcess::Options BoxOptions(std::vector<std::string> extra = {}) const {
    ChildProcess::Options options;
    options.environment = {"DISPLAY=" + server_->Name(), "SDL_VIDEODRIVER=x11",
                           DesktopFontsEnvironment(folder_->Path()),
                           "WINPORT_SDL_BOX=" + FromProgramFolder(SDL_BOX_PATH)};
    options.environment.insert(options.environment.end(), extra.begin(), extra.end());
    options.outputFile = folder_->Path() + "/box.out";
    return options;
  }

  bool Show(ChildProcess* box, UINT type, const std::string& text, std::vector<std::string> extra = {}) {
    ::unsetenv("WINPORT_MESSAGEBOX_ANSWER");
    return box->Start({FromProgramFolder(MESSAGE_BOX_PEER_PATH), std::to_string(type), kCaption, text}, BoxOptions(std::move(extra)));
  }

  // The box on the screen, once it is drawn (mapped, it shows its bare background first).
  WindowGeometry WaitForBox() {
    WindowGeometry box;
    Within(kLimitMs, [&] {
      box = client_->FindWindowNamed(kCaption);
      return box.width > 0 && Inked(client_->CaptureScreen(box));
    }, 50);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // the first ink is not yet the whole box
    return box;
  }

  static bool Inked(const std::vector<uint32_t>& pixels) {
    for (uint32_t p : pixels) {
      if ((p & 0xFF) < 0x40) return true;
    }
    return false;
  }

  TextMatch Find(const WindowGeometry& box, const std::string& text) {
    const GreyImage screen = GreyFromPixels(client_->CaptureScreen(box), box.width, box.height);
    return FindRuns(screen, text, kMinTextSize, kMaxTextSize, Face::kChinese);
  }

  // Presses the key on the box; a click on its caption area first gives it the keys.
  void PressOn(const WindowGeometry& box, KeySym key) {
    client_->ClickAt(box.x + box.width / 2, box.y + 8);
    client_->PressKey(key);
  }

  void ClickLabel(const WindowGeometry& box, const std::string& label) {
    const TextMatch match = Find(box, label);
    ASSERT_GT(match.score, kReadable) << label;
    client_->ClickAt(box.x + match.x, box.y + match.y);
  }

  static std::string Output() { return ReadWholeFile(folder_->Path() + "/box.out"); }

  static TempFolder* folder_;
  static XvfbServer* server_;
  static bool started_;
  std::unique_ptr<XClient> client_;
};

TempFolder* MessageBoxScreenTest::folder_ = nullptr;
XvfbServer* MessageBoxScreenTest::server_ = nullptr;
bool MessageBoxScreenTest::started_ = false;

struct BoxCase {
  const char* name;
  UINT type;
  std::vector<const char*> labels;  // every button the box shows
  const char* press;                // a button's label, or "Return" / "Escape"
  int answer;
};

class MessageBoxAnswerTest : public MessageBoxScreenTest, public ::testing::WithParamInterface<BoxCase> {};

TEST_P(MessageBoxAnswerTest, ShowsTheChineseTextAndLabelsAndAnswersAsPressed) {
  const BoxCase& c = GetParam();
  ChildProcess box;
  ASSERT_TRUE(Show(&box, c.type, kLoadFailure));
  const WindowGeometry at = WaitForBox();
  ASSERT_GT(at.width, 0) << ReadWholeFile(folder_->Path() + "/box.out");
  EXPECT_GT(Find(at, kLoadFailure).score, kReadable);
  for (const char* label : c.labels) EXPECT_GT(Find(at, label).score, kReadable) << label;
  const std::string press = c.press;
  if (press == "Return" || press == "Escape") {
    PressOn(at, press == "Return" ? XK_Return : XK_Escape);
  } else {
    ClickLabel(at, press);
  }
  EXPECT_EQ(box.Wait(kLimitMs), c.answer) << ReadWholeFile(folder_->Path() + "/box.out");
}

INSTANTIATE_TEST_SUITE_P(
    Boxes, MessageBoxAnswerTest,
    ::testing::Values(BoxCase{"OkByEnter", MB_OK | MB_ICONHAND | MB_SYSTEMMODAL, {u8"确定"}, "Return", IDOK},
                      BoxCase{"OkByEscape", MB_OK, {u8"确定"}, "Escape", IDOK},
                      BoxCase{"OkCancelByOk", MB_OKCANCEL | MB_ICONQUESTION, {u8"确定", u8"取消"}, u8"确定", IDOK},
                      BoxCase{"OkCancelByCancel", MB_OKCANCEL | MB_ICONQUESTION, {u8"确定", u8"取消"}, u8"取消",
                              IDCANCEL},
                      BoxCase{"OkCancelByEscape", MB_OKCANCEL, {u8"确定", u8"取消"}, "Escape", IDCANCEL},
                      BoxCase{"YesNoByYes", MB_YESNO, {u8"是", u8"否"}, u8"是", IDYES},
                      BoxCase{"YesNoByNo", MB_YESNO, {u8"是", u8"否"}, u8"否", IDNO},
                      BoxCase{"YesNoByEnter", MB_YESNO, {u8"是", u8"否"}, "Return", IDYES},
                      BoxCase{"YesNoCancelByNo", MB_YESNOCANCEL, {u8"是", u8"否", u8"取消"}, u8"否", IDNO},
                      BoxCase{"YesNoCancelByCancel", MB_YESNOCANCEL, {u8"是", u8"否", u8"取消"}, u8"取消", IDCANCEL},
                      BoxCase{"YesNoCancelByEscape", MB_YESNOCANCEL, {u8"是", u8"否", u8"取消"}, "Escape", IDCANCEL}),
    RowName());

// A bare session's C locale must not make the desktop's dialog refuse the Chinese words.
TEST_F(MessageBoxScreenTest, TheTextStaysChineseInTheCLocale) {
  ChildProcess box;
  ASSERT_TRUE(Show(&box, MB_OK, kLoadFailure, {"LANG=C", "LC_ALL=C"}));
  const WindowGeometry at = WaitForBox();
  ASSERT_GT(at.width, 0);
  EXPECT_GT(Find(at, kLoadFailure).score, kReadable);
  EXPECT_GT(Find(at, u8"确定").score, kReadable);
  PressOn(at, XK_Return);
  EXPECT_EQ(box.Wait(kLimitMs), IDOK);
}

// Without zenity the box is SDL's (which cannot draw Chinese but draws its buttons): it answers as pressed.
// The box must show: a Yes/No box that showed nothing would answer No.
TEST_F(MessageBoxScreenTest, WithoutZenitySdlsBoxShowsAndAnswers) {
  ChildProcess box;
  ASSERT_TRUE(Show(&box, MB_YESNO, kLoadFailure, {"PATH=" + folder_->Path()}));
  const WindowGeometry at = WaitForBox();
  ASSERT_GT(at.width, 0) << "SDL's box shows: " << Output();
  PressOn(at, XK_Return);
  EXPECT_EQ(box.Wait(kLimitMs), IDYES) << Output();
  EXPECT_EQ(Count(Output(), "zenity does not show the dialogs: it was not found on PATH"), 1u) << Output();
}

// A zenity that cannot show the box (it exits 1 and says why, as zenity does without a display it can
// open) gives no answer: SDL's box shows it, and the reason is said once.
TEST_F(MessageBoxScreenTest, AZenityThatCannotShowTheBoxGivesWayToSdlsBox) {
  const std::string folder = folder_->Path() + "/failing";
  ::mkdir(folder.c_str(), 0700);
  std::ofstream(folder + "/zenity")
      << "#!/bin/sh\necho \"(zenity:$$): Gtk-WARNING **: 10:00:00.000: cannot open display: $DISPLAY\" >&2\nexit 1\n";
  ::chmod((folder + "/zenity").c_str(), 0755);
  ChildProcess box;
  ASSERT_TRUE(Show(&box, MB_YESNO, kLoadFailure, {"PATH=" + folder + ":/usr/bin:/bin"}));
  const WindowGeometry at = WaitForBox();
  ASSERT_GT(at.width, 0) << Output();
  PressOn(at, XK_Return);
  EXPECT_EQ(box.Wait(kLimitMs), IDYES) << Output();
  EXPECT_EQ(Count(Output(), "zenity does not show the dialogs"), 1u) << Output();
  EXPECT_EQ(Count(Output(), "cannot open display"), 1u) << Output();
}

// Where no box can be shown (a display that does not exist), the text goes to standard error with the
// reasons, and the box declines.
TEST_F(MessageBoxScreenTest, WhereNoBoxCanBeShownTheTextIsWrittenOutAndTheBoxDeclines) {
  ChildProcess box;
  ChildProcess::Options options = BoxOptions();
  options.environment[0] = "DISPLAY=:65000";
  ASSERT_TRUE(box.Start({FromProgramFolder(MESSAGE_BOX_PEER_PATH), std::to_string(MB_YESNO), kCaption, kLoadFailure},
                        options));
  EXPECT_EQ(box.Wait(kLimitMs), IDNO);
  EXPECT_EQ(Count(Output(), std::string("[") + kCaption + "] " + kLoadFailure), 1u) << Output();
  EXPECT_EQ(Count(Output(), "zenity does not show the dialogs"), 1u) << Output();
  EXPECT_EQ(Count(Output(), "SDL's message box cannot be shown either"), 1u) << Output();
}

// The two programs that draw a box: zenity, and SDL's box program where zenity is not on PATH.
struct BoxWay {
  const char* name;
  bool zenity;
};

class MessageBoxWayTest : public MessageBoxScreenTest, public ::testing::WithParamInterface<BoxWay> {
 protected:
  bool ShowQuestion(ChildProcess* box) {
    if (GetParam().zenity) return Show(box, MB_YESNO, kLoadFailure);
    return Show(box, MB_YESNO, kLoadFailure, {"PATH=" + folder_->Path()});
  }
};

// The box program killed by a signal (the terminal's Ctrl-C reaches the whole process group) had shown
// the box, which is now closed: no other box comes up in its place.
TEST_P(MessageBoxWayTest, ABoxProgramEndedByASignalClosesTheBox) {
  ChildProcess box;
  ASSERT_TRUE(ShowQuestion(&box));
  ASSERT_GT(WaitForBox().width, 0) << Output();
  const std::string children = ReadWholeFile("/proc/" + std::to_string(box.Pid()) + "/task/" +
                                             std::to_string(box.Pid()) + "/children");
  ASSERT_FALSE(children.empty()) << "the box runs as the program's child";
  ::kill(static_cast<pid_t>(std::stol(children)), SIGINT);
  EXPECT_EQ(box.Wait(kLimitMs), IDNO) << Output();
  EXPECT_EQ(Count(Output(), "zenity does not show the dialogs"), GetParam().zenity ? 0u : 1u) << Output();
  EXPECT_EQ(Count(Output(), "SDL's message box cannot be shown"), 0u) << Output();
  EXPECT_TRUE(Within(kLimitMs, [&] { return client_->FindWindowNamed(kCaption).width == 0; }, 50));
}

// A box must not outlive its program: a killed game takes its box along.
TEST_P(MessageBoxWayTest, TheBoxGoesWhenItsProgramIsKilled) {
  ChildProcess box;
  ASSERT_TRUE(ShowQuestion(&box));
  ASSERT_GT(WaitForBox().width, 0) << Output();
  box.Signal(SIGKILL);
  box.Wait(kLimitMs);
  EXPECT_TRUE(Within(kLimitMs, [&] { return client_->FindWindowNamed(kCaption).width == 0; }, 50));
}

INSTANTIATE_TEST_SUITE_P(Ways, MessageBoxWayTest,
                         ::testing::Values(BoxWay{"Zenity", true}, BoxWay{"SdlBoxProgram", false}), RowName());

// The check tells the right glyphs from other ink: another Chinese text on the same box, and the
// Latin garbage that a box drawn with X core fonts shows in place of the Chinese.
TEST_F(MessageBoxScreenTest, TheCheckRefusesOtherTextAndGarbage) {
  ChildProcess box;
  ASSERT_TRUE(Show(&box, MB_OK, kLoadFailure));
  const WindowGeometry at = WaitForBox();
  ASSERT_GT(at.width, 0);
  EXPECT_GT(Find(at, kLoadFailure).score, kReadable);
  EXPECT_LT(Find(at, u8"参数异常,启动失败!").score, 0.6);
  PressOn(at, XK_Escape);
  EXPECT_EQ(box.Wait(kLimitMs), IDOK);

  const GreyImage garbage = RenderText("WJ8 WJ8;2CTX<:0\\ H7Dj", 13);
  GreyImage page{garbage.width + 40, garbage.height + 40, {}};
  page.pixels.assign(static_cast<size_t>(page.width) * page.height, 255);
  for (int y = 0; y < garbage.height; ++y) {
    for (int x = 0; x < garbage.width; ++x) page.pixels[static_cast<size_t>(y + 20) * page.width + x + 20] = garbage.At(x, y);
  }
  EXPECT_LT(FindRuns(page, kLoadFailure, kMinTextSize, kMaxTextSize, Face::kChinese).score, 0.6);
}

// The test setting answers on a desktop too, at once and without a window.
TEST_F(MessageBoxScreenTest, TheAnswerSettingAnswersOnADesktop) {
  ChildProcess box;
  ChildProcess::Options options = BoxOptions({"WINPORT_MESSAGEBOX_ANSWER=yes"});
  ASSERT_TRUE(box.Start({FromProgramFolder(MESSAGE_BOX_PEER_PATH), std::to_string(MB_YESNO), kCaption, kLoadFailure}, options));
  EXPECT_EQ(box.Wait(kLimitMs), IDYES);
  EXPECT_NE(ReadWholeFile(options.outputFile).find(kLoadFailure), std::string::npos);
  EXPECT_EQ(client_->FindWindowNamed(kCaption).width, 0);
}

}  // namespace
