/*
 * Reads the options first, then either runs the program's job in-process on a fixed clock or
 * prints the option problem in its place, and cuts the transcript into lines last.
 */
#include "test_support/runs/program_run.h"

#include <gtest/gtest.h>

#include "platform/clock.h"
#include "platform/console.h"
#include "platform/exit_status.h"

namespace testing_support {

// Blank lines inside the text are kept, but a final "\n" adds none: "a\n\nb\n" gives "a", "", "b",
// and empty text gives no lines.
std::vector<std::string> ConsoleLines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

ProgramRun RunProgramMain(const toolkit::ProgramFace& program, const std::vector<std::string>& args,
                          platform::FileSystem& fs, std::int32_t sort_memory) {
  const toolkit::ProgramOptions options = toolkit::ReadOptions(args, program.own_options);
  // An ASSERT cannot stand in a function that returns a value, so the run goes on after this
  // failure.
  EXPECT_FALSE(options.help || options.version || options.quiet)
      << "help, version and quiet runs are the built program's: tests/command_options_test.cpp";
  ProgramRun run;
  {
    // Writes into run.text, and its block ends before that text is cut into lines.
    platform::PlainConsole console(&run.text);
    platform::FixedClock clock({1995, 8, 5, 6}, {9, 5, 7, 0});
    if (options.problem.empty()) {
      run.exit_status = program.run(options.line, console, fs, clock, sort_memory);
    } else {
      console.WriteFailureLine(toolkit::OptionProblemLine(program, options.problem));
      run.exit_status = platform::kExitUsage;
    }
  }
  run.lines = ConsoleLines(run.text);
  return run;
}

}  // namespace testing_support
