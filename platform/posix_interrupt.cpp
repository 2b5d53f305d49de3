/*
 * Erases registered files, writes out held text and resets the colour when SIGINT, SIGHUP or
 * SIGTERM arrives, then lets the signal end the process. Ordinary code fills static tables
 * beforehand and the handler only reads them, because it may not allocate memory or take locks.
 */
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
sigset_t held_signals;  // what InterruptsHeld put back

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

// All three signals are blocked while this runs, so a second one cannot cut the cleanup short.
extern "C" void OnInterrupt(int signal_number) {
  for (int i = 0; i < kSlots; ++i) {
    if (in_use[i]) unlink(paths[i]);
  }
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
  // The raised signal stays pending until the handler returns. Its default action then ends the
  // process, so the parent sees a death by that signal.
  raise(signal_number);
}

}  // namespace

void InstallInterruptCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  for (int signal_number : kSignals) sigaddset(&action.sa_mask, signal_number);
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
    // Marked only after the path is copied, so the handler does not unlink a partial name.
    in_use[i] = 1;
    return;
  }
}

// Clears every matching slot, since one path may be registered repeatedly.
void KeepOnInterrupt(const std::string& host_path) {
  for (int i = 0; i < kSlots; ++i) {
    if (in_use[i] && host_path == paths[i]) in_use[i] = 0;
  }
}

void RestoreColourOnInterrupt(int fd) { colour_fd = fd; }

// A signal arriving meanwhile is delivered once the destructor restores the mask. There is one
// saved mask, so these objects must not nest.
InterruptsHeld::InterruptsHeld() {
  sigset_t blocked;
  sigemptyset(&blocked);
  for (int signal_number : kSignals) sigaddset(&blocked, signal_number);
  sigprocmask(SIG_BLOCK, &blocked, &held_signals);
}

InterruptsHeld::~InterruptsHeld() { sigprocmask(SIG_SETMASK, &held_signals, nullptr); }

}  // namespace platform
