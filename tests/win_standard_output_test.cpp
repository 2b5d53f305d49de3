// Standard output on Windows, redirected to a file: binary, so that every line ends with CR LF
// once, also a line of plover's list (which ends with CR itself), the help and the version line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "tests/child.h"
#include "tests/program_inputs.h"

namespace {

using program_testing::ChildResult;

// Where a line end is not CR LF, or a CR stands before one.
std::size_t FirstWrongLineEnd(const std::string& bytes) {
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    if (bytes[at] != '\n') continue;
    if (at == 0 || bytes[at - 1] != '\r' || (at >= 2 && bytes[at - 2] == '\r')) return at;
  }
  return std::string::npos;
}

TEST(WindowsStandardOutputTest, EveryLineEndsWithCrLfOnce) {
  testing_support::TempDir dir;
  dir.WriteFile("echoes.txt", program_testing::RawList({"ONE", "TWO", "THREE"}));
  const std::vector<std::vector<std::string>> runs = {
      {"compile", "echoes.txt", "backbone"}, {"list", "backbone"}, {"lookup", "backbone", "two"},
      {"--help"}, {"/?"}, {"-V"}, {"compile", "echoes.txt", "nul"}};
  for (const std::vector<std::string>& args : runs) {
    SCOPED_TRACE(args.back());
    ChildResult result = program_testing::RunChild(program_testing::PloverBinary(), args,
                                                   dir.path());
    EXPECT_TRUE(result.exited);
    ASSERT_FALSE(result.bytes.empty());
    EXPECT_EQ(FirstWrongLineEnd(result.bytes), std::string::npos) << result.bytes;
    EXPECT_EQ(result.bytes.substr(result.bytes.size() - 2), "\r\n");
  }
}

}  // namespace
