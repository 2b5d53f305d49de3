#include "platform/interrupt.h"

#include <limits.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace platform {
namespace {

constexpr int kSlots = 32;
constexpr int kSignals[] = {SIGINT, SIGHUP, SIGTERM};
constexpr char kColourReset[] = "\x1b[0m";

char paths[kSlots][PATH_MAX];
volatile sig_atomic_t in_use[kSlots];
volatile sig_atomic_t colour_fd = -1;
int hold_depth = 0;
sigset_t held_mask;  // the mask before the outermost hold

void WriteWhole(int fd, const char* bytes, std::size_t size) {
  while (size > 0) {
    ssize_t written = write(fd, bytes, size);
    if (written <= 0 && errno != EINTR) return;
    if (written > 0) {
      bytes += written;
      size -= static_cast<std::size_t>(written);
    }
  }
}

void EraseTable() {
  for (int i = 0; i < kSlots; ++i) {
    if (in_use[i]) unlink(paths[i]);
    in_use[i] = 0;
  }
}

extern "C" void OnInterrupt(int signal_number) {
  EraseTable();
  for (std::atomic<HeldText*>& slot : held_texts) {
    if (HeldText* held = slot.load()) WriteWhole(held->fd, held->bytes, held->size.load());
  }
  int fd = colour_fd;
  if (fd >= 0) {
    ssize_t ignored = write(fd, kColourReset, sizeof kColourReset - 1);
    (void)ignored;
  }
  struct sigaction fallback {};
  fallback.sa_handler = SIG_DFL;
  sigemptyset(&fallback.sa_mask);
  sigaction(signal_number, &fallback, nullptr);
  raise(signal_number);
}

sigset_t HandledSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal_number : kSignals) sigaddset(&set, signal_number);
  return set;
}

}  // namespace

void InstallInterruptCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  action.sa_mask = HandledSignals();
  for (int signal_number : kSignals) {
    struct sigaction previous {};
    // A signal that the caller's shell ignores (a run started with nohup) stays ignored.
    if (sigaction(signal_number, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
      continue;
    }
    sigaction(signal_number, &action, nullptr);
  }
}

void EraseOnInterrupt(const std::string& host_path) {
  if (host_path.size() >= PATH_MAX) return;
  for (int i = 0; i < kSlots; ++i) {
    if (in_use[i]) continue;
    std::memcpy(paths[i], host_path.c_str(), host_path.size() + 1);
    in_use[i] = 1;
    return;
  }
}

void KeepOnInterrupt(const std::string& host_path) {
  for (int i = 0; i < kSlots; ++i) {
    if (in_use[i] && host_path == paths[i]) in_use[i] = 0;
  }
}

void RestoreColourOnInterrupt(int fd) { colour_fd = fd; }

// The signals are blocked, not ignored: one that arrives meanwhile is delivered when the mask is
// put back.
InterruptHold::InterruptHold() {
  if (hold_depth++ > 0) return;
  sigset_t block = HandledSignals();
  pthread_sigmask(SIG_BLOCK, &block, &held_mask);
}

InterruptHold::~InterruptHold() {
  if (--hold_depth > 0) return;
  pthread_sigmask(SIG_SETMASK, &held_mask, nullptr);
}

bool InterruptsHeld() { return hold_depth > 0; }

void EraseAsInterrupted() { EraseTable(); }

void DropInterruptCleanup() {
  for (int i = 0; i < kSlots; ++i) in_use[i] = 0;
}

}  // namespace platform
