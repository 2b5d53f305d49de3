// Outputs are regular files: an output's name that reaches a FIFO, a device or a symbolic link is
// an error line with status 1, and the entry is left as it is, for every output of both
// programs. Run as root, as CI runs, where nothing but the programs' own rule keeps them off.
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "tests/child.h"
#include "tests/program_inputs.h"

namespace {

using program_testing::ChildResult;

enum class Node { kFifo, kDevice, kLink };

// Makes the entry; false when the host does not let the test make it (a device without the
// right to).
bool MakeNode(const testing_support::TempDir& dir, const std::string& name, Node node) {
  const std::string path = dir.Path(name);
  switch (node) {
    case Node::kFifo: return mkfifo(path.c_str(), 0644) == 0;
    case Node::kDevice: return mknod(path.c_str(), S_IFCHR | 0644, makedev(1, 3)) == 0;
    case Node::kLink:
      dir.WriteFile("TARGET.TXT", "the link's target\r\n");
      return symlink("TARGET.TXT", path.c_str()) == 0;
  }
  return false;
}

bool IsNode(const testing_support::TempDir& dir, const std::string& name, Node node) {
  struct stat info;
  if (lstat(dir.Path(name).c_str(), &info) != 0) return false;
  switch (node) {
    case Node::kFifo: return S_ISFIFO(info.st_mode);
    case Node::kDevice: return S_ISCHR(info.st_mode);
    case Node::kLink: return S_ISLNK(info.st_mode);
  }
  return false;
}

const char* Reason(Node node) {
  switch (node) {
    case Node::kFifo: return "a FIFO, not a regular file";
    case Node::kDevice: return "a device, not a regular file";
    case Node::kLink: return "a symbolic link, not a regular file";
  }
  return "";
}

TEST(SpecialOutputsTest, AnOutputThatIsAFifoADeviceOrALinkIsAnErrorAndIsKept) {
  struct Job {
    const char* what;
    const char* output;  // the output's host name
    std::vector<std::string> args;
  };
  const std::vector<Job> jobs = {
      {"list -o", "LISTED.TXT", {"list", "back", "-o", "LISTED.TXT"}},
      {"compile key file", "BACK.KEY", {"compile", "echoes.txt", "back"}},
      {"compile description file", "BACK.RDM", {"compile", "echoes.txt", "back"}},
      {"compile report", "BACK.RPT", {"compile", "echoes.txt", "back"}},
      {"index key file", "AREAS.KEY", {"index", "qmail", "areas.bbs"}},
  };
  const std::vector<std::string> tags = program_testing::NumberedTags(5);
  for (Node node : {Node::kFifo, Node::kDevice, Node::kLink}) {
    for (const Job& job : jobs) {
      SCOPED_TRACE(std::string(job.what) + " onto " + Reason(node));
      testing_support::TempDir dir;
      dir.WriteFile("ECHOES.TXT", program_testing::RawList(tags));
      dir.WriteFile("AREAS.BBS", program_testing::QMailAreas(tags));
      if (job.args[0] == "list") {
        ASSERT_TRUE(program_testing::RunChild(program_testing::PloverBinary(),
                                              {"compile", "echoes.txt", "back"}, dir.path())
                        .exited);
      }
      if (!MakeNode(dir, job.output, node)) {
        ASSERT_EQ(node, Node::kDevice) << "could not make the entry";
        continue;  // no right to make a device node here
      }
      const std::vector<std::string> before = dir.Entries();
      const std::string binary = job.args[0] == "index" ? program_testing::KestrelBinary()
                                                        : program_testing::PloverBinary();
      ChildResult result = program_testing::RunChild(binary, job.args, dir.path(), 30);
      ASSERT_TRUE(result.exited) << result.output;
      EXPECT_EQ(result.exit_status, 1) << result.output;
      ASSERT_FALSE(result.lines.empty());
      EXPECT_EQ(result.lines.back(), std::string("ERROR - create failed for ") + job.output +
                                         ": " + Reason(node));
      EXPECT_TRUE(IsNode(dir, job.output, node));
      EXPECT_EQ(dir.Entries(), before);
    }
  }
}

}  // namespace
