// The command line as the programs see it: the arguments after the program name, as texts.
//
// On POSIX they are the bytes of argv. On Windows the command line is read in wide characters and
// each argument is carried as UTF-8, so that a name in any script reaches the host intact.
#ifndef PLATFORM_COMMAND_LINE_H_
#define PLATFORM_COMMAND_LINE_H_

#include <string>
#include <vector>

namespace platform {

std::vector<std::string> Arguments(int argc, char** argv);

}  // namespace platform

#endif  // PLATFORM_COMMAND_LINE_H_
