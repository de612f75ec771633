// The program raviv: the main thread installs the crash dump handler, starts the engine thread and loads
// the game while the engine thread shows the loading screen.
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "game/app/app_state.h"
#include "game/app/crash_dump_handler.h"
#include "game/app/engine_thread.h"
#include "game/room/game_room.h"
#include "platform/flash/shockwave_flash.h"
#include "platform/win/winapi.h"

namespace {

// Set when the engine thread has ended, so that a start-up that never becomes ready does not wait forever.
std::atomic<bool> g_engineThreadEnded{false};
// Set when WinMain returns while the engine thread still runs (loading failed).
bool g_engineThreadLeftRunning = false;

void WaitUntilReadyOrEnded(EngineHolder* holder) {
  while (!holder->ready.load() && !g_engineThreadEnded.load()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

}  // namespace

int WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  auto* crashHandler = new CrashDumpHandler(true);
  EngineHolder* holder = EngineHolder::Instance();
  std::thread engineThread([commandLine] {
    EngineThreadEntry(commandLine);
    g_engineThreadEnded = true;
  });
  WaitUntilReadyOrEnded(holder);
  if (!holder->ready.load()) {
    // The engine could not start; its thread has shown why.
    engineThread.join();
    delete crashHandler;
    return 0;
  }
  holder->ready = false;

  GameRoom* room = GameRoom::Instance();
  const bool loaded = room->Init(&LoadProgress);
  // A loading stopped because the game closes meanwhile is no failure: the game ends as it was asked to.
  const bool closing = room->LoadingStopped();
  if (loaded) {
    LoadState = 1;
    LoadProgress = 100;
  } else if (!closing) {
    room->LogLoadingFailure(LoadProgress.load());  // while the room is still this thread's
  }
  holder->loadingReturned = true;   // from here on the engine thread may tear the room down
  if (loaded || closing) {
    engineThread.join();
    delete crashHandler;
    return 0;
  }
  LoadState = -1;
  MessageBoxA(nullptr, "资源加载失败,请重新登录大厅!", "提示", MB_ICONHAND | MB_SYSTEMMODAL);
  engineThread.detach();
  g_engineThreadLeftRunning = true;
  return 0;
}

int main(int argc, char** argv) {
  std::string commandLine;
  for (int i = 1; i < argc; ++i) {
    if (i > 1) commandLine += ' ';
    commandLine += argv[i];
  }
  RegisterFlashControl();  // the movie control is installed with the program
  const int code = WinMain(nullptr, nullptr, commandLine.data(), 0);
  // Ending the process must not run static destructors under an engine thread that still draws.
  std::fflush(nullptr);
  if (g_engineThreadLeftRunning) std::_Exit(code);
  return code;
}
