// Round trip and throughput of sent WM_COPYDATA messages of 4104 bytes (the largest hall message)
// between this process and the peer program; and the round trips to a peer whose window belongs to an
// engine loop at 30 frames per second, as the game's hall channel does (median and 99th percentile).

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "platform/win/winapi.h"
#include "tests/win/win_link_messages.h"
#include "tests/win/win_peer_process.h"
#include "tests/win/win_test_env.h"

namespace {

HWND peerWindow = nullptr;
HWND enginePeerWindow = nullptr;

void BM_SentCopy4104(benchmark::State& state) {
  std::vector<uint8_t> data(wintest::kCopyBytes);
  for (size_t i = 0; i < data.size(); ++i) data[i] = wintest::PatternByte(0, i);
  COPYDATASTRUCT copy{0, wintest::kCopyBytes, data.data()};
  int64_t failed = 0;
  for (auto _ : state) {
    const LRESULT answer = SendMessageA(peerWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    failed += answer != wintest::CopyAnswer(0);
  }
  if (failed) state.SkipWithError("a copy came back with a wrong answer");
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * wintest::kCopyBytes);
}
BENCHMARK(BM_SentCopy4104)->UseRealTime()->Threads(1)->Threads(4);

// Each round trip on its own, so that the wait for a frame shows in the percentiles.
void BM_SentCopyToEngineLoop(benchmark::State& state) {
  std::vector<uint8_t> data(wintest::kCopyBytes);
  for (size_t i = 0; i < data.size(); ++i) data[i] = wintest::PatternByte(0, i);
  COPYDATASTRUCT copy{0, wintest::kCopyBytes, data.data()};
  std::vector<double> microseconds;
  int64_t failed = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    const LRESULT answer = SendMessageA(enginePeerWindow, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&copy));
    microseconds.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start).count());
    failed += answer != wintest::CopyAnswer(0);
  }
  if (failed) state.SkipWithError("a copy came back with a wrong answer");
  std::sort(microseconds.begin(), microseconds.end());
  state.counters["median_us"] = microseconds[microseconds.size() / 2];
  state.counters["p99_us"] = microseconds[microseconds.size() * 99 / 100];
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SentCopyToEngineLoop)->UseRealTime()->MinTime(3.0);

}  // namespace

int main(int argc, char** argv) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  wintest::PeerProcess peer({"serve", "LinkBench"});
  wintest::PeerProcess enginePeer({"engine", "LinkBenchEngine"});
  peerWindow = peer.ReadyWindow();
  enginePeerWindow = enginePeer.ReadyWindow();
  if (!peerWindow || !enginePeerWindow) {
    std::fprintf(stderr, "the peer programs did not start\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PostMessageA(peerWindow, WM_CLOSE, 0, 0);
  PostMessageA(enginePeerWindow, WM_CLOSE, 0, 0);
  const bool ended = peer.Wait(5000) == 0;
  return enginePeer.Wait(5000) == 0 && ended ? 0 : 1;
}
