// Text utilities shared by both programs: upper-casing, the empty test, the presence test of a file
// name and the progress counter that rewrites a running count in place. None holds state.
#ifndef TOOLKIT_TEXT_UTIL_H_
#define TOOLKIT_TEXT_UTIL_H_

#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"
#include "toolkit/short_string.h"

// A copy of the text (its first 255 bytes) with a to z replaced by A to Z; every other byte,
// 0x80 to 0xFF included, is copied unchanged.
Text255 UpperCase(std::string_view text);

// The empty test: true when the text compares not above a single blank, byte by byte as unsigned
// values, that is when it is empty, is one blank, or begins with a byte below the blank.
bool IsEmptyText(std::string_view text);

// True when a directory search for the name finds an entry: a directory counts, and a name with
// "?" or "*" counts when any entry matches. No file is opened, created or changed.
bool FileExists(platform::FileSystem& fs, std::string_view name);

// Rewrites a running count in place: moves to the column of the current row, writes five blanks,
// moves back and writes the count in decimal. The cursor stays just behind the last digit.
void ShowProgress(platform::Console& console, int column, long count);

#endif  // TOOLKIT_TEXT_UTIL_H_
