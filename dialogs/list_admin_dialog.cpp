/*
 * Runs the game master's black/white list and penguin settings dialog, built from plain Guichan
 * widgets. Init makes the window, four radio buttons in one group, three labelled fields, and OK
 * and Cancel. OK calls Submit and Cancel only hides; both then hide the window and the cursor.
 * Submit sends either a penguin setting or a list command for the typed game id, parsing the text
 * the way the 32-bit run time does.
 */
#include "dialogs/list_admin_dialog.h"

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/room/game_room.h"

namespace {

// All four radios share this group, so selecting one clears the rest.
const char kGroup[] = "1";
// The list operation codes sent to the room.
constexpr uint8_t kBlackList = 0, kWhiteList = 1, kRemove = 2;

// Base 10 as the 32-bit run time's strtoul and strtol read it: leading blanks and a sign, then digits up to
// the first character that is not one; no digits give 0. strtoul negates a negative value in 32 bits and
// gives 0xFFFFFFFF beyond them; strtol stops at the signed 32-bit limits. The value is sent as typed.
uint32_t ParseUnsigned(const std::string& text) {
  size_t at = text.find_first_not_of(" \t\n\v\f\r");
  if (at == std::string::npos) return 0;
  const bool negative = text[at] == '-';
  if (text[at] == '-' || text[at] == '+') ++at;
  // Text without digits after the sign gives 0. For example, "abc" or "-" both give 0.
  if (at >= text.size() || text[at] < '0' || text[at] > '9') return 0;
  const unsigned long long magnitude = std::strtoull(text.c_str() + at, nullptr, 10);
  // Values past 32 bits saturate. For example, "5000000000" gives 0xFFFFFFFF.
  if (magnitude > UINT32_MAX) return UINT32_MAX;
  const auto value = static_cast<uint32_t>(magnitude);
  // A negative value wraps in 32 bits. For example, " -5" gives 0xFFFFFFFB.
  return negative ? 0u - value : value;
}
uint32_t ParseSigned(const std::string& text) {
  long long value = std::strtoll(text.c_str(), nullptr, 10);
  // Clamping to the int32 range turns "3000000000" into 0x7FFFFFFF. "-1" passes through and is
  // returned as 0xFFFFFFFF.
  if (value > INT32_MAX) value = INT32_MAX;
  if (value < INT32_MIN) value = INT32_MIN;
  return static_cast<uint32_t>(static_cast<int32_t>(value));
}

// Adds the widget to the window at (x, y) and hands ownership back to the caller's member.
template <class W>
std::unique_ptr<W> Place(gcn::Window* window, std::unique_ptr<W> widget, int x, int y) {
  widget->setPosition(x, y);
  window->add(widget.get());
  return widget;
}

}  // namespace

ListAdminDialog::ListAdminDialog(GameRoom* owner) : DialogFrame(owner) {}

ListAdminDialog::~ListAdminDialog() = default;

bool ListAdminDialog::Init() {
  if (window) return true;  // a second loading keeps the first one's window
  if (!GuiReady()) return false;
  window = std::make_unique<gcn::Window>("黑名单白名单设置");
  window->setSize(400, 300);
  Centre();
  // Each radio is sized to its caption.
  auto radio = [this](const char* caption, bool selected, int x, int y) {
    auto button = std::make_unique<gcn::RadioButton>(caption, kGroup, selected);
    button->adjustSize();
    return Place(window.get(), std::move(button), x, y);
  };
  blackRadio = radio("黑名单", true, 50, 20);
  whiteRadio = radio("白名单", false, 150, 20);
  removeRadio = radio("从黑白名单删除", false, 250, 20);
  penguinRadio = radio("企鹅设置", false, 50, 40);
  auto label = [this](const char* caption, int w, int x, int y) {
    auto text = std::make_unique<gcn::Label>(caption);
    text->setSize(w, 20);
    return Place(window.get(), std::move(text), x, y);
  };
  auto field = [this](int w, int x, int y) {
    auto text = std::make_unique<gcn::TextField>();
    text->setSize(w, 22);
    return Place(window.get(), std::move(text), x, y);
  };
  gameIdLabel = label("在下面的输入框中输入GameID：", 250, 50, 60);
  gameIdField = field(200, 50, 100);
  probabilityLabel = label("企鹅的捕获概率(0-1W)：", 250, 50, 135);
  probabilityField = field(80, 180, 135);
  countLabel = label("企鹅的捕获数量：", 220, 50, 155);
  countField = field(80, 180, 155);
  auto button = [this](const char* caption, int x) {
    auto b = std::make_unique<gcn::Button>(caption);
    b->setSize(50, 20);
    b->addActionListener(this);
    return Place(window.get(), std::move(b), x, 200);
  };
  okButton = button("确定", 100);
  cancelButton = button("取消", 200);
  AddHiddenToTop();
  return true;
}

void ListAdminDialog::Show(bool show) { ShowWindow(show); }

bool ListAdminDialog::HasTextFocus() const {
  // Before Init the window does not exist, so IsVisible is false and the fields are not touched.
  if (!IsVisible()) return false;
  return gameIdField->isFocused() || probabilityField->isFocused() || countField->isFocused();
}

void ListAdminDialog::action(const gcn::ActionEvent& event) {
  const gcn::Widget* source = event.getSource();
  if (source == okButton.get()) {
    Submit();
  } else if (source != cancelButton.get()) {
    return;
  }
  // Unlike Close, the window is hidden before the cursor.
  window->setVisible(false);
  engine->System_SetState(HGE_HIDEMOUSE, true);
}

void ListAdminDialog::Submit() {
  const std::string& gameId = gameIdField->getText();
  if (penguinRadio->isSelected()) {
    const std::string& count = countField->getText();
    const std::string& probability = probabilityField->getText();
    // The penguin setting needs all three fields filled in. If any is empty nothing is sent, but
    // the window still hides.
    if (gameId.empty() || count.empty() || probability.empty()) return;
    // The count is passed before the probability.
    room->SendPenguinSetting(ParseUnsigned(gameId), ParseSigned(count), ParseSigned(probability));
    return;
  }
  // Black is the fallback when neither white nor remove is selected.
  const uint8_t op = whiteRadio->isSelected() ? kWhiteList : removeRadio->isSelected() ? kRemove : kBlackList;
  // An empty game id sends nothing.
  if (!gameId.empty()) room->SendListAdminCommand(ParseUnsigned(gameId), op);
}
