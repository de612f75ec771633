// The text input line over the recording fake engine and a real window of the windowing layer: keys
// and text reach the engine window exactly as the engine hands them over (the engine host posts key
// messages and text input, its pump dispatches them), while the fake engine answers the key state.
// Each editing script ends by typing "|", so the expected text shows where the caret is.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <future>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "kit/text/text_input_field.h"
#include "platform/engine/engine_host.h"
#include "platform/win/text_convert.h"
#include "platform/win/win_engine_host.h"
#include "platform/win/winapi.h"
#include "tests/kit_text/text_test_support.h"
#include "tests/support/case_name.h"

namespace {

constexpr DWORD kTextColour = 0xFF3A3A2C;
constexpr float kX = 100, kY = 50;
constexpr int kFieldWidth = 220;

// What reached the window's own procedure, past the field.
std::vector<UINT>& PassedOn() {
  static std::vector<UINT> messages;
  return messages;
}

LRESULT RecordingProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CHAR || message == WM_IME_CHAR || message == WM_KEYDOWN) PassedOn().push_back(message);
  return DefWindowProcA(hwnd, message, wParam, lParam);
}

// The one engine window of the test program: the first field subclasses it for good.
HWND EngineWindow() {
  static HWND window = [] {
    WNDCLASSA windowClass{};
    windowClass.lpfnWndProc = RecordingProc;
    windowClass.lpszClassName = "FieldTestWindow";
    RegisterClassA(&windowClass);
    return CreateWindowExA(0, "FieldTestWindow", "field test", 0, 0, 0, 400, 100, nullptr, nullptr,
                           nullptr, nullptr);
  }();
  return window;
}

struct KeyName {
  const char* name;
  int vk;
};
const KeyName kKeys[] = {{"BS", VK_BACK},    {"TAB", VK_TAB},   {"ENTER", VK_RETURN}, {"ESC", VK_ESCAPE},
                         {"HOME", VK_HOME},  {"END", VK_END},   {"LEFT", VK_LEFT},    {"RIGHT", VK_RIGHT},
                         {"DEL", VK_DELETE}, {"CTRL", VK_CONTROL}};

class TextInputFieldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine().Reset();
    engine().SetWindow(EngineWindow());
    field_ = MakeField();
    field_->Render(kX, kY);
    field_->SetFocus();
    PassedOn().clear();
    Pump();
  }
  void TearDown() override {
    field_.reset();
    ClearClipboard();
  }

  static FakeEngine& engine() { return FakeEngine::Get(); }
  static std::unique_ptr<TextInputField> MakeField(int width = kFieldWidth) {
    return std::make_unique<TextInputField>(width, kTextColour, "宋体", 14, true, false, true);
  }
  static void ClearClipboard() {
    if (OpenClipboard(nullptr)) {
      EmptyClipboard();
      CloseClipboard();
    }
  }
  static void Pump() { WinEngineHost()->PumpMessages(); }
  static void KeyEdge(int vk, bool down, bool repeat = false) {
    engine().HoldKey(vk, down);
    WinEngineHost()->KeyMessage(EngineWindow(), down, vk, repeat);
    Pump();
  }
  static void Tap(int vk) {
    KeyEdge(vk, true);
    KeyEdge(vk, false);
  }
  static void TypeUtf8(const std::string& utf8) {
    WinEngineHost()->TextInput(EngineWindow(), utf8.c_str());
    Pump();
  }
  static void Post(UINT message, WPARAM code) {
    PostMessageA(EngineWindow(), message, code, 1);
    Pump();
  }

  // A script in UTF-8: text is typed through text input; <KEY> taps a key, <+KEY> holds it, <*KEY> repeats
  // it while held, <-KEY> lets it go; ^L is Ctrl with the letter L; {C:hex} and {I:hex} post one WM_CHAR
  // or WM_IME_CHAR of that code.
  static void Play(const std::string& script) {
    size_t at = 0;
    std::string text;
    auto flush = [&] {
      if (!text.empty()) TypeUtf8(text);
      text.clear();
    };
    while (at < script.size()) {
      const char c = script[at];
      if (c == '^' && at + 1 < script.size()) {
        flush();
        const int letter = script[at + 1];
        KeyEdge(VK_CONTROL, true);
        Tap(letter);
        KeyEdge(VK_CONTROL, false);
        at += 2;
      } else if (c == '<' || c == '{') {
        flush();
        const size_t end = script.find(c == '<' ? '>' : '}', at);
        const std::string token = script.substr(at + 1, end - at - 1);
        at = end + 1;
        if (c == '{') {
          Post(token[0] == 'C' ? WM_CHAR : WM_IME_CHAR, std::stoul(token.substr(2), nullptr, 16));
          continue;
        }
        const char mode = (token[0] == '+' || token[0] == '-' || token[0] == '*') ? token[0] : ' ';
        const std::string name = mode == ' ' ? token : token.substr(1);
        int vk = 0;
        for (const KeyName& key : kKeys) {
          if (name == key.name) vk = key.vk;
        }
        ASSERT_NE(vk, 0) << token;
        if (mode == ' ') Tap(vk);
        if (mode == '+') KeyEdge(vk, true);
        if (mode == '*') KeyEdge(vk, true, true);
        if (mode == '-') KeyEdge(vk, false);
      } else {
        text.push_back(c);
        ++at;
      }
    }
    flush();
  }

  // The text with "|" typed at the caret, in UTF-8.
  std::string TextWithCaret() {
    TypeUtf8("|");
    return winport::Utf8FromAnsi(field_->GetText());
  }

  // The caret quad of the last drawing, if it was drawn.
  static const hgeQuad* FindCaret(const std::vector<hgeQuad>& quads) {
    for (const hgeQuad& q : quads) {
      if (q.tex == 0 && q.v[0].col == kTextColour) return &q;
    }
    return nullptr;
  }

  std::unique_ptr<TextInputField> field_;
};

struct ScriptCase {
  const char* name;
  const char* script;
  const char* expected;
};

class TextInputScriptTest : public TextInputFieldTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(TextInputScriptTest, EditsAsTheKeysAndCharactersSay) {
  Play(GetParam().script);
  EXPECT_EQ(TextWithCaret(), GetParam().expected);
}

const ScriptCase kScripts[] = {
    {"Letters", u8"abc", u8"abc|"},
    {"ChineseFromTextInput", u8"你好世界", u8"你好世界|"},
    {"InsertAfterMovingLeft", u8"你好世界<LEFT><LEFT>，", u8"你好，|世界"},
    {"HomeAndEnd", u8"bc<HOME>a<END>d", u8"abcd|"},
    {"BackspaceAndDelete", u8"abcd<LEFT><LEFT><BS><DEL>", u8"a|d"},
    {"DeleteAtTheEndChangesNothing", u8"ab<DEL>", u8"ab|"},
    {"LeftStopsAtTheStartRightAtTheEnd", u8"<LEFT>a<RIGHT><RIGHT>", u8"a|"},
    {"TabInsertsFourSpaces", u8"a<TAB>b", u8"a    b|"},
    // Enter and Escape arrive as control characters, which a one-line field does not hold.
    {"EnterAndEscapeInsertNothing", u8"a<ENTER><ESC>b", u8"ab|"},
    {"SelectAllThenALetterReplacesTheText", u8"你好^Ax", u8"x|"},
    {"SelectAllThenBackspaceEmpties", u8"abc^A<BS>", u8"|"},
    {"SelectAllThenTabReplacesWithSpaces", u8"abc^A<TAB>", u8"    |"},
    {"CtrlZIsTakenAndDoesNothing", u8"ab^Zc", u8"abc|"},
    // Held Backspace: the first press and each auto-repeat delete; a letter typed meanwhile deletes too.
    {"HeldBackspaceRepeatsAndSwallowsLetters", u8"abcd<+BS><*BS>x<-BS>", u8"a|"},
    {"CopyPastesAnyNumberOfTimes", u8"ab^A^C<END>^V^V", u8"ababab|"},
    {"CutPastesOnce", u8"ab^A^X^V^V", u8"ab|"},
    {"PasteReplacesTheSelection", u8"xy^A^Cabc^A^V", u8"xy|"},
    {"DoubleByteCharacterTypedAsTwoBytes", u8"{C:C4}{C:E3}", u8"你|"},
    // A trail byte may lie in the ASCII range: it still completes its lead byte.
    {"TrailByteBelow0x80CompletesTheLead", u8"{C:81}{C:40}", u8"丂|"},
    {"LeadByteFollowedByADigitIsDropped", u8"{C:C4}1", u8"1|"},
    {"ImeCharacters", u8"{I:C4E3}{I:41}", u8"你A|"},
    {"ImeCodeZeroInsertsNothing", u8"{I:0}a", u8"a|"},
    {"ControlCharacterWithoutCtrlInsertsNothing", u8"a{C:1}{C:0}b", u8"ab|"},
};

INSTANTIATE_TEST_SUITE_P(Scripts, TextInputScriptTest, ::testing::ValuesIn(kScripts), RowName());

TEST_F(TextInputFieldTest, PasteTakesTheFirst1023UnitsOfTheClipboard) {
  std::u16string long_text;
  for (int i = 0; i < 2000; ++i) long_text.push_back(i < 1023 ? u'中' : u'x');
  ASSERT_TRUE(OpenClipboard(nullptr));
  EmptyClipboard();
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (long_text.size() + 1) * sizeof(char16_t));
  std::memcpy(GlobalLock(block), long_text.c_str(), (long_text.size() + 1) * sizeof(char16_t));
  GlobalUnlock(block);
  SetClipboardData(CF_UNICODETEXT, block);
  CloseClipboard();
  Play("^V");
  EXPECT_EQ(winport::Utf16FromAnsi(field_->GetText()), std::u16string(1023, u'中'));
}

TEST_F(TextInputFieldTest, CutKeepsTheTextWhenTheClipboardCannotBeOpened) {
  Play("abc^A");
  // The clipboard is set up on this thread, as the game's engine thread sets it up: SDL keeps per-thread
  // data for the thread that starts its video, which it frees only for threads of its own.
  ASSERT_TRUE(OpenClipboard(nullptr));
  CloseClipboard();
  std::promise<void> holding, done;
  std::thread other([&] {
    ASSERT_TRUE(OpenClipboard(nullptr));
    holding.set_value();
    done.get_future().wait();
    CloseClipboard();
  });
  holding.get_future().wait();
  Play("^X");
  done.set_value();
  other.join();
  EXPECT_STREQ(field_->GetText(), "abc");
  Play("^V");
  EXPECT_STREQ(field_->GetText(), "abc") << "nothing was cut, nothing is pasted";
}

TEST_F(TextInputFieldTest, TheTextHoldsAtMost10239UnitsAndGetTextNeverSplitsACharacter) {
  std::string thousand;
  for (int i = 0; i < 1000; ++i) thousand += u8"汉";
  for (int i = 0; i < 11; ++i) TypeUtf8(thousand);
  const std::u16string text = winport::Utf16FromAnsi(field_->GetText());
  // 10239 units are 20478 bytes; the buffer keeps the whole characters that fit in 10239.
  EXPECT_EQ(text, std::u16string(5119, u'汉'));
  Play("<HOME><DEL>a");
  EXPECT_EQ(winport::Utf16FromAnsi(field_->GetText()).substr(0, 2), u"a汉");
}

TEST_F(TextInputFieldTest, ClearEmptiesTheTextAndPutsTheCaretAtTheStart) {
  Play(u8"你好<LEFT>");
  field_->Clear();
  EXPECT_STREQ(field_->GetText(), "");
  EXPECT_EQ(TextWithCaret(), "|");
}

TEST_F(TextInputFieldTest, OnlyTheFocusedFieldTakesCharactersTheRestPassOn) {
  Play("a<LEFT>");
  EXPECT_TRUE(PassedOn().empty() || PassedOn() == std::vector<UINT>{WM_KEYDOWN}) << "keys pass on";
  PassedOn().clear();

  // A press outside the field takes the focus away.
  engine().SetMousePos(kX + 300, kY);
  engine().PressKey(VK_LBUTTON);
  field_->Update(0);
  engine().ReleaseKey(VK_LBUTTON);
  engine().NextInputFrame();
  Play(u8"b你");
  EXPECT_EQ(PassedOn(), (std::vector<UINT>{WM_CHAR, WM_IME_CHAR}));
  EXPECT_STREQ(field_->GetText(), "a");

  // A press inside gives it back and puts the caret under the mouse.
  engine().SetMousePos(kX + 30, kY + 5);
  engine().PressKey(VK_LBUTTON);
  field_->Update(0);
  engine().ReleaseKey(VK_LBUTTON);
  field_->Update(0);
  engine().NextInputFrame();
  EXPECT_EQ(TextWithCaret(), "a|");
}

TEST_F(TextInputFieldTest, ALaterFieldDoesNotSubclassAgainAndTheFocusFollowsSetFocus) {
  std::unique_ptr<TextInputField> second = MakeField(100);
  Play("a");
  second->SetFocus();
  Play("b");
  EXPECT_STREQ(field_->GetText(), "a");
  EXPECT_STREQ(second->GetText(), "b");
  second.reset();
  Play("c");
  EXPECT_EQ(PassedOn(), std::vector<UINT>{WM_CHAR}) << "the destroyed field's focus is cleared";
}

TEST_F(TextInputFieldTest, ConstructionThrowsWithoutTheEngineWindow) {
  engine().SetWindow(nullptr);
  EXPECT_THROW(MakeField(), int);
}

// Mouse: ASCII glyphs advance 7 pixels at size 14; the clip area starts at kX - 1.
class TextInputMouseTest : public TextInputFieldTest {
 protected:
  void Press(float x) {
    engine().SetMousePos(x, kY + 5);
    engine().PressKey(VK_LBUTTON);
    field_->Update(0);
    engine().NextInputFrame();
  }
  void DragTo(float x, int frames) {
    engine().SetMousePos(x, kY + 5);
    for (int i = 0; i < frames; ++i) {
      field_->Update(0);
      engine().NextInputFrame();
    }
  }
  void ReleaseButton() {
    engine().ReleaseKey(VK_LBUTTON);
    field_->Update(0);
    engine().NextInputFrame();
  }
};

TEST_F(TextInputMouseTest, APressPutsTheCaretBetweenTheNearestCharacters) {
  struct Case {
    float x;
    const char* expected;
  };
  // The press frame also takes one drag step, which selects the next character once the mouse lies
  // past its middle as the selection measures it (one pixel left of the clip area): kX + 16 selects c.
  for (const Case& c : {Case{kX - 0.5f, "|abcd"}, Case{kX + 15, "ab|cd"}, Case{kX + 16, "ab|d"},
                        Case{kX + 20, "abc|d"}, Case{kX + 200, "abcd|"}}) {
    SCOPED_TRACE(c.x);
    field_->Clear();
    Play("abcd");
    Press(c.x);
    ReleaseButton();
    EXPECT_EQ(TextWithCaret(), c.expected);
  }
}

TEST_F(TextInputMouseTest, DraggingSelectsOneCharacterPerFrameAndTypingReplacesTheSelection) {
  Play("abcd");
  Press(kX);
  DragTo(kX + 20, 1);
  engine().ClearDrawing();
  field_->Render(kX, kY);
  bool selectionDrawn = false;
  for (const hgeQuad& q : engine().Quads()) {
    if (q.tex == 0 && q.v[0].col == 0x99BCCEF7) {
      selectionDrawn = true;
      EXPECT_FLOAT_EQ(q.v[0].x, kX - 1);
      EXPECT_FLOAT_EQ(q.v[2].x, kX + 6) << "one character";
    }
  }
  EXPECT_TRUE(selectionDrawn);
  DragTo(kX + 20, 5);
  ReleaseButton();
  EXPECT_EQ(TextWithCaret(), "|d") << "a, b and c were selected";
}

TEST_F(TextInputMouseTest, AWideTextScrollsSoThatTheCaretStaysAtTheRightEdge) {
  Play(u8"一二三四五六七八九十一二三四五六七八九十");  // 20 x 14 = 280 pixels in 220
  field_->Update(0.6f);
  engine().ClearDrawing();
  field_->Render(kX, kY);
  const std::vector<hgeQuad> quads = engine().Quads();
  const hgeQuad* caret = FindCaret(quads);
  ASSERT_NE(caret, nullptr);
  EXPECT_FLOAT_EQ(caret->v[0].x, kX + kFieldWidth - 1);
  float leftmost = 1e9f;
  for (const hgeQuad& q : quads) {
    if (q.tex != 0) leftmost = std::min(leftmost, q.v[0].x);
  }
  EXPECT_LT(leftmost, kX - 50) << "the start of the text left the view";
  const std::vector<FakeEngine::Clipping> clips = engine().Clippings();
  ASSERT_EQ(clips.size(), 2u);
  EXPECT_EQ(clips[0].x, static_cast<int>(kX - 1));
  EXPECT_EQ(clips[0].w, kFieldWidth + 2);
  EXPECT_EQ(clips[1].w, 0) << "clipping reset";

  Play("<HOME>");
  engine().ClearDrawing();
  field_->Render(kX, kY);
  const std::vector<hgeQuad> atStart = engine().Quads();
  caret = FindCaret(atStart);
  ASSERT_NE(caret, nullptr);
  EXPECT_FLOAT_EQ(caret->v[0].x, kX - 1) << "at the start the view is not scrolled";
}

TEST_F(TextInputMouseTest, APressInAScrolledViewCountsFromTheFirstVisibleCharacter) {
  Play(u8"一二三四五六七八九十一二三四五六七八九十");
  field_->Render(kX, kY);  // scrolled by 60 pixels: four characters and a bit
  Press(kX + 1);
  ReleaseButton();
  // The press lands after the fifth character, the first one in view. With the caret there the view is
  // no longer scrolled, and the drag step of the press frame selects back towards the mouse: the fifth.
  EXPECT_EQ(TextWithCaret(), u8"一二三四|六七八九十一二三四五六七八九十");
}

TEST_F(TextInputMouseTest, TheCaretBlinksHalfASecondOffAndHalfASecondOn) {
  struct Step {
    float dt;
    bool shown;
  };
  // Typing shows the caret at once; from there the timer counts 0.5 s on, then 0.5 s off.
  Play("a");
  for (const Step& s : {Step{0.1f, true}, Step{0.3f, true}, Step{0.2f, true} /* 1.1: back to 0 */,
                        Step{0.4f, false}, Step{0.2f, true}, Step{0.35f, true}, Step{0.1f, true},
                        Step{0.3f, false}}) {
    field_->Update(s.dt);
    engine().ClearDrawing();
    field_->Render(kX, kY);
    EXPECT_EQ(FindCaret(engine().Quads()) != nullptr, s.shown);
  }
  Press(kX + 300);  // outside: no focus, no caret
  ReleaseButton();
  field_->Update(0.6f);
  engine().ClearDrawing();
  field_->Render(kX, kY);
  EXPECT_EQ(FindCaret(engine().Quads()), nullptr);
}

}  // namespace
