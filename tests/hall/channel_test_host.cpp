// A small game stand-in for the link test: it opens a HallChannel over the win layer with its command
// line, writes every sink call to the file named by $HALL_HOST_LOG, answers a full-size game command
// 100/200 with the same record as 100/201, and on the hall's close request shuts the channel down twice
// as the game's quit path does, then exits 0, after $HALL_HOST_LINGER_MS milliseconds when that is set (a
// game still tearing down after its channel is gone). It gives up after 30 s with exit code 3.
// With $HALL_HOST_CONNECT_ON it connects only once that file exists (a game still starting, however long
// the test needs); with $HALL_HOST_LOADED set it reports the end of its loading as soon as it connects.
// It keeps the default handling of SIGINT and SIGTERM: it dies of them, as the game does in its first
// milliseconds.

#include <sys/stat.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "hall/hall_channel.h"
#include "hall/ipc_records.h"
#include "platform/win/win_window.h"
#include "tests/support/within.h"

namespace {

FILE* logFile = nullptr;
HallChannel* channel = nullptr;
HWND gameWindow = nullptr;

void Log(const std::string& line) {
  std::fprintf(logFile, "%s\n", line.c_str());
  std::fflush(logFile);
}

std::string User(const UserRecord* user) { return user ? std::to_string(user->UserId) : std::string("null"); }

class HostSink : public HallChannelSink {
 public:
  void OnOwnUserGone() override { Log("OnOwnUserGone"); }
  void CloseGame() override {
    Log("CloseGame");
    PostMessageA(gameWindow, WM_CLOSE, 0, 0);
  }
  bool OnGameMessage(const uint16_t cmd[2], const void* data, uint16_t size) override {
    Log("OnGameMessage(" + std::to_string(cmd[0]) + "/" + std::to_string(cmd[1]) + "," + std::to_string(size) + ")");
    if (cmd[0] == 100 && cmd[1] == 200 && size == kGameCommandMaxRecord) {
      Log("SendSocketData " + std::to_string(channel->SendSocketData(100, 201, data, size)));
    }
    return cmd[0] == 100;
  }
  bool OnScene(uint8_t gameStatus, bool looksOn, const void*, uint16_t size) override {
    Log("OnScene(" + std::to_string(gameStatus) + "," + std::to_string(looksOn) + "," + std::to_string(size) + ")");
    return true;
  }
  void OnMemberOrder(UserRecord* user, uint16_t chair, uint32_t value) override { Add("OnMemberOrder", user, chair, value); }
  void OnUserStatus(UserRecord* user, uint16_t chair, uint32_t value) override { Add("OnUserStatus", user, chair, value); }
  void OnUserLeave(UserRecord* user, uint16_t chair, uint32_t value) override { Add("OnUserLeave", user, chair, value); }
  void OnUserEnter(UserRecord* user, uint16_t chair, uint32_t value) override {
    Add("OnUserEnter", user, chair, value);
    if (user) Log("NickName " + std::string(user->NickName) + " Coins " + std::to_string(static_cast<int32_t>(user->Coins)));
  }
  void OnUserScore(UserRecord* user, uint16_t chair, uint32_t value) override {
    Add("OnUserScore", user, chair, value);
    Log("Coins " + std::to_string(static_cast<int32_t>(user->Coins)));
  }
  void ShowMessage(const char* text, uint8_t flag) override {
    Log("ShowMessage(" + std::string(text) + "," + std::to_string(flag) + ")");
  }

 private:
  static void Add(const char* name, UserRecord* user, uint16_t chair, uint32_t value) {
    Log(std::string(name) + "(" + User(user) + "," + std::to_string(chair) + "," + std::to_string(value) + ")");
  }
};

// The engine window's stand-in: WM_CLOSE ends the game the way the engine thread's quit path does.
LRESULT GameWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  if (message == WM_CLOSE) {
    Log("Shutdown " + std::to_string(channel->Shutdown()));
    Log("Shutdown " + std::to_string(channel->Shutdown()));
    Log("MyUserRecord " + User(channel->GetMyUserRecord()));
    PostQuitMessage(0);
    return 0;
  }
  if (message == WM_TIMER) {
    Log("timed out");
    PostQuitMessage(3);
    return 0;
  }
  return DefWindowProcA(window, message, wParam, lParam);
}

}  // namespace

int main(int argc, char** argv) {
  const char* logPath = std::getenv("HALL_HOST_LOG");
  logFile = std::fopen(logPath ? logPath : "channel_test_host.log", "w");
  if (!logFile) return 2;
  std::string commandLine = argv[0];
  for (int i = 1; i < argc; ++i) commandLine += std::string(" ") + argv[i];

  WNDCLASSA windowClass = {};
  windowClass.lpfnWndProc = &GameWindowProc;
  windowClass.hInstance = GetModuleHandleA(nullptr);
  windowClass.lpszClassName = "HostGameWND";
  RegisterClassA(&windowClass);
  gameWindow = CreateWindowExA(0, "HostGameWND", "HostGame", WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                               windowClass.hInstance, nullptr);
  SetTimer(gameWindow, 1, 30000, nullptr);

  HostSink sink;
  HallChannel hallChannel;
  channel = &hallChannel;
  const char* connectOn = std::getenv("HALL_HOST_CONNECT_ON");
  struct stat file;
  if (connectOn && !Within(30000, [&] { return ::stat(connectOn, &file) == 0; }, 2)) {
    Log("timed out");
    return 3;
  }
  Log("Initialize " + std::to_string(hallChannel.Initialize(gameWindow, commandLine, &sink)));
  Log("GameWindow " + std::to_string(HandleValue(gameWindow)));
  if (std::getenv("HALL_HOST_LOADED")) Log("SendGameOption " + std::to_string(hallChannel.SendGameOption()));

  MSG msg;
  int result;
  while ((result = GetMessageA(&msg, nullptr, 0, 0)) > 0) DispatchMessageA(&msg);
  const RoomInfo* room = hallChannel.GetRoomInfo();
  Log("Room " + std::string(room->RoomName) + " chairs " + std::to_string(room->ChairCount));
  std::fclose(logFile);
  if (const char* linger = std::getenv("HALL_HOST_LINGER_MS")) {
    std::this_thread::sleep_for(std::chrono::milliseconds(std::atoi(linger)));
  }
  return static_cast<int>(msg.wParam);
}
