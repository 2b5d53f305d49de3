// The fault sweep of a whole run: proof that a run which meets a failed file operation says so in
// plain words, exits with status 1, keeps the older outputs byte for byte and leaves no temporary
// or work file behind.
//
// The sweep records the operation log of a clean run through platform::FaultyFileSystem. Then, for
// every operation number k, it runs the program again in a fresh directory that holds the inputs
// and the older outputs, each with a twin whose last part differs only in letter case, failing
// only operation k; and once more for every write, cutting that
// write short as a full disk does. Reads and writes are positioned (File::ReadAt, File::WriteAt),
// so there is no seek of its own to fail.
//
// What each case must show:
// - a failed presence search is the answer "not there": the run stops with the program's
//   not-found line, or, where it needs nothing more of the file, finishes as usual;
// - a failed create, write or read of the sort work file SOWRK.$$$ prints the sort's own three-line
//   report with code 12, 10 or 11, the system's text for them;
// - every other failure prints exactly one line "ERROR - <operation> failed for <file>...", last;
// - the older outputs, the twins and the rest of the directory are as they were, with two leftovers
//   that the design keeps on purpose: BALANCE.WRK after a sort failure (code 10 or 11) while the
//   sort delivers, and, when erasing an older output's backup fails after every new output is in
//   place, that backup under the name the error line gives (the new outputs then stay in place).
//   KESTREL.WRK after code 3 cannot come from a file fault; the programs' own tests cover it.
#ifndef TEST_SUPPORT_RUNS_FAULT_SWEEP_H_
#define TEST_SUPPORT_RUNS_FAULT_SWEEP_H_

#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "platform/file_system.h"
#include "test_support/platform/temp_dir.h"
#include "test_support/runs/program_run.h"
#include "toolkit/program_options.h"

namespace testing_support {

// Every file below a directory, by host name ("SUB/AREAS.KEY" for one in a subdirectory), with
// its bytes.
using DirectoryFiles = std::map<std::string, std::string>;
DirectoryFiles FilesOf(const TempDir& dir);

// Fails the test for each file that is missing, left behind or different, by name (not bytes).
void ExpectSameFiles(const DirectoryFiles& actual, const DirectoryFiles& expected);

struct SweepSubject {
  // Writes the run's inputs into a fresh directory.
  std::function<void(const TempDir&)> lay_inputs;
  // The older outputs, by host name, that a failed run must keep as they are.
  DirectoryFiles older_outputs;
  // Runs the program once through `fs`, whose relative names land in the directory.
  std::function<ProgramRun(platform::FileSystem& fs)> run;
  // The program's line for an input that is not there.
  std::string not_found_line;
  // The first line of the sort's output procedure: a sort failure after it is one while the sort
  // delivers.
  std::string delivering_line;
};

// Runs the sweep, reporting every broken promise as a test failure; returns the number of fault
// cases run.
std::size_t RunFaultSweep(const SweepSubject& subject);

// A program's job on one input file, for SweepEverySetUp.
struct SweptJob {
  const toolkit::ProgramFace* program = nullptr;
  std::string input_name;   // "areas.bbs": as the command line names it and the host spells it
  std::string input_bytes;
  // The job's command line for the input of this name ("fido/areas.bbs").
  std::function<std::vector<std::string>(const std::string& input)> command;
  // The older outputs of a job whose input is in `directory` ("" or "fido/").
  std::function<DirectoryFiles(const std::string& directory)> older_outputs;
  std::string not_found_line;   // as in SweepSubject
  std::string delivering_line;  // as in SweepSubject
};

// Sweeps the job in the set-ups that a whole run must survive: the input in the current directory
// with a sort that pages its items through its work file and with one that holds them in memory,
// and the input in the subdirectory "fido" with the paging sort. The input has one date in every
// run, so that outputs which name it stay the same. Records the number of fault cases run as the
// test's property "fault_cases", and returns it.
std::size_t SweepEverySetUp(const SweptJob& job);

}  // namespace testing_support

#endif  // TEST_SUPPORT_RUNS_FAULT_SWEEP_H_
