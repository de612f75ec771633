// The second process of the window-layer tests and the link benchmark. Prints "ready <hex handle>" once
// its window exists, then works as its mode says:
//   serve <title>                  answers copies and counts posts until WM_CLOSE
//   storm <title> <peer> <count>   on WM_USER+3 sends <count> copies to <peer> while taking <count>
//                                  copies from it; exits 0 when every copy went both ways intact
//   ordered <title> <count>        exits 0 when <count> posts WM_USER+1 arrived with wParam 0, 1, 2...
//   block <name>                   maps the block, checks its pattern, writes its answer at 100, exits 0
//   engine <title>                 serves as "serve" does, from the thread of an engine loop at 30 frames
//                                  per second (a game's message pump)

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "platform/engine/reefcore.h"
#include "platform/win/win_engine_host.h"
#include "platform/win/winapi.h"
#include "tests/win/win_link_messages.h"

namespace {

int received = 0;
bool corrupt = false;
int nextOrdered = 0;
int orderedCount = 0;
bool ordered = true;
bool engineQuit = false;

LRESULT PeerProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_COPYDATA: {
      const auto* copy = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
      const bool intact = wintest::CheckCopy(*copy);
      corrupt = corrupt || !intact;
      ++received;
      return intact ? wintest::CopyAnswer(copy->dwData) : 0;
    }
    case wintest::kMsgOrdered:
      if (static_cast<int>(wParam) != nextOrdered) ordered = false;
      ++nextOrdered;
      if (nextOrdered == orderedCount) PostQuitMessage(ordered ? 0 : 1);
      return 0;
    case WM_CLOSE:
      engineQuit = true;
      PostQuitMessage(0);
      return 0;
    default:
      return DefWindowProcA(hwnd, message, wParam, lParam);
  }
}

HWND MakeWindow(const char* title) {
  WNDCLASSA windowClass{};
  windowClass.lpfnWndProc = PeerProc;
  windowClass.lpszClassName = wintest::kPeerClass;
  RegisterClassA(&windowClass);
  HWND hwnd = CreateWindowExA(0, wintest::kPeerClass, title, 0, 0, 0, 0, 0, nullptr, nullptr, nullptr, nullptr);
  std::printf("ready %08x\n", HandleValue(hwnd));
  std::fflush(stdout);
  return hwnd;
}

int Pump() {
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0)) DispatchMessageA(&msg);
  return static_cast<int>(msg.wParam);
}

int Storm(const char* title, HWND peer, int count) {
  HWND self = MakeWindow(title);
  MSG msg;
  while (GetMessageA(&msg, nullptr, 0, 0) && msg.message != wintest::kMsgGo) DispatchMessageA(&msg);
  bool answersOk = true;
  for (int i = 0; i < count; ++i) answersOk = wintest::SendCopy(peer, self, static_cast<uint32_t>(i)) && answersOk;
  // Copies are sent messages: PeekMessageA dispatches them, GetMessageA would wait for a posted one.
  while (received < count) {
    if (PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) {
      DispatchMessageA(&msg);
    } else {
      Sleep(1);
    }
  }
  return answersOk && !corrupt && received == count ? 0 : 1;
}

bool EngineFrame() { return engineQuit; }

int EngineLoop(const char* title) {
  HGE* hge = hgeCreate(HGE_VERSION);
  hge->System_SetState(HGE_FRAMEFUNC, EngineFrame);
  hge->System_SetState(HGE_USESOUND, false);
  hge->System_SetState(HGE_WINDOWED, true);
  hge->System_SetState(HGE_SCREENWIDTH, 64);
  hge->System_SetState(HGE_SCREENHEIGHT, 64);
  hge->System_SetState(HGE_FPS, 30);
  hge->System_SetState(HGE_DONTSUSPEND, true);
  Engine_SetHost(WinEngineHost());
  if (!hge->System_Initiate()) return 3;
  MakeWindow(title);
  hge->System_Start();
  hge->System_Shutdown();
  hge->Release();
  return 0;
}

int CheckBlock(const char* name) {
  HANDLE mapping = OpenFileMappingA(FILE_MAP_ALL_ACCESS, FALSE, name);
  if (!mapping) return 2;
  auto* view = static_cast<uint8_t*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  if (!view) return 3;
  const size_t size = WinMappedViewSize(view);
  if (size != wintest::kBlockBytes) return 4;
  for (size_t i = 0; i < 100; ++i) {
    if (view[i] != static_cast<uint8_t>(i * 7)) return 5;
  }
  std::memcpy(view + 100, "answer", 6);
  UnmapViewOfFile(view);
  CloseHandle(mapping);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 64;
  const std::string mode = argv[1];
  if (mode == "serve" && argc == 3) {
    MakeWindow(argv[2]);
    return Pump();
  }
  if (mode == "storm" && argc == 5) {
    return Storm(argv[2], HandleFromValue(static_cast<uint32_t>(std::strtoul(argv[3], nullptr, 16))),
                 std::atoi(argv[4]));
  }
  if (mode == "ordered" && argc == 4) {
    orderedCount = std::atoi(argv[3]);
    MakeWindow(argv[2]);
    return Pump();
  }
  if (mode == "block" && argc == 3) return CheckBlock(argv[2]);
  if (mode == "engine" && argc == 3) return EngineLoop(argv[2]);
  return 64;
}
