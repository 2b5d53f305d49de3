// DOS names on any host: splitting a name and matching its parts.
//
// Pure text functions, shared by the host file systems: they neither read nor change a disk.
#ifndef PLATFORM_DOS_NAME_H_
#define PLATFORM_DOS_NAME_H_

#include <string>
#include <string_view>
#include <vector>

namespace platform {

struct NameParts {
  std::string directory;  // up to and including the last "\", "/" or ":"; may be empty
  std::string base;       // after the directory, up to the first "." or the end
  std::string extension;  // the rest, from that "." on; may be empty
};

// Splits a name into directory, base name and extension. Nothing is cut: callers that keep a part
// in a short field cut it themselves.
NameParts SplitName(std::string_view name);

// True when the name begins with a drive prefix such as "C:".
bool HasDrivePrefix(std::string_view name);

// The parts of a name between "\" and "/" separators, empty parts dropped. *absolute tells whether
// the name began with a separator.
std::vector<std::string> NameComponents(std::string_view name, bool* absolute);

// The name as the programs spell it: a to z upper-cased, every other byte as it is.
std::string UpperCaseName(std::string_view name);

// True when the two names are equal but for the letter case of a to z.
bool SameNameIgnoringCase(std::string_view a, std::string_view b);

// True when a name part reaches a device where the host reserves the DOS device names (CON, NUL,
// AUX, PRN, COM1-9, LPT1-9, CONIN$, CONOUT$): the part up to its first "." or ":", trailing blanks
// aside, is one of them in any letter case, so "nul.txt", "AUX:" and "COM1:x" are devices too.
bool IsDeviceName(std::string_view part);
// True when a part of the name is a device name; a drive prefix ("C:NUL") is no part of it.
bool NamesDevice(std::string_view name);

bool HasWildcards(std::string_view part);
// Matches one name part against a pattern in which "?" stands for any one character and "*" for
// any run of characters; letter case is ignored.
bool WildcardMatch(std::string_view pattern, std::string_view name);

}  // namespace platform

#endif  // PLATFORM_DOS_NAME_H_
