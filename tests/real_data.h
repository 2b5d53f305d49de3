// The real FTN files of the real-data folder, for the whole-program tests: where the folder is,
// reading one of its files, and the one table of every file with the program and processor a
// sysop would run on it and the number of tags its key file must hold. The folder is FTN_REALDATA,
// else ../shared/realdata beside the source tree; CI always has it.
#ifndef TESTS_REAL_DATA_H_
#define TESTS_REAL_DATA_H_

#include <span>
#include <string>
#include <vector>

namespace program_testing {

std::string RealDataDir();
bool ReadHostFile(const std::string& path, std::string* bytes);
// The files that MANIFEST.tsv lists; empty when the folder is absent.
std::vector<std::string> ManifestFiles();
// False when the real-data folder is not there, which fails the calling test under CI=true.
bool RealDataPresent();
// What a test that skips without the folder adds to its message.
inline constexpr char kNoRealDataFolder[] =
    " (set FTN_REALDATA, or put shared/ beside the source tree)";

enum class Program { kPlover, kKestrel };

struct RealFileCase {
  const char* file;
  Program program;
  const char* processor;  // kestrel's; empty for plover
  long tags;              // the key file's lines
  const char* note;       // why the figure is the program's, or why it changed; empty when neither
};

constexpr Program kPlover = Program::kPlover;
constexpr Program kKestrel = Program::kKestrel;
// The figure of a file whose run must fail here; its own test says how.
constexpr long kRunFails = -1;

// Every file of the folder, once.
std::span<const RealFileCase> RealFiles();

}  // namespace program_testing

#endif  // TESTS_REAL_DATA_H_
