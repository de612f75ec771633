/*
 * Runs the table chat window, whose list and input line are drawn by the engine each frame rather
 * than being GUI widgets. Init fetches four sprites, builds the skinned window with Send and Close
 * buttons, then makes the glyph list and the input field. Render draws the background, the list, a
 * scroll bar once the list holds more than kVisibleLines lines, and the input line, and sends the
 * text on Enter. thumbY and topLine are shared by Render, RenderScrollBar, Show and AddLine.
 * Setting thumbY to 0 makes the next render jump to the newest lines.
 */
#include "dialogs/chat_window.h"

#include <string>

#include "game/room/game_room.h"
#include "kit/engine/engine_rect.h"
#include "kit/resources/resource_manager.h"
#include "kit/text/gdi_glyph_font.h"
#include "kit/text/text_input_field.h"
#include "platform/engine/reefcore_keys.h"

namespace {

const char kBackground[] = "Raviv\\images\\gui\\ChartBgAlp.packet";
const char kSendImage[] = "Raviv\\images\\gui\\btSend.packet";
const char kCloseImage[] = "Raviv\\images\\gui\\btClose.packet";

constexpr int kBoxWidth = 323, kBoxHeight = 175;
// Colours are ARGB with full alpha.
constexpr DWORD kListColour = 0xFF000000;
constexpr DWORD kInputColour = 0xFF3A3A2C;
constexpr int kInputWidth = 220;

// Offsets from the screen centre, in screen pixels.
constexpr float kBarX = 163;
// The down arrow uses the same sprite as the up arrow and is drawn turned by kDownArrowTurn
// radians.
constexpr float kUpArrowY = -90, kDownArrowY = 78, kThumbBottomY = 55;
constexpr float kDownArrowTurn = 3.1f;
// The thumb follows the mouse only while the mouse is inside this track.
constexpr float kTrackLeft = 160, kTrackRight = 180, kTrackTop = -68, kTrackBottom = 58;
constexpr float kScrollBase = 50;
// Lines scrolled back are (cy + 50 - mouse y) * 0.2. A click at cy + 10 scrolls 8 lines back from
// the newest.
constexpr float kLinesPerPixel = 0.2f;  // one line per 5 pixels
constexpr float kListX = -165, kListY = -95;
constexpr float kInputX = -143, kInputY = 98;

}  // namespace

ChatWindow::ChatWindow(GameRoom* owner) : DialogFrame(owner) {}

ChatWindow::~ChatWindow() = default;

bool ChatWindow::Init() {
  if (window) return true;  // a second loading keeps the first one's window
  ResourceManager* rm = room->GetResourceManager();
  if (!rm || !GuiReady()) return false;
  // Returning false here, before any window exists, lets a later Init try again.
  if (!(background = rm->GetSprite("ChartBg")) || !(upArrow = rm->GetSprite("ScorllBt")) ||
      !(downArrow = rm->GetSprite("ScorllBt")) || !(thumb = rm->GetSprite("ScorllBar")))
    return false;
  MakeSkinWindow(kBackground, false);
  sendButton = MakeButton(kSendImage, 285, 245);
  closeButton = MakeButton(kCloseImage, 360, 5);
  AddHiddenToTop();
  textBox = std::make_unique<GdiGlyphFont>("宋体", 16, false, false, true, true, kBoxWidth, kBoxHeight);
  textBox->SetColor(kListColour);
  inputField = std::make_unique<TextInputField>(kInputWidth, kInputColour, "宋体", 14, true, false, true);
  return true;
}

void ChatWindow::Show(bool show) {
  ShowWindow(show);
  if (show) {
    room->RefreshChatWindow();
    if (inputField) inputField->SetFocus();
    return;
  }
  // Hiding forgets the scroll, so the next overflowing render starts at the newest lines.
  thumbY = 0;
  topLine = 0;
  if (textBox) textBox->firstLine = 0;
  if (inputField) {
    inputField->DropFocus();
    inputField->Clear();
  }
}

// Close hides the cursor before hiding the window. The scroll and the typed text are kept, unlike
// Show(false).
void ChatWindow::Hide() {
  Close();
  if (inputField) inputField->DropFocus();
}

void ChatWindow::Update(float dt) {
  if (inputField) inputField->Update(dt);
}

bool ChatWindow::Render(float, float) {
  if (!textBox || !inputField) return false;
  const float cx = engine->System_GetState(HGE_SCREENWIDTH) * 0.5f;
  const float cy = engine->System_GetState(HGE_SCREENHEIGHT) * 0.5f;
  background->RenderEx(cx, cy, 0, 1.0f, 1.0f);
  const int lines = textBox->lineCount;
  // A list that fits the view needs no scroll bar, and its scroll state is reset.
  if (lines <= kVisibleLines) {
    thumbY = 0;
    topLine = 0;
    textBox->firstLine = 0;
  } else {
    RenderScrollBar(cx, cy, lines);
    textBox->firstLine = topLine;
  }
  textBox->Render(cx + kListX, cy + kListY);
  inputField->Render(cx + kInputX, cy + kInputY);
  // Enter is read from the key state on every frame the window shows.
  if (IsVisible() && engine->Input_GetKeyState(HGEK_ENTER)) Send();
  return false;
}

void ChatWindow::RenderScrollBar(float cx, float cy, int lines) {
  upArrow->RenderEx(cx + kBarX, cy + kUpArrowY, 0, 1.0f, 1.0f);
  downArrow->RenderEx(cx + kBarX, cy + kDownArrowY, kDownArrowTurn, 1.0f, 1.0f);
  const int newest = lines - kVisibleLines;
  // An unplaced thumb puts the view on the newest lines and the thumb at the bottom of the track.
  if (thumbY == 0) {
    topLine = newest;
    thumbY = cy + kThumbBottomY;
  }
  thumb->RenderEx(cx + kBarX, thumbY, 0, 1.0f, 1.0f);
  // While the left button is held, the view snaps to the newest lines. A press outside the track
  // leaves it there, and the thumb does not move.
  if (!engine->Input_GetKeyState(HGEK_LBUTTON)) return;
  topLine = newest;
  float mx = 0, my = 0;
  engine->Input_GetMousePos(&mx, &my);
  const EngineRect track(cx + kTrackLeft, cy + kTrackTop, cx + kTrackRight, cy + kTrackBottom);
  if (!track.TestPoint(mx, my)) return;
  thumbY = my;
  int up = static_cast<int>((cy + kScrollBase - my) * kLinesPerPixel);
  // Capping at newest keeps topLine from going below 0. For example, a press at cy - 30 gives 16
  // lines back, capped to newest.
  if (up > newest) up = newest;
  topLine = newest - up < 0 ? 0 : newest - up;
}

void ChatWindow::action(const gcn::ActionEvent& event) {
  const gcn::Widget* source = event.getSource();
  if (source == sendButton.get()) {
    Send();
  } else if (source == closeButton.get()) {
    Hide();
  }
}

void ChatWindow::Send() {
  const std::string text = inputField->GetText();
  // Empty input is not sent; after a send the input keeps the focus for the next line.
  if (text.empty()) return;
  room->SendChatMessage(text);
  inputField->SetFocus();
}

void ChatWindow::ClearLines() {
  if (textBox) textBox->SetText("");
}

void ChatWindow::AddLine(const std::string& line) {
  if (!textBox) return;
  // Each line gets its own line break, so lines never run together.
  textBox->AppendText((line + "\n").c_str());
  // A new line moves the view back to the newest lines on the next render.
  thumbY = 0;
}

void ChatWindow::DropOldestLine() {
  if (textBox) textBox->DropFirstPiece();
}

void ChatWindow::ClearInput() {
  if (inputField) inputField->Clear();
}
