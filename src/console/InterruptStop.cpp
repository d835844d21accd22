#include "console/InterruptStop.h"

#include <csignal>

namespace vantorel {
namespace {

volatile std::sig_atomic_t stopRequested = 0;

}  // namespace

// The handler is reset as it runs, so the second Ctrl-C meets the default
// action.
void StopAfterCurrentItemOnInterrupt() {
  struct sigaction action{};
  action.sa_handler = [](int) { stopRequested = 1; };
  action.sa_flags = SA_RESTART | SA_RESETHAND;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
}

bool StopRequested() { return stopRequested != 0; }

}  // namespace vantorel
