// Interrupted runs on Windows: Ctrl-C, Ctrl-Break and a closed console window reach the console
// control handler, which runs on a thread of its own. It erases the temporary outputs in the table,
// puts the console back and ends the process with the status that Ctrl-C gives.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cwchar>

#include "platform/interrupt.h"
#include "platform/win_console.h"
#include "platform/win_host.h"

namespace platform {
namespace {

constexpr int kSlots = 32;
constexpr std::size_t kPathCapacity = 4096;  // wide characters, the terminating one included
constexpr UINT kControlCExit = 0xC000013A;   // STATUS_CONTROL_C_EXIT, as the default handler ends

wchar_t paths[kSlots][kPathCapacity];
std::atomic<bool> in_use[kSlots];
std::atomic<bool> restore_colour{false};
// Taken by InterruptsHeld and by the handler, which runs on a thread of its own.
SRWLOCK writing = SRWLOCK_INIT;

BOOL WINAPI OnControl(DWORD event) {
  if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT && event != CTRL_CLOSE_EVENT) {
    return FALSE;
  }
  for (int i = 0; i < kSlots; ++i) {
    if (in_use[i]) DeleteFileW(paths[i]);  // an open file goes when its handle closes, below
  }
  AcquireSRWLockExclusive(&writing);  // kept: the process ends below
  for (std::atomic<HeldText*>& slot : held_texts) {
    if (HeldText* held = slot.load()) {
      std::fwrite(held->bytes, 1, held->size.load(), held->stream);
      std::fflush(held->stream);
    }
  }
  if (restore_colour) PutBackConsoleAfterInterrupt();
  TerminateProcess(GetCurrentProcess(), kControlCExit);
  return TRUE;
}

}  // namespace

void InstallInterruptCleanup() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  SetConsoleCtrlHandler(OnControl, TRUE);
}

void EraseOnInterrupt(const std::string& host_path) {
  std::wstring wide = Widen(host_path);
  if (wide.size() >= kPathCapacity) return;
  for (int i = 0; i < kSlots; ++i) {
    if (in_use[i]) continue;
    std::wmemcpy(paths[i], wide.c_str(), wide.size() + 1);
    in_use[i] = true;
    return;
  }
}

void KeepOnInterrupt(const std::string& host_path) {
  std::wstring wide = Widen(host_path);
  for (int i = 0; i < kSlots; ++i) {
    if (in_use[i] && wide == paths[i]) in_use[i] = false;
  }
}

void RestoreColourOnInterrupt(int) { restore_colour = true; }

InterruptsHeld::InterruptsHeld() { AcquireSRWLockExclusive(&writing); }

InterruptsHeld::~InterruptsHeld() { ReleaseSRWLockExclusive(&writing); }

}  // namespace platform
