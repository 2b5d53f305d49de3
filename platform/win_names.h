// Program names as Windows paths.
//
// Windows resolves names itself: it ignores letter case, so no part is searched for a case
// variant; "\" and "/" both separate, and drive letters are real ("C:\FD\AREAS.BBS" is on drive C).
// A relative name is taken from the current directory given ("" for the process's own). A path
// too long for the host's plain form is given in its "\\?\" form. A name with a NUL byte, or with a
// part that is a reserved device name (CON, NUL, AUX, PRN, COM1-9, LPT1-9, CONIN$, CONOUT$, with
// or without an extension or a trailing ":"; dos_name.h's NamesDevice), names nothing. Internal to
// the Windows host file system.
#ifndef PLATFORM_WIN_NAMES_H_
#define PLATFORM_WIN_NAMES_H_

#include <string>
#include <string_view>

namespace platform {

struct WindowsName {
  std::wstring path;       // for the host's calls
  std::wstring directory;  // host path of the directory that holds the last part
  std::string last_part;   // the last part as given
};

class WindowsNames {
 public:
  explicit WindowsNames(std::string current_directory)
      : current_directory_(std::move(current_directory)) {}

  // Fills *resolved and returns null; for a name that names nothing, returns why.
  const char* Resolve(std::string_view name, WindowsName* resolved) const;

  // The name as given, each part that names an existing entry in that entry's own spelling.
  std::string Spelled(std::string_view name) const;

  // The host path of the current directory of relative names, and as an error line shows it.
  std::wstring CurrentDirectory() const;
  std::string CurrentDirectoryText() const;

 private:
  // The name as the host reaches it from the current directory, still in UTF-8.
  std::string Joined(std::string_view name) const;

  std::string current_directory_;
};

}  // namespace platform

#endif  // PLATFORM_WIN_NAMES_H_
