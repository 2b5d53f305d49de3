/*
 * Gives the tests the paths of the built programs and a blocking run that joins Child's start and
 * wait.
 */
#include "tests/child.h"

namespace program_testing {

std::string PloverBinary() { return FTN_PLOVER_BINARY; }
std::string KestrelBinary() { return FTN_KESTREL_BINARY; }

ChildResult RunChild(const std::string& program, const std::vector<std::string>& args,
                     const std::string& directory, double time_limit_seconds,
                     Child::Output output) {
  Child child;
  // The default result has exited false and status -1, so a check for any real exit status fails.
  if (!child.Start(program, args, directory, time_limit_seconds, output)) return ChildResult{};
  return child.Wait();
}

bool IsClearLastLine(const std::string& line) {
  return line == "Finished sucessfully" || line.rfind("ERROR - ", 0) == 0 ||
         line == "Program processing has terminated" || line.rfind("Syntax: ", 0) == 0;
}

}  // namespace program_testing
