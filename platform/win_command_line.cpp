// The Windows command line: read in wide characters, each argument carried on as UTF-8.
#include <windows.h>
#include <shellapi.h>

#include "platform/command_line.h"
#include "platform/win_host.h"

namespace platform {

std::vector<std::string> Arguments(int argc, char** argv) {
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) {  // no memory to split the line: the C runtime's own reading is next best
    for (int i = 1; i < argc; ++i) arguments.emplace_back(argv[i]);
    return arguments;
  }
  for (int i = 1; i < count; ++i) arguments.push_back(Narrow(wide[i]));
  LocalFree(wide);
  return arguments;
}

}  // namespace platform
