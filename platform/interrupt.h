// What an interrupted run leaves behind: nothing of its own making.
//
// A run stopped by Ctrl-C, a hang-up or a kill (SIGINT, SIGHUP, SIGTERM on POSIX; Ctrl-C,
// Ctrl-Break and a closed console window on Windows) erases the temporary outputs it had created,
// writes out the console text it had held back, puts the console's colour back when it had
// changed it, and then ends as that interruption ends a
// program, so the shell sees how it ended. Older outputs are never touched: they are replaced only
// by a run that succeeds. The handler works over a fixed table that normal code fills before a
// file exists and empties once it is renamed or erased; on POSIX it uses only async-signal-safe
// calls.
#ifndef PLATFORM_INTERRUPT_H_
#define PLATFORM_INTERRUPT_H_

#include <atomic>
#include <cstddef>
#include <cstdio>
#include <string>

namespace platform {

// Installs the handlers once; later calls do nothing.
void InstallInterruptCleanup();
// Erase `host_path` if the run is interrupted. A full table keeps the file out, silently.
void EraseOnInterrupt(const std::string& host_path);
void KeepOnInterrupt(const std::string& host_path);
// Put the console's colour back on this descriptor if the run is interrupted.
void RestoreColourOnInterrupt(int fd);

// Console text held back to be written in one piece, which an interrupted run writes out before
// it ends, so that a log shows every line the run had written. The console writes its bytes below
// `bytes` + `size` only before it raises `size`, and hands them to the stream only inside an
// InterruptsHeld, so that the handler never writes a byte twice nor one that is not whole.
struct HeldText {
  std::FILE* stream = nullptr;
  int fd = -1;
  const char* bytes = nullptr;
  std::atomic<std::size_t> size{0};
};
// Write `held` out if the run is interrupted, until ForgetHeldText. A full table keeps it out.
void WriteHeldTextOnInterrupt(HeldText* held);
void ForgetHeldText(HeldText* held);
// The table, for the host's handler; `fd` of an entry is set by the console that fills it.
inline constexpr int kHeldTextSlots = 4;
extern std::atomic<HeldText*> held_texts[kHeldTextSlots];

// Holds off the interruption's handling while it lives: the signals wait on POSIX, the handler's
// thread waits on Windows.
class InterruptsHeld {
 public:
  InterruptsHeld();
  ~InterruptsHeld();
  InterruptsHeld(const InterruptsHeld&) = delete;
  InterruptsHeld& operator=(const InterruptsHeld&) = delete;
};

}  // namespace platform

#endif  // PLATFORM_INTERRUPT_H_
