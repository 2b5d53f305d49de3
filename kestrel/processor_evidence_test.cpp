#include "kestrel/processor_evidence.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/kestrel.h"
#include "test_support/platform/memory_file_system.h"
#include "test_support/runs/program_run.h"
#include "test_support/runs/run_files.h"
#include "toolkit/sort_engine.h"

namespace kestrel {

namespace {

using testing_support::ExpectedKeyFile;

constexpr const char* kOlderKeyFile = "OLDER\r\n";

// An AREAS.BBS as a converter writes it (no origin line), a Squish config, a fidoconfig whose
// areas come from an include, and an echo list.
const std::string kAreasBbs =
    "; made by fconf2areasbbs\n$/var/spool/ftn/a fido.a 2:5020/12000\nP fido.b 2:5020/1 .4\n";
const std::string kSquishConfig =
    "; Squish\nAddress 2:5020/1\nEchoArea FIDO.A C:\\A -$ 2:5020/2\nEchoArea FIDO.B C:\\B\n";
const std::string kFidoConfig = "Address 2:5020/1\nInclude areas.inc\n";
const std::string kIncluded = "EchoArea fido.a /a -b Squish 2:5020/2\nEchoArea fido.b /b\n";
const std::string kEchoList = "FIDO.A The first echo\nFIDO.B The second echo\n";

struct EvidenceCase {
  const char* name;
  std::string bytes;  // of the file "areas"
  const char* processor;
  int status;
  std::string last_line;  // the run's last console line
  std::vector<std::string> tags;  // of the new key file; unused when the run fails
};

// Each run over the file "areas" (with "areas.inc" beside it) in a directory that holds an older
// key file: a refused run keeps it byte for byte and leaves no work file.
void ExpectRuns(const std::vector<EvidenceCase>& cases) {
  for (const EvidenceCase& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " as " + c.processor);
    testing_support::MemoryFileSystem fs;
    fs.WriteFile("areas", c.bytes);
    fs.WriteFile("areas.inc", kIncluded);
    fs.WriteFile("AREAS.KEY", kOlderKeyFile);
    testing_support::ProgramRun run = testing_support::RunProgramMain(
        KestrelFace(), {"index", c.processor, "areas"}, fs, toolkit::kSortMemory);
    EXPECT_EQ(run.exit_status, c.status) << run.text;
    ASSERT_FALSE(run.lines.empty());
    EXPECT_EQ(run.lines.back(), c.last_line);
    EXPECT_EQ(fs.ReadFile("AREAS.KEY"), c.status == 0 ? ExpectedKeyFile(c.tags) : kOlderKeyFile);
    EXPECT_EQ(testing_support::LeftOvers(fs.Entries()), std::vector<std::string>{});
  }
}

constexpr const char* kFinished = "Finished sucessfully";

TEST(ProcessorEvidenceTest, AnAreasFileRunOnAConfigFailsNamingTheConfigsProcessors) {
  ExpectRuns({
      {"a Squish config", kSquishConfig, "qmail", 1,
       "ERROR - index failed for areas: no QMAIL areas file: it is a config; as SQUISH_10 or "
       "HUSKY it holds 2 areas: kestrel index squish_10 areas",
       {}},
      {"a fidoconfig with its areas in an include", kFidoConfig, "zmailh_125", 1,
       "ERROR - index failed for areas: no ZMAILH_125 areas file: it is a config; as HUSKY it "
       "holds 2 areas: kestrel index husky areas",
       {}},
      {"a Squish config whose areas are in its AREAS.BBS", "Address 2:5020/1\nAreasBBS a.bbs\n",
       "jmail_280,jam", 1,
       "ERROR - index failed for areas: config keywords and no JMAIL_280 area with links; as "
       "SQUISH_10 or HUSKY it holds no area: kestrel index squish_10 areas",
       {}},
      // A board named like a keyword is no config when the file holds areas with links.
      {"an AREAS.BBS with a board Link", "Origin ! Sysop\nLink LINKS 2:5020/1\n1 B 2:5020/2\n",
       "qecho", 0, kFinished, {"LINKS", "B"}},
      // No evidence against QMAIL: its first line is the origin line, the second an area.
      {"an echo list", kEchoList, "qmail", 0, kFinished, {"THE"}},
  });
}

TEST(ProcessorEvidenceTest, AConfigRunThatFindsNoAreaFailsWhereAnotherProcessorReadsThem) {
  ExpectRuns({
      {"an AREAS.BBS", kAreasBbs, "husky", 1,
       "ERROR - index failed for areas: no echo area as HUSKY; as QMAIL, QECHO or ZMAILH_125 it "
       "holds 2 areas: kestrel index qmail areas",
       {}},
      {"a fidoconfig with its areas in an include", kFidoConfig, "squish_10", 1,
       "ERROR - index failed for areas: no echo area as SQUISH_10; as HUSKY it holds 2 areas, as "
       "QMAIL, QECHO or ZMAILH_125 1 area: kestrel index husky areas",
       {}},
      // Legal empty configs: keywords and no echo area, a fidoconfig statement whose branch
      // holds the areas, areas commented out, comments alone, nothing at all.
      {"a Squish config whose areas are in its AREAS.BBS", "Address 2:5020/1\nAreasBBS a.bbs\n",
       "squish_10", 0, kFinished, {}},
      {"a fidoconfig whose branch is not taken",
       "if [module]==none\nEchoArea FIDO.A /a 2:5020/2\nendif\n", "husky", 0, kFinished, {}},
      {"a fidoconfig of areas commented out",
       "#EchoArea FIDO.A /a 2:5020/2\n# EchoArea FIDO.B /b 2:5020/2\n#X C 2:5020/3\n", "husky",
       0, kFinished, {}},
      {"comments", "; nothing here yet\n;\n", "squish_10", 0, kFinished, {}},
      {"an empty file", "", "husky", 0, kFinished, {}},
      {"an empty file", "", "qmail", 0, kFinished, {}},
  });
}

// AUTO names the processor it picks on the Indexing line, and refuses a file that shows none.
TEST(ProcessorEvidenceTest, AutoPicksTheProcessorTheLinesShowOrRefuses) {
  const struct {
    const char* name;
    std::string bytes;
    const char* indexing;  // the Indexing line
    std::string last_line;
  } cases[] = {
      {"a fidoconfig", kFidoConfig, "Indexing AREAS as HUSKY", kFinished},
      {"a Squish config", kSquishConfig, "Indexing AREAS as SQUISH_10", kFinished},
      {"an AREAS.BBS", kAreasBbs, "Indexing AREAS as QMAIL", kFinished},
      {"an empty file", "", "Indexing AREAS as QMAIL", kFinished},
      {"an echo list", kEchoList, "Indexing AREAS",
       "ERROR - index failed for areas: auto picks no processor: no config keyword and no area "
       "with links shows its processor: as SQUISH_10 or HUSKY it holds no area, as QMAIL, QECHO "
       "or ZMAILH_125 1 area"},
      // HUSKY takes the quotes off a tag, Squish keeps them.
      {"a config that Squish and HUSKY read apart", "EchoArea \"FIDO.A\" /a 2:5020/1\n",
       "Indexing AREAS",
       "ERROR - index failed for areas: auto picks no processor: its config keywords fit "
       "SQUISH_10 and HUSKY, which read other tags: as SQUISH_10 or HUSKY it holds 1 area"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing_support::MemoryFileSystem fs;
    fs.WriteFile("areas", c.bytes);
    fs.WriteFile("areas.inc", kIncluded);
    testing_support::ProgramRun run = testing_support::RunProgramMain(
        KestrelFace(), {"index", "auto", "areas"}, fs, toolkit::kSortMemory);
    ASSERT_GE(run.lines.size(), 10u);
    EXPECT_EQ(run.lines[8], c.indexing);
    EXPECT_EQ(run.lines.back(), c.last_line);
    EXPECT_EQ(run.exit_status, c.last_line == kFinished ? 0 : 1);
  }
}

}  // namespace

}  // namespace kestrel
