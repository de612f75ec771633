// The room's dialogs: made with the room, built by the loading, and what the frame asks of them.

#include <guichan/exception.hpp>

#include "dialogs/cannon_level_dialog.h"
#include "dialogs/chat_window.h"
#include "dialogs/continue_challenge_dialog.h"
#include "dialogs/list_admin_dialog.h"
#include "dialogs/music_upload_dialog.h"
#include "dialogs/settings_dialog.h"
#include "game/room/game_room.h"
#include "kit/gui/gui_root.h"
#include "kit/text/text_input_field.h"

void GameRoom::MakeDialogs() {
  settingsDialog = std::make_unique<SettingsDialog>(this);
  musicUploadDialog = std::make_unique<MusicUploadDialog>(this, std::make_unique<DesktopUploadPrompts>());
  cannonLevelDialog = std::make_unique<CannonLevelDialog>(this);
  chatWindow = std::make_unique<ChatWindow>(this);
  continueDialog = std::make_unique<ContinueChallengeDialog>(this);
  listAdminDialog = std::make_unique<ListAdminDialog>(this);
}

// A picture that cannot be loaded or an input field without its window fails the loading (the GUI's
// exception, the field's int), as does a missing sprite.
bool GameRoom::InitDialogs() {
  auto lock = GuiRoot::Lock();
  try {
    return settingsDialog->Init() && musicUploadDialog->Init() && chatWindow->Init() && cannonLevelDialog->Init() &&
           continueDialog->Init() && listAdminDialog->Init();
  } catch (const gcn::Exception& e) {
    engine->System_Log("Dialog set-up failed: %s", e.getMessage().c_str());
  } catch (int code) {
    engine->System_Log("Dialog set-up failed: the text input field cannot be made (%d)", code);
  }
  return false;
}

void GameRoom::DestroyDialogs() {
  listAdminDialog.reset();
  settingsDialog.reset();
  cannonLevelDialog.reset();
  chatWindow.reset();
  musicUploadDialog.reset();
  continueDialog.reset();
}

bool GameRoom::Typing() const {
  return TextInputField::HasFocusedField() || (listAdminDialog && listAdminDialog->HasTextFocus());
}

bool GameRoom::SoundDialogOpen() const {
  return (settingsDialog && settingsDialog->IsVisible()) || (musicUploadDialog && musicUploadDialog->IsVisible());
}

void GameRoom::OpenMusicUploadDialog() {
  if (musicUploadDialog) musicUploadDialog->Show(true);
}
