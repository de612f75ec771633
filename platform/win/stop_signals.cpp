/*
 * Turns SIGTERM and SIGINT into quit messages for the calling thread's queue, received by a
 * waiting thread rather than a handler.
 */
#include "platform/win/stop_signals.h"

#include <pthread.h>
#include <signal.h>

#include <memory>
#include <thread>

#include "platform/win/window_core.h"

namespace winport {

void QuitOnStopSignals() {
  sigset_t stops;
  ::sigemptyset(&stops);
  ::sigaddset(&stops, SIGTERM);
  ::sigaddset(&stops, SIGINT);
  ::pthread_sigmask(SIG_BLOCK, &stops, nullptr);
  std::shared_ptr<ThreadQueue> queue = CurrentQueue();
  std::thread([queue, stops] {
    int signal = 0;
    while (::sigwait(&stops, &signal) == 0) PostQuit(*queue, 0);
  }).detach();
}

}  // namespace winport
