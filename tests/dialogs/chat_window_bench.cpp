// The chat window open over a full store of chat lines, on the recording engine: a line received while
// the window is open, and a frame of the open window. The lines are 1024-byte texts, so that the store
// holds a thousand lines of about forty list lines each.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <string>

#include "dialogs/chat_window.h"
#include "kit/gui/gui_root.h"
#include "kit/text/gdi_glyph_font.h"
#include "tests/dialogs/dialog_fixture.h"

namespace {

// Every line comes from "Bo" at chair 2.
class SpeakingHall : public RecordingHall {
 public:
  SpeakingHall() {
    std::strcpy(speaker.NickName, "Bo");
    speaker.Chair = 2;
  }
  UserRecord* GetUserAtViewChair(uint16_t) override { return &speaker; }
  UserRecord speaker{};
};

// A full-length chat text: ASCII with a few ideographs, numbered so that no two are alike.
gamecmd::ChatMessage Line(uint32_t n) {
  gamecmd::ChatMessage message{};
  message.Chair = 2;
  std::string text = "line " + std::to_string(n) + " ";
  while (text.size() + 8 < sizeof message.Text) text += "chat \xD7\xCA\xD4\xB4 ";  // "资源"
  text.resize(sizeof message.Text, 'x');
  std::memcpy(message.Text, text.data(), sizeof message.Text);
  return message;
}

// The room of the dialog tests with its chat window built, the store full and the window open.
class OpenChat {
 public:
  OpenChat() {
    if (chdir(folder.Path().c_str()) != 0 || !PrepareDialogEngine(fake)) std::abort();
    room = std::make_unique<DialogRoom>(std::make_unique<SpeakingHall>());
    room->LoadResources();
    room->gameCommandsAccepted = true;
    {
      auto lock = GuiRoot::Lock();
      if (!room->GetChatWindow()->Init()) std::abort();
    }
    for (uint32_t n = 0; n < GameRoom::kMaxChatLines; ++n) Receive(Line(n));
    room->GetChatWindow()->Show(true);
    room->GetChatWindow()->Render(1, 1);
  }
  ~OpenChat() {
    room.reset();
    GuiRoot::DestroyInstance();
    if (chdir(previousFolder.c_str()) != 0) std::abort();
  }
  void Receive(const gamecmd::ChatMessage& message) {
    room->DispatchGameCommand(gamecmd::kSubChat, &message, sizeof message);
  }

  const std::string previousFolder = std::filesystem::current_path().string();
  TempFolder folder{"chatbench"};
  FakeEngine& fake = FakeEngine::Get();
  std::unique_ptr<DialogRoom> room;
};

void BM_LineIntoAFullStoreWithTheWindowOpen(benchmark::State& state) {
  OpenChat chat;
  uint32_t n = GameRoom::kMaxChatLines;
  const gamecmd::ChatMessage first = Line(n);
  for (auto _ : state) {
    gamecmd::ChatMessage message = first;
    const std::string number = std::to_string(++n);
    std::memcpy(message.Text + 5, number.data(), number.size());
    chat.Receive(message);
  }
  state.counters["list_lines"] = chat.room->GetChatWindow()->TextBox()->lineCount;
}
BENCHMARK(BM_LineIntoAFullStoreWithTheWindowOpen);

void BM_FrameOfTheOpenWindowOverAFullStore(benchmark::State& state) {
  OpenChat chat;
  ChatWindow* window = chat.room->GetChatWindow();
  for (auto _ : state) {
    chat.fake.ClearDrawing();
    window->Render(1, 1);
  }
  state.counters["quads"] = static_cast<double>(chat.fake.Quads().size());
}
BENCHMARK(BM_FrameOfTheOpenWindowOverAFullStore);

}  // namespace

BENCHMARK_MAIN();
