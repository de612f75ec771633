// The chat window over the recording engine: its frame (built hidden in the top container, shown with
// the system cursor and the input focus), its close paths, the F12 key and the scroll arithmetic.

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "dialogs/chat_window.h"
#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_input_field.h"
#include "tests/dialogs/dialog_fixture.h"
#include "tests/support/case_name.h"

namespace {

// SetUp builds the room's chat window under the GUI lock. The helpers fill the list, render with a
// given mouse state, and count or list the quads of one render.
class ChatWindowTest : public DialogFixture {
 protected:
  void SetUp() override {
    DialogFixture::SetUp();
    chat = room->GetChatWindow();
    ASSERT_NE(chat, nullptr);
    auto lock = GuiRoot::Lock();
    ASSERT_TRUE(chat->Init());
  }

  // A list of n lines, shown.
  void ShowLines(int n) {
    chat->Show(true);
    for (int i = 0; i < n; ++i) chat->AddLine("line " + std::to_string(i));
    // An ASSERT in this void helper only returns from the helper, so the calling test goes on
    // after a failure.
    ASSERT_EQ(chat->TextBox()->lineCount, n);
  }
  // The mouse button and position are set before Render, because the window reads them while
  // rendering. The default (0, 0) is the screen's top-left corner, outside the list.
  void RenderWithMouse(bool held, float x = 0, float y = 0) {
    fake.HoldKey(VK_LBUTTON, held);
    fake.SetMousePos(x, y);
    chat->Render(1, 1);
  }
  // Quads drawn right of the list, where only the scroll bar lies.
  size_t ScrollBarQuads() {
    size_t count = 0;
    // Each quad adds 0 or 1: it counts when its first corner is at kCx + 160 or further right.
    for (const hgeQuad& q : fake.Quads()) count += q.v[0].x >= kCx + 160;
    return count;
  }

  // Each quad the next render draws: its top-left corner and its texture.
  std::vector<std::tuple<float, float, HTEXTURE>> Drawn() {
    // Clearing first keeps only this render's quads.
    fake.ClearDrawing();
    chat->Render(1, 1);
    std::vector<std::tuple<float, float, HTEXTURE>> drawn;
    for (const hgeQuad& q : fake.Quads()) drawn.emplace_back(q.v[0].x, q.v[0].y, q.tex);
    return drawn;
  }

  void Type(const char* text) {
    // The cast keeps bytes above 0x7F in the range 128 to 255, so they are not sign-extended into
    // negative character codes.
    for (const char* c = text; *c; ++c) SendMessageA(TestEngineWindow(), WM_CHAR, static_cast<uint8_t>(*c), 0);
  }

  ChatWindow* chat = nullptr;
};

TEST_F(ChatWindowTest, InitBuildsAHiddenCentredWindowInTheTopContainer) {
  EXPECT_FALSE(chat->IsVisible());
  ASSERT_NE(chat->SendButton(), nullptr);
  const gcn::Widget* window = chat->SendButton()->getParent();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->getParent(), GuiRoot::Instance()->GetTop());
  EXPECT_EQ(window->getWidth(), 400);
  // The window is centred on the 1366 x 768 screen: x = (1366 - 400) / 2 = 483 and y = (768 - 300)
  // / 2 = 234.
  EXPECT_EQ(window->getX(), (1366 - 400) / 2);
  EXPECT_EQ(window->getY(), (768 - 300) / 2);
  EXPECT_EQ(chat->SendButton()->getX(), 285);
  EXPECT_EQ(chat->SendButton()->getWidth(), 60);
  EXPECT_EQ(chat->CloseButton()->getY(), 5);
}

TEST_F(ChatWindowTest, AMissingSpriteFailsBeforeAnythingIsMade) {
  room.reset();
  // The content is replaced with a script that defines only the ChartBg sprite. Init then has to
  // fail while SendButton is still null, so no widget has been made.
  fake.AddFile("Raviv\\content.packet", std::string("Sprite \"ChartBg\" { texture = \"x\" rect = 0, 0, 8, 8 }\n"));
  auto channel = std::make_unique<RecordingHall>();
  room = std::make_unique<DialogRoom>(std::move(channel));
  room->LoadResources();
  auto lock = GuiRoot::Lock();
  EXPECT_FALSE(room->GetChatWindow()->Init());
  EXPECT_EQ(room->GetChatWindow()->SendButton(), nullptr);
}

TEST_F(ChatWindowTest, ShowingGivesTheCursorAndTheFocusHidingTakesThemAndTheInput) {
  chat->Show(true);
  EXPECT_TRUE(chat->IsVisible());
  EXPECT_EQ(HideMouse(), 0);
  EXPECT_TRUE(TextInputField::HasFocusedField());

  ShowLines(30);
  chat->Render(1, 1);
  // Eleven lines fit in the list, so the newest view of 30 lines starts at 30 - 11 = 19.
  EXPECT_EQ(chat->topLine, 19);
  chat->Show(false);
  EXPECT_FALSE(chat->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
  EXPECT_FALSE(TextInputField::HasFocusedField()) << "S, Q, space and the arrows are game keys again";
  // Hiding resets the thumb, the view and the list's first line to 0.
  EXPECT_EQ(chat->thumbY, 0);
  EXPECT_EQ(chat->topLine, 0);
  EXPECT_EQ(chat->TextBox()->firstLine, 0);
}

// Unlike Show(false), the close button leaves the view at 19, the thumb where it was and the typed
// text in place.
TEST_F(ChatWindowTest, TheCloseButtonKeepsTheScrollAndTheInputButDropsTheFocus) {
  ShowLines(30);
  chat->Render(1, 1);
  SendMessageA(TestEngineWindow(), WM_CHAR, 'h', 0);
  SendMessageA(TestEngineWindow(), WM_CHAR, 'i', 0);
  ASSERT_STREQ(chat->InputField()->GetText(), "hi");
  chat->action(Click(chat->CloseButton()));
  EXPECT_FALSE(chat->IsVisible());
  EXPECT_EQ(HideMouse(), 1);
  EXPECT_FALSE(TextInputField::HasFocusedField());
  EXPECT_STREQ(chat->InputField()->GetText(), "hi");
  EXPECT_EQ(chat->topLine, 19);
  EXPECT_NE(chat->thumbY, 0);
}

TEST_F(ChatWindowTest, ElevenLinesOrFewerShowNoScrollBarAndStartAtTheFirst) {
  ShowLines(11);
  fake.ClearDrawing();
  chat->Render(1, 1);
  EXPECT_EQ(ScrollBarQuads(), 0u);
  EXPECT_EQ(chat->topLine, 0);
  EXPECT_EQ(chat->thumbY, 0);
}

TEST_F(ChatWindowTest, TheTwelfthLinePutsTheThumbAtTheBottomAndTheViewOnTheNewest) {
  ShowLines(12);
  fake.ClearDrawing();
  chat->Render(1, 1);
  EXPECT_EQ(ScrollBarQuads(), 3u) << "two arrows and the thumb";
  // With 12 lines the view starts at 12 - 11 = 1, and the thumb sits at the track's bottom end,
  // kCy + 55.
  EXPECT_EQ(chat->thumbY, kCy + 55);
  EXPECT_EQ(chat->topLine, 1);
  EXPECT_EQ(chat->TextBox()->firstLine, 1);
}

struct Drag {
  int lines;
  bool inTrack;
  float mouseY;  // from the screen centre
  int topLine;
};

class ChatScrollTest : public ChatWindowTest, public ::testing::WithParamInterface<Drag> {};

TEST_P(ChatScrollTest, HoldingTheLeftButtonScrollsOneLinePerFivePixels) {
  const Drag d = GetParam();
  ShowLines(d.lines);
  chat->Render(1, 1);
  // x = kCx + 170 falls in the scroll track. x = kCx falls on the list, outside the track.
  RenderWithMouse(true, d.inTrack ? kCx + 170 : kCx, kCy + d.mouseY);
  EXPECT_EQ(chat->topLine, d.topLine);
  EXPECT_EQ(chat->TextBox()->firstLine, d.topLine);
  EXPECT_EQ(chat->thumbY, d.inTrack ? kCy + d.mouseY : kCy + 55);
}

INSTANTIATE_TEST_SUITE_P(Track, ChatScrollTest,
                         ::testing::Values(Drag{100, true, -68, 66},     // k = 23
                                           Drag{100, true, 55, 90},      // k = -1: from line n - 10
                                           Drag{100, true, 57.9f, 90},   // just above the track's end
                                           Drag{100, true, 50, 89},      // k = 0
                                           Drag{100, true, 45, 88},      // k = 1
                                           Drag{15, true, -68, 0},       // k capped at n - 11
                                           Drag{100, false, -68, 89}),   // outside: the newest lines
                         [](const ::testing::TestParamInfo<Drag>& d) {
                           // The line count, the side and the mouse y together differ for every
                           // case, so every case name differs.
                           return CaseNameOf(d.param.lines, "lines", d.param.inTrack ? "in the track" : "outside",
                                             "at", d.param.mouseY);
                         });

TEST_F(ChatWindowTest, PressingOutsideTheTrackAfterScrollingReturnsToTheNewestLines) {
  ShowLines(100);
  chat->Render(1, 1);
  RenderWithMouse(true, kCx + 170, kCy - 68);
  ASSERT_EQ(chat->topLine, 66);
  RenderWithMouse(false);
  EXPECT_EQ(chat->topLine, 66) << "released: the view stays";
  // This press is outside the track, so it jumps the view to 100 - 11 = 89 without moving the
  // thumb.
  RenderWithMouse(true, kCx - 300, kCy);
  EXPECT_EQ(chat->topLine, 89);
  EXPECT_EQ(chat->thumbY, kCy - 68) << "the thumb stays where it was";
}

TEST_F(ChatWindowTest, NewLinesWhileScrolledUpJumpBackToTheNewest) {
  ShowLines(100);
  chat->Render(1, 1);
  RenderWithMouse(true, kCx + 170, kCy - 68);
  RenderWithMouse(false);
  ASSERT_EQ(chat->topLine, 66);
  chat->AddLine("x");
  chat->Render(1, 1);
  // The new line makes 101 lines, so the newest view starts at 101 - 11 = 90 and the thumb returns
  // to the bottom.
  EXPECT_EQ(chat->topLine, 90);
  EXPECT_EQ(chat->thumbY, kCy + 55);
}

TEST_F(ChatWindowTest, EnterHeldSendsTheTypedLineOnce) {
  chat->Show(true);
  Type("hi");
  fake.HoldKey(VK_RETURN, true);
  // Enter is held through both renders. The first render sends "hi" and empties the input, so the
  // second has nothing to send.
  chat->Render(1, 1);
  chat->Render(1, 1);
  ASSERT_EQ(hall->sent.size(), 1u) << "the input is empty after the first";
  EXPECT_EQ(hall->sent[0].sub, gamecmd::kSubChat);
  EXPECT_STREQ(RecordOf<gamecmd::ChatMessage>(hall->sent[0]).Text, "hi");
  EXPECT_TRUE(TextInputField::HasFocusedField());
}

TEST_F(ChatWindowTest, ALineThatCannotBeSentStaysInTheInput) {
  // With chair 6 the line counts as having no chair: it is neither sent nor cleared.
  hall->user.Chair = 6;
  chat->Show(true);
  Type("hi");
  fake.HoldKey(VK_RETURN, true);
  chat->Render(1, 1);
  chat->Render(1, 1);
  EXPECT_TRUE(hall->sent.empty());
  EXPECT_STREQ(chat->InputField()->GetText(), "hi");
}

TEST_F(ChatWindowTest, F12TogglesTheWindowForAUserWithARecord) {
  fake.PressKey(VK_F12);
  // Only a frame in which F12 is newly pressed toggles the window. After NextInputFrame the key
  // counts as held, not pressed.
  room->Frame(0.03f);
  EXPECT_TRUE(chat->IsVisible());
  fake.NextInputFrame();
  room->Frame(0.03f);
  EXPECT_TRUE(chat->IsVisible()) << "only the press toggles";
  fake.PressKey(VK_F12);
  room->Frame(0.03f);
  EXPECT_FALSE(chat->IsVisible());
  EXPECT_FALSE(TextInputField::HasFocusedField());

  // Without a user record the press leaves the window closed.
  hall->hasUser = false;
  fake.NextInputFrame();
  fake.PressKey(VK_F12);
  room->Frame(0.03f);
  EXPECT_FALSE(chat->IsVisible());
}

// The room's chat lines reach the list when the window opens and whenever a line comes while it is open.
TEST_F(ChatWindowTest, TheRoomsLinesFillTheListWhenShownAndWhenTheyCome) {
  // Lines added while the window is hidden stay in the room only. Showing the window copies the
  // two non-empty lines into the list.
  room->AddChatLine("a:1");
  room->AddChatLine("");
  room->AddChatLine("b:2");
  EXPECT_EQ(chat->TextBox()->lineCount, 0) << "hidden: the list is not touched";
  chat->Show(true);
  EXPECT_EQ(chat->TextBox()->lineCount, 2) << "an empty line is left out";
  room->AddChatLine("");
  EXPECT_EQ(chat->TextBox()->lineCount, 2) << "an empty line is left out";
  // A thumb moved away from 0 shows that an arriving line resets it, so the next render jumps back
  // to the newest lines.
  chat->thumbY = 5;
  std::strcpy(hall->user.NickName, "Me");
  room->SendChatMessage("3");
  EXPECT_EQ(chat->TextBox()->lineCount, 3);
  EXPECT_EQ(chat->thumbY, 0) << "the next render shows the newest lines";
}

// Lines that come while the window is open go into the list one at a time, and at the cap the oldest
// leaves it: the list shows what setting the room's lines as one text (empty ones left out) shows, at the
// newest lines and scrolled up, with wrapped lines, line breaks inside a line and empty lines among them.
TEST_F(ChatWindowTest, LinesAddedWhileOpenShowWhatAFullRefillShows) {
  // The empty line and kMaxChatLines - 3 old lines make kMaxChatLines - 2 entries. Six more lines
  // bring it to kMaxChatLines + 4, so the four oldest leave ("", old 0, old 1, old 2) and "old 3"
  // comes first.
  room->AddChatLine("");
  for (size_t i = 0; i + 3 < GameRoom::kMaxChatLines; ++i) room->AddChatLine(("old " + std::to_string(i)).c_str());
  chat->Show(true);
  const std::string wrapped(300, 'w');
  for (const std::string& line : {wrapped, std::string("a\r\nb"), std::string(), std::string("资源加载"),
                                  wrapped + "\n", std::string("last")}) {
    room->AddChatLine(line.c_str());
  }
  ASSERT_EQ(room->chatLines.size(), GameRoom::kMaxChatLines);
  ASSERT_EQ(room->chatLines.front(), "old 3");
  const int lines = chat->TextBox()->lineCount;
  const auto newest = Drawn();
  RenderWithMouse(true, kCx + 170, kCy - 68);
  const int scrolledTop = chat->topLine;
  const auto scrolled = Drawn();

  std::string joined;
  for (const std::string& line : room->chatLines) {
    if (!line.empty()) joined += line + "\n";
  }
  // The reference is the same list rebuilt from scratch in one SetText call, with empty lines left
  // out as the window leaves them out.
  chat->TextBox()->SetText(joined.c_str());
  chat->thumbY = 0;
  // The thumb goes back to 0 and the button is released, so the next Drawn render shows the newest
  // lines without scrolling.
  fake.HoldKey(VK_LBUTTON, false);
  EXPECT_EQ(chat->TextBox()->lineCount, lines);
  EXPECT_EQ(Drawn(), newest);
  RenderWithMouse(true, kCx + 170, kCy - 68);
  EXPECT_EQ(chat->topLine, scrolledTop);
  EXPECT_EQ(Drawn(), scrolled);
}

TEST_F(ChatWindowTest, TheSendButtonSendsTheTypedLineAndEmptiesTheInput) {
  std::strcpy(hall->user.NickName, "Me");
  chat->Show(true);
  SendMessageA(TestEngineWindow(), WM_CHAR, 'h', 0);
  SendMessageA(TestEngineWindow(), WM_CHAR, 'i', 0);
  chat->action(Click(chat->SendButton()));
  ASSERT_EQ(hall->sent.size(), 1u);
  EXPECT_EQ(hall->sent[0].sub, gamecmd::kSubChat);
  EXPECT_STREQ(chat->InputField()->GetText(), "");
  // A sent line is also kept in the room, prefixed with the user's nickname and a colon, and it
  // reaches the open list.
  EXPECT_EQ(room->chatLines.back(), "Me:hi");
  EXPECT_EQ(chat->TextBox()->lineCount, 1);
  EXPECT_TRUE(TextInputField::HasFocusedField());

  // Without a chair the line is neither sent nor kept, and stays in the field.
  hall->user.Chair = 6;
  // The field was emptied by the send, so it now holds only "x".
  SendMessageA(TestEngineWindow(), WM_CHAR, 'x', 0);
  chat->action(Click(chat->SendButton()));
  EXPECT_EQ(hall->sent.size(), 1u);
  EXPECT_STREQ(chat->InputField()->GetText(), "x");
}

}  // namespace
