// The Windows console's own state: its mode and text colour as they were when a run began.
//
// Internal to the Windows host: the console back-end changes them and puts them back when it goes
// away; the handler of an interrupted run puts them back through this call.
#ifndef PLATFORM_WIN_CONSOLE_H_
#define PLATFORM_WIN_CONSOLE_H_

namespace platform {

// Resets the colour of a row the run may be in the middle of, and puts back the console's mode and
// text colour when the run changed them. Safe to call from the console control handler's thread.
void PutBackConsoleAfterInterrupt();

}  // namespace platform

#endif  // PLATFORM_WIN_CONSOLE_H_
