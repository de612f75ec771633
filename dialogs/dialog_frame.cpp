/*
 * Holds what the dialogs share: the engine interface, the room, and the owned window. It makes a
 * skinned window sized to its background and centred on the screen, and adds buttons whose events
 * go to the dialog's own action. The window is added hidden to the GUI top. Showing a window shows
 * the system cursor, and Close hides the cursor again before hiding the window.
 */
#include "dialogs/dialog_frame.h"

#include "kit/gui/gui_root.h"

// Each dialog takes its own engine reference, which the destructor releases.
DialogFrame::DialogFrame(GameRoom* owner) : engine(hgeCreate(HGE_VERSION)), room(owner) {}

DialogFrame::~DialogFrame() {
  // The window is destroyed before the engine reference is released.
  window.reset();
  if (engine) engine->Release();
}

bool DialogFrame::IsVisible() const { return window && window->isVisible(); }

void DialogFrame::ShowWindow(bool show) {
  if (window) window->setVisible(show);
  // The cursor flag is the opposite of show, so the system cursor is visible exactly while the
  // window shows.
  engine->System_SetState(HGE_HIDEMOUSE, !show);
}

void DialogFrame::Close() {
  engine->System_SetState(HGE_HIDEMOUSE, true);
  if (window) window->setVisible(false);
}

void DialogFrame::MakeSkinWindow(const std::string& background, bool movable) {
  auto skin = std::make_unique<SkinWindow>();
  skin->setBackground(background);
  // The window takes its size from the background before being centred, so centring uses its real
  // size.
  skin->resizeToContent();
  skin->setMovable(movable);
  window = std::move(skin);
  Centre();
}

void DialogFrame::Centre() {
  const int screenW = engine->System_GetState(HGE_SCREENWIDTH);
  const int screenH = engine->System_GetState(HGE_SCREENHEIGHT);
  // Integer division keeps the position in whole pixels. An 800-pixel screen and a 321-pixel
  // window give x = 239.
  window->setPosition((screenW - window->getWidth()) / 2, (screenH - window->getHeight()) / 2);
}

std::unique_ptr<SkinButton> DialogFrame::MakeButton(const std::string& file, int x, int y) {
  auto button = std::make_unique<SkinButton>();
  button->setImage(file);
  button->setPosition(x, y);
  // The listener is this dialog, so a subclass's action receives the press.
  button->addActionListener(this);
  window->add(button.get());
  return button;
}

bool DialogFrame::GuiReady() { return GuiRoot::Instance()->GetTop() != nullptr; }

void DialogFrame::AddHiddenToTop() {
  window->setVisible(false);
  GuiRoot::Instance()->GetTop()->add(window.get());
}
