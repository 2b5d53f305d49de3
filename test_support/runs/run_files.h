// Test support for the runs of both programs: DOS text of lines, the key file a list of tags should
// give, and the left-over work and temporary files of a directory listing.
#ifndef TEST_SUPPORT_RUNS_RUN_FILES_H_
#define TEST_SUPPORT_RUNS_RUN_FILES_H_

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "test_support/runs/fault_sweep.h"
#include "toolkit/key_file.h"

namespace testing_support {

// The lines joined with CR LF after each.
inline std::string DosText(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// The key file of these tags: sorted by byte value, then written median-first.
inline std::string ExpectedKeyFile(std::vector<std::string> tags) {
  std::sort(tags.begin(), tags.end());  // std::string compares bytes as unsigned values
  std::vector<std::string> lines;
  for (std::int32_t record : toolkit::BalancedOrder(static_cast<std::int32_t>(tags.size()))) {
    lines.push_back(tags[static_cast<std::size_t>(record)]);
  }
  return DosText(lines);
}

// The entries of a directory listing that are left-over work or temporary files.
inline std::vector<std::string> LeftOvers(const std::vector<std::string>& entries) {
  std::vector<std::string> left;
  for (const std::string& name : entries) {
    bool temporary = name.size() > 4 && name.compare(name.size() - 4, 4, ".TMP") == 0;
    if (temporary || name == "KESTREL.WRK" || name == "BALANCE.WRK" || name == "SOWRK.$$$") {
      left.push_back(name);
    }
  }
  return left;
}

}  // namespace testing_support

#endif  // TEST_SUPPORT_RUNS_RUN_FILES_H_
