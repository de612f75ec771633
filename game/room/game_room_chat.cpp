// Chat at the table: the kept lines, the own lines sent to the server and the others' lines received,
// the last of which the play field shows as a bubble at its speaker's seat. Texts are code page 936 and
// are read only up to their field's end.

#include <algorithm>
#include <cstring>

#include "dialogs/chat_window.h"
#include "game/room/game_record_checks.h"
#include "game/room/game_room.h"

using namespace gamecmd;

namespace {

// A fixed-size text field up to its first NUL or its end.
std::string FieldText(const char* field, size_t bytes) { return std::string(field, strnlen(field, bytes)); }

// The chat list leaves empty lines out.
bool Shown(const std::string& line) { return !line.empty(); }

}  // namespace

// An open chat window follows the store line by line, so that a line costs the same however many the
// store holds; a closed one is filled when it opens.
void GameRoom::AddChatLine(const char* text) {
  if (text == nullptr) return;
  chatLines.emplace_back(text, strnlen(text, kChatLineBytes));
  const bool open = chatWindow && chatWindow->IsVisible();
  if (open && Shown(chatLines.back())) chatWindow->AddLine(chatLines.back());
  while (chatLines.size() > kMaxChatLines) {
    if (open && Shown(chatLines.front())) chatWindow->DropOldestLine();
    chatLines.pop_front();
  }
}

void GameRoom::RefreshChatWindow() {
  if (!chatWindow || !chatWindow->IsVisible()) return;
  chatWindow->ClearLines();
  for (const std::string& line : chatLines) {
    if (Shown(line)) chatWindow->AddLine(line);
  }
}

void GameRoom::SendChatMessage(const std::string& text) {
  const UserRecord* own = hallChannel ? hallChannel->GetMyUserRecord() : nullptr;
  if (own == nullptr || own->Chair >= kSeatCount || text.empty()) return;
  ChatMessage message{};
  message.Chair = own->Chair;
  std::memcpy(message.Text, text.data(), std::min(text.size(), sizeof message.Text));
  SendGameData(kSubChat, &message, sizeof message);
  AddChatLine((FieldText(own->NickName, sizeof own->NickName) + ":" + text).c_str());
  if (chatWindow) chatWindow->ClearInput();
}

bool GameRoom::OnChatMessage(const void* data, uint16_t size) {
  ChatMessage r;
  if (!ReadRecord(data, size, &r)) return false;
  const UserRecord* own = hallChannel->GetMyUserRecord();
  // The own lines were kept when they were sent.
  if (own == nullptr || r.Chair == own->Chair) return true;
  const UserRecord* speaker = hallChannel->GetUserAtViewChair(hallChannel->SwitchViewChair(r.Chair));
  const std::string text = FieldText(r.Text, sizeof r.Text);
  if (speaker == nullptr || text.empty()) return true;
  AddChatLine((FieldText(speaker->NickName, sizeof speaker->NickName) + ":" + text).c_str());
  lastChatText = text;
  lastChatChair = r.Chair;
  lastChatTime = static_cast<uint32_t>(GameClockMs());
  return true;
}
