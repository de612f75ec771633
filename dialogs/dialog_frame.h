#pragma once
// What every dialog over the play field shares: the engine interface, a window centred on the screen and
// added hidden to the GUI root's top container, buttons that the dialog itself listens to, and the system
// cursor shown while a dialog is open. A dialog is built by the room's constructor (nothing made yet) and
// set up by its Init on the loading thread under the GUI lock; everything else runs on the engine thread.

#include <guichan/actionlistener.hpp>
#include <guichan/widgets/window.hpp>

#include <memory>
#include <string>

#include "kit/gui/skin_button.h"
#include "kit/gui/skin_window.h"
#include "platform/engine/reefcore.h"

class GameRoom;

class DialogFrame : public gcn::ActionListener {
 public:
  ~DialogFrame() override;
  DialogFrame(const DialogFrame&) = delete;
  DialogFrame& operator=(const DialogFrame&) = delete;

  // The window exists and shows.
  bool IsVisible() const;

 protected:
  explicit DialogFrame(GameRoom* room);

  // Shows or hides the window; the system cursor shows while it does.
  void ShowWindow(bool show);
  // A button's close: the game's cursor comes back first, then the window hides.
  void Close();
  // A skinned window of its background's size, centred on the screen; movable or not.
  void MakeSkinWindow(const std::string& background, bool movable);
  // Centres the window on the screen in screen pixels.
  void Centre();
  // A skinned button at (x, y) in the window, listened to by this dialog.
  std::unique_ptr<SkinButton> MakeButton(const std::string& file, int x, int y);
  // The GUI root has been set up (its top container and image loader exist).
  static bool GuiReady();
  // Hides the window and adds it to the GUI root's top container.
  void AddHiddenToTop();

  HGE* engine;
  GameRoom* room;
  std::unique_ptr<gcn::Window> window;
};
