// Round trip and throughput of sent WM_COPYDATA messages of 4104 bytes (the largest hall message)
// between this process and the peer program.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/win/winapi.h"
#include "tests/win/win_link_messages.h"
#include "tests/win/win_peer_process.h"
#include "tests/win/win_test_env.h"

namespace {

HWND peerWindow = nullptr;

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

}  // namespace

int main(int argc, char** argv) {
  wintest::PeerProcess peer({"serve", "LinkBench"});
  peerWindow = peer.ReadyWindow();
  if (!peerWindow) {
    std::fprintf(stderr, "the peer program did not start\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  PostMessageA(peerWindow, WM_CLOSE, 0, 0);
  return peer.Wait(5000) == 0 ? 0 : 1;
}
