/*
 * Keeps one lazily made GuiRoot guarded by a function-local recursive mutex. Init wires the
 * engine-backed graphics, input and image loader into a Guichan gui, with a transparent, frameless
 * top container and a system font. Logic and Draw run the gui under the lock. The destructor
 * unhooks the global font and the loader before deleting them.
 */
#include "kit/gui/gui_root.h"

#include <guichan/image.hpp>
#include <guichan/widget.hpp>

#include <string>

#include "kit/gui/gui_text_font.h"
#include "kit/gui/hge_graphics.h"
#include "kit/gui/hge_image.h"
#include "kit/gui/hge_input.h"
#include "platform/win/win_file.h"

namespace {

// A function-local static is built on first use, so the lock exists before any caller needs it,
// whatever the order of static initialisation.
std::recursive_mutex& GuiMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

GuiRoot* instance = nullptr;

constexpr float kFontSize = 12.0f;

std::string SystemFontFile() {
  char windows[260] = {};
  // A result at or above the buffer size means the path did not fit; the font path then starts
  // with \fonts\SIMSUN.TTC alone.
  UINT length = GetWindowsDirectoryA(windows, sizeof(windows));
  if (length >= sizeof(windows)) length = 0;
  return std::string(windows, length) + "\\fonts\\SIMSUN.TTC";
}

}  // namespace

GuiRoot* GuiRoot::Instance() {
  std::lock_guard<std::recursive_mutex> lock(GuiMutex());
  // Creation happens under the lock, so two threads cannot each make an instance.
  if (!instance) instance = new GuiRoot();
  return instance;
}

void GuiRoot::DestroyInstance() {
  std::lock_guard<std::recursive_mutex> lock(GuiMutex());
  delete instance;
  instance = nullptr;
}

std::unique_lock<std::recursive_mutex> GuiRoot::Lock() {
  return std::unique_lock<std::recursive_mutex>(GuiMutex());
}

bool GuiRoot::Init(int width, int height) {
  std::lock_guard<std::recursive_mutex> lock(GuiMutex());
  // If a gui already exists, true is returned at once and the top container keeps its first size.
  if (gui_) return true;
  imageLoader_ = new gcn::HGEImageLoader();
  gcn::Image::setImageLoader(imageLoader_);

  graphics_ = new gcn::HGEGraphics();
  input_ = new gcn::HGEInput();

  gui_ = new gcn::Gui();
  gui_->setGraphics(graphics_);
  gui_->setInput(input_);

  top_ = new gcn::Container();
  top_->setOpaque(false);
  top_->setFrameSize(0);
  top_->setDimension(gcn::Rectangle(0, 0, width, height));
  gui_->setTop(top_);

  font_ = new GuiTextFont(SystemFontFile(), kFontSize);
  gcn::Widget::setGlobalFont(font_);
  return true;
}

void GuiRoot::Logic() {
  std::lock_guard<std::recursive_mutex> lock(GuiMutex());
  if (gui_) gui_->logic();
}

void GuiRoot::Draw() {
  std::lock_guard<std::recursive_mutex> lock(GuiMutex());
  if (gui_) gui_->draw();
}

GuiRoot::~GuiRoot() {
  // Widgets that outlive the root fall back to Guichan's own font, and loading an image fails
  // instead of reaching a deleted loader.
  if (font_) {
    gcn::Widget::setGlobalFont(nullptr);
    delete font_;
    font_ = nullptr;
  }
  if (imageLoader_) {
    gcn::Image::setImageLoader(nullptr);
    delete imageLoader_;
    imageLoader_ = nullptr;
  }
  delete input_;
  input_ = nullptr;
  delete graphics_;
  graphics_ = nullptr;
  // The gui is deleted after its graphics and input, and the top container after the gui that
  // points at it.
  delete gui_;
  gui_ = nullptr;
  delete top_;
  top_ = nullptr;
}
