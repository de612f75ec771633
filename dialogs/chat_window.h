#pragma once
// The table chat over the play field: a skinned window in the middle of the screen with the kept chat
// lines in a scrolling list, a one-line input field, a send button and a close button. The window works
// in screen pixels around the screen centre; the room fills the list and sends the typed line.

#include <memory>
#include <string>

#include "dialogs/dialog_frame.h"
#include "kit/engine/engine_sprite.h"
#include "kit/gui/skin_button.h"

class GdiGlyphFont;
class TextInputField;

class ChatWindow final : public DialogFrame {
 public:
  // Lines the list shows at once.
  static constexpr int kVisibleLines = 11;

  explicit ChatWindow(GameRoom* room);
  ~ChatWindow() override;

  // False when a sprite of the list is missing (then nothing is made). Throws what the GUI throws for an
  // image it cannot load, and an int when the input field cannot be made.
  bool Init();
  // Showing fills the list and gives the input field the focus; hiding forgets the scroll and the input.
  void Show(bool show);
  void Update(float dt);
  // The list, its scroll bar and the input line; Enter sends. The scale factors are not used.
  bool Render(float sx, float sy);
  void action(const gcn::ActionEvent& event) override;

  // The list holds the room's chat lines, each followed by a line break. An added line is laid out
  // alone and the next render shows the newest; the oldest goes without the rest being laid out again.
  void ClearLines();
  void AddLine(const std::string& line);
  void DropOldestLine();
  void ClearInput();

  SkinButton* SendButton() const { return sendButton.get(); }
  SkinButton* CloseButton() const { return closeButton.get(); }
  GdiGlyphFont* TextBox() const { return textBox.get(); }
  TextInputField* InputField() const { return inputField.get(); }

  // Screen y of the scroll thumb; 0: not placed, the next render puts the view on the newest lines.
  float thumbY = 0;
  // First visible line of the list.
  int topLine = 0;

 private:
  void Send();
  // The scroll bar while the list holds more lines than it shows.
  void RenderScrollBar(float cx, float cy, int lines);
  // Hides the window; the scroll state and the input text stay.
  void Hide();

  std::unique_ptr<SkinButton> sendButton;
  std::unique_ptr<SkinButton> closeButton;
  std::unique_ptr<GdiGlyphFont> textBox;
  std::unique_ptr<TextInputField> inputField;
  // Owned by the resource manager.
  EngineSprite* background = nullptr;
  EngineSprite* upArrow = nullptr;
  EngineSprite* downArrow = nullptr;
  EngineSprite* thumb = nullptr;
};
