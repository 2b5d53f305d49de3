// One run of a whole program in a test: its command line as the user types it, on a plain console
// that keeps the transcript, with the clock at Sat 5 Aug 1995 09:05:07.
//
// The options are read as the program reads them (toolkit::ReadOptions), so a test runs exactly
// the job that the same command line runs on the host. A wrong option gives the program's line for
// it on the console and status 2, as the program gives it on standard error. Help, version and
// quiet runs need the host's streams: the whole-program tests (tests/) cover them.
#ifndef TEST_SUPPORT_RUNS_PROGRAM_RUN_H_
#define TEST_SUPPORT_RUNS_PROGRAM_RUN_H_

#include <cstdint>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "toolkit/program_options.h"

namespace testing_support {

// The console text cut into its lines, without their "\n".
std::vector<std::string> ConsoleLines(const std::string& text);

// What one run of a program printed and returned.
struct ProgramRun {
  int exit_status = -1;
  std::string text;                // the whole console transcript
  std::vector<std::string> lines;  // the transcript's lines, the banner included
};

// Runs the program once on the command line `args` (without the program name), through `fs`.
ProgramRun RunProgramMain(const toolkit::ProgramFace& program, const std::vector<std::string>& args,
                          platform::FileSystem& fs, std::int32_t sort_memory);

}  // namespace testing_support

#endif  // TEST_SUPPORT_RUNS_PROGRAM_RUN_H_
