// The Windows console's own state: its mode and text colour as they were when a run began; and
// the characters that a console window is given for the bytes the programs write.
//
// Internal to the Windows host: the console back-end changes them and puts them back when it goes
// away; the handler of an interrupted run puts them back through this call.
#ifndef PLATFORM_WIN_CONSOLE_H_
#define PLATFORM_WIN_CONSOLE_H_

#include <string>
#include <string_view>

namespace platform {

// The characters that a console window shows for bytes the programs write: each UTF-8 sequence as
// the character it encodes (names reach the programs as UTF-8), every other byte as the console's
// code page `code_page` shows it (8-bit text of a CP437 or CP866 list, as before). When `held` is
// given, it goes in front of the bytes, and a UTF-8 sequence that the bytes end inside of is kept
// there for the next call instead of being shown.
std::wstring ConsoleCharacters(std::string_view bytes, unsigned code_page, std::string* held);

// Resets the colour of a row the run may be in the middle of, and puts back the console's mode and
// text colour when the run changed them. Safe to call from the console control handler's thread.
void PutBackConsoleAfterInterrupt();

}  // namespace platform

#endif  // PLATFORM_WIN_CONSOLE_H_
