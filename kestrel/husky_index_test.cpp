// Whole index runs of fidoconfig files (HUSKY): includes through [configdir], the default file,
// the failures of the preprocessor, and every file operation failed in turn with an include.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "kestrel/kestrel.h"
#include "platform/file_system.h"
#include "test_support/platform/host_reason.h"
#include "test_support/platform/temp_dir.h"
#include "test_support/runs/fault_sweep.h"
#include "test_support/runs/run_files.h"
#include "toolkit/sort_engine.h"

namespace kestrel {
namespace {

using testing_support::DosText;
using testing_support::ExpectedKeyFile;
using testing_support::LeftOvers;
using testing_support::ProgramRun;
using testing_support::TempDir;

// Output lines that come before a run's own messages; AfterBanner skips this many.
constexpr std::size_t kBannerLines = 8;

// A main config that includes its areas beside it, and the areas of both.
void LayFidoConfig(const TempDir& dir) {
  // The two files hold four echo areas between them: local.chat in the main file, then ru.linux,
  // Ru.Blog and ru.linux again in the included one. The netmail, bad and defaults lines give no
  // tag, ru.old is commented out, and the line with -d continues Ru.Blog.
  dir.MakeDirectory("fido");
  dir.WriteFile("fido/config",
                DosText({"# hpt main config", "Address 2:5020/9696",
                         "NetmailArea NETMAIL /var/fido/netmail",
                         "EchoArea local.chat /var/fido/chat -b Squish",
                         "include [configdir]areas.cfg", "BadArea BAD /var/fido/bad"}));
  dir.WriteFile("fido/areas.cfg",
                DosText({"EchoAreaDefaults -b Squish",
                         "EchoArea\tru.linux\t/var/fido/ru.linux\t2:5020/1",
                         "#EchoArea ru.old /var/fido/old",
                         "EchoArea \"Ru.Blog\" /var/fido/blog \\", "   -d \"a blog\" 2:5020/2",
                         "EchoArea ru.linux /var/fido/again"}));
}

ProgramRun RunIn(const TempDir& dir, const std::vector<std::string>& args) {
  // The host file system is given the temporary directory, so a relative name such as fido/config
  // is found there and not where the test was started.
  std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(dir.path());
  return testing_support::RunProgramMain(KestrelFace(), args, *fs, toolkit::kSortMemory);
}

std::vector<std::string> AfterBanner(const ProgramRun& run) {
  // Short output gives an empty list, so the size checks in the tests fail instead of an iterator
  // running past the end.
  if (run.lines.size() < kBannerLines) return {};
  return std::vector<std::string>(run.lines.begin() + kBannerLines, run.lines.end());
}

TEST(HuskyIndexTest, IndexesTheEchoAreasOfTheConfigAndItsIncludes) {
  TempDir dir;
  LayFidoConfig(dir);
  ProgramRun run = RunIn(dir, {"index", "husky", "fido/config"});
  EXPECT_EQ(run.exit_status, 0);
  std::vector<std::string> lines = AfterBanner(run);
  ASSERT_GE(lines.size(), 2u);
  EXPECT_EQ(lines[0], "Indexing FIDO/CONFIG");
  // The count of 4 includes ru.linux twice: a repeated tag is not merged.
  EXPECT_EQ(lines[1], "  -- Extracting echo tags...[4] completed");
  // Tags are written in upper case, and the quotes around Ru.Blog are gone.
  EXPECT_EQ(dir.ReadFile("fido/CONFIG.KEY"),
            ExpectedKeyFile({"LOCAL.CHAT", "RU.LINUX", "RU.BLOG", "RU.LINUX"}));
  EXPECT_TRUE(LeftOvers(dir.Entries()).empty());
}

// Sets (or, with "", clears) FIDOCONFIG for this process, on either host.
bool SetFidoConfig(const char* value) {
#ifdef _WIN32
  return _putenv_s("FIDOCONFIG", value) == 0;
#else
  // An empty value has to remove the variable, as setenv with "" would leave it defined but empty.
  // On Windows, _putenv_s removes it when given "".
  return *value != '\0' ? setenv("FIDOCONFIG", value, 1) == 0 : unsetenv("FIDOCONFIG") == 0;
#endif
}

TEST(HuskyIndexTest, WithoutAFileReadsTheOneFidoConfigNames) {
  TempDir dir;
  LayFidoConfig(dir);
  // The environment is shared by the whole process, so the variable is set just before the run and
  // cleared right after it, ahead of the checks that could leave the test early.
  ASSERT_TRUE(SetFidoConfig("fido/config"));
  ProgramRun run = RunIn(dir, {"index", "HUSKY"});
  SetFidoConfig("");
  EXPECT_EQ(run.exit_status, 0);
  std::vector<std::string> lines = AfterBanner(run);
  ASSERT_GE(lines.size(), 1u);
  EXPECT_EQ(lines[0], "Indexing FIDO/CONFIG (from FIDOCONFIG)");
  EXPECT_TRUE(dir.Has("fido/CONFIG.KEY"));
}

// "\\" separates in the name of the main file as "/" does, so [configdir] is its directory and
// not the current one, where an areas.cfg of another config stands.
TEST(HuskyIndexTest, ConfigDirOfAMainFileNamedWithBackslashesIsItsDirectory) {
  // Each row names the same file in another way, and the key file must come out the same for all
  // three.
  const struct {
    const char* what;
    bool absolute;        // the directory's own path in front, its "/" turned into "\\"
    bool from_fidoconfig;  // else named on the command line
  } cases[] = {{"relative, on the command line", false, false},
               {"relative, in FIDOCONFIG", false, true},
               {"absolute, in FIDOCONFIG", true, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LayFidoConfig(dir);
    // This file stands where a [configdir] of "./" would lead, so a wrong directory would bring
    // OTHER.CONFIG into the key file.
    dir.WriteFile("areas.cfg", DosText({"EchoArea OTHER.CONFIG /var/fido/other"}));
    std::string named = c.absolute ? dir.path() + "\\fido\\config" : "fido\\config";
    // Turns the separators inside the temporary directory's own path as well, so the absolute name
    // holds no "/".
    std::replace(named.begin(), named.end(), '/', '\\');
    std::vector<std::string> args = {"index", "husky"};
    if (c.from_fidoconfig) {
      ASSERT_TRUE(SetFidoConfig(named.c_str()));
    } else {
      args.push_back(named);
    }
    ProgramRun run = RunIn(dir, args);
    // Also runs for the row that set nothing, where it has no effect.
    SetFidoConfig("");
    EXPECT_EQ(run.exit_status, 0) << run.text;
    EXPECT_EQ(dir.ReadFile("fido/CONFIG.KEY"),
              ExpectedKeyFile({"LOCAL.CHAT", "RU.LINUX", "RU.BLOG", "RU.LINUX"}));
  }
}

// Each row swaps the contents of the included file and leaves the main one alone, so the fault
// arises one include deep and the place in the error is in fido/areas.cfg. In the key file row the
// included file does exist, and the run still refuses it because it is its own output.
TEST(HuskyIndexTest, AFaultyConfigFailsAndKeepsTheOlderKeyFile) {
  const struct {
    const char* what;
    std::vector<std::string> areas;  // the included file's lines
    std::string error;
  } cases[] = {
      {"a missing include", {"include /husky/cfg/msgbase.bland.cfg"},
       "ERROR - open failed for /husky/cfg/msgbase.bland.cfg: " +
           testing_support::MissingDirectoryReason() + " (included at fido/areas.cfg, line 1)"},
      {"an include loop", {"EchoArea A /a", "include fido/areas.cfg"},
       "ERROR - include failed for fido/areas.cfg: an include loop (fido/areas.cfg, line 2 "
       "includes a file that includes it)"},
      {"an EchoArea without a tag", {"EchoArea A /a", "EchoArea"},
       "ERROR - parse failed for fido/areas.cfg, line 2: EchoArea without a tag"},
      {"an include of the key file the run writes", {"include fido/CONFIG.KEY"},
       "ERROR - create failed for fido/CONFIG.KEY: the key file would replace the included file "
       "(included at fido/areas.cfg, line 1)"},
      {"an else without its if", {"else"},
       "ERROR - parse failed for fido/areas.cfg, line 1: else without if"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    TempDir dir;
    LayFidoConfig(dir);
    dir.WriteFile("fido/areas.cfg", DosText(c.areas));
    // The older key file has contents no run would write, so finding them unchanged shows that the
    // failed run did not replace it.
    dir.WriteFile("fido/CONFIG.KEY", "OLDER\r\n");
    ProgramRun run = RunIn(dir, {"index", "husky", "fido/config"});
    EXPECT_EQ(run.exit_status, 1);
    ASSERT_FALSE(run.lines.empty());
    // The error is the last line of output; anything printed before the failure is not compared.
    EXPECT_EQ(run.lines.back(), c.error);
    EXPECT_EQ(dir.ReadFile("fido/CONFIG.KEY"), "OLDER\r\n");
    // Both the top directory and fido are searched, as the key file's directory is not the one the
    // run works in.
    EXPECT_TRUE(LeftOvers(dir.Entries()).empty());
    EXPECT_TRUE(LeftOvers(dir.Entries("fido")).empty());
  }
}

// The main config in a subdirectory includes a second file there: every open, read and close of
// either is failed in turn.
TEST(HuskyIndexTest, EveryFailedOrShortFileOperationFailsCleanly) {
  testing_support::SweepSubject subject;
  subject.lay_inputs = LayFidoConfig;
  subject.older_outputs = {{"fido/CONFIG.KEY", "OLDER\r\n"}};
  // The run takes the file system as a parameter so that the sweep can pass one that fails a
  // chosen operation; opening a host file system here would leave those failures without effect.
  subject.run = [](platform::FileSystem& fs) {
    return testing_support::RunProgramMain(KestrelFace(), {"index", "husky", "fido/config"}, fs,
                                           toolkit::kSortMemory);
  };
  subject.not_found_line = "ERROR -  Areas file name not found";
  subject.delivering_line = "  -- Outputing sorted data to balancing file";
  std::size_t run = testing_support::RunFaultSweep(subject);
  // A lower bound on the cases run, so that a sweep which ended early does not pass unnoticed.
  EXPECT_GT(run, 20u);
  RecordProperty("fault_cases", static_cast<int>(run));
}

}  // namespace
}  // namespace kestrel
