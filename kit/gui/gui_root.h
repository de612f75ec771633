#pragma once
// The single holder of the game's Guichan GUI: the gui, the engine back end's graphics, input and image
// loader, the top container that every dialog window is added to, and the global font.
//
// Guichan is not thread-safe. The engine thread runs the gui through Logic and Draw, which hold the GUI
// lock; code on any other thread that builds widgets or adds them to the gui holds the same lock for
// the whole of that work (GuiRoot::Lock). The lock is recursive, so widget code that Guichan calls
// from Logic may take it again.

#include <guichan/gui.hpp>
#include <guichan/widgets/container.hpp>

#include <mutex>

namespace gcn {
class HGEGraphics;
class HGEInput;
class HGEImageLoader;
}  // namespace gcn
class GuiTextFont;

class GuiRoot {
 public:
  // The one instance, made empty on first use.
  static GuiRoot* Instance();
  // Destroys the instance; nothing when there is none.
  static void DestroyInstance();
  // Holds the GUI lock while the result lives.
  static std::unique_lock<std::recursive_mutex> Lock();

  // Builds the gui with a top container of width x height and the global font (SIMSUN.TTC, 12 pixels);
  // once: a second call changes nothing.
  bool Init(int width, int height);
  // Gui::logic and Gui::draw under the GUI lock; nothing before Init.
  void Logic();
  void Draw();

  gcn::Gui* GetGui() const { return gui_; }
  gcn::Container* GetTop() const { return top_; }
  GuiTextFont* GetFont() const { return font_; }

 private:
  GuiRoot() = default;
  ~GuiRoot();
  GuiRoot(const GuiRoot&) = delete;
  GuiRoot& operator=(const GuiRoot&) = delete;

  gcn::Gui* gui_ = nullptr;
  gcn::HGEGraphics* graphics_ = nullptr;
  gcn::HGEInput* input_ = nullptr;
  gcn::HGEImageLoader* imageLoader_ = nullptr;
  gcn::Container* top_ = nullptr;
  GuiTextFont* font_ = nullptr;
};
