// What an interrupted run leaves behind: nothing of its own making.
//
// A run stopped by Ctrl-C, a hang-up or a kill (SIGINT, SIGHUP, SIGTERM on POSIX; Ctrl-C,
// Ctrl-Break and a closed console window on Windows) erases the temporary outputs it had created,
// puts the console's colour back when it had changed it, and then ends as that interruption ends a
// program, so the shell sees how it ended. Older outputs are never touched: they are replaced only
// by a run that succeeds. The handler works over a fixed table that normal code fills before a
// file exists and empties once it is renamed or erased; on POSIX it uses only async-signal-safe
// calls.
#ifndef PLATFORM_INTERRUPT_H_
#define PLATFORM_INTERRUPT_H_

#include <string>

namespace platform {

// Installs the handlers once; later calls do nothing.
void InstallInterruptCleanup();
// Erase `host_path` if the run is interrupted. A full table keeps the file out, silently.
void EraseOnInterrupt(const std::string& host_path);
void KeepOnInterrupt(const std::string& host_path);
// Put the console's colour back on this descriptor if the run is interrupted.
void RestoreColourOnInterrupt(int fd);

}  // namespace platform

#endif  // PLATFORM_INTERRUPT_H_
