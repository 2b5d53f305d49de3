/*
 * Drives the SHOW command from its argument list to its console lines, on file systems held in
 * memory. RunShow turns the arguments into settings, hands them to ShowRun and splits the console
 * text into lines; ShowFile does this for a file system that holds one file, "areas". Where the
 * output is fully known the whole list of lines is compared, so an extra or a missing line fails
 * as a wrong one does. Each run has its own console and settings, so no test depends on another.
 */
#include "kestrel/show_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kestrel/show_command.h"
#include "platform/exit_status.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "test_support/runs/fault_sweep.h"
#include "toolkit/program_options.h"

namespace kestrel {
namespace {

using testing_support::ConsoleLines;

// What one run leaves behind. The status starts at -1, which is neither of the statuses 0 and 1
// the tests expect, so a run that never set it cannot pass.
struct Shown {
  int status = -1;
  std::vector<std::string> lines;
};

// Runs "SHOW ..." as the program does, options and all, on the file system given; FIDOCONFIG
// names /etc/fido.cfg.
Shown RunShow(platform::FileSystem& fs, const std::vector<std::string>& args) {
  std::string text;
  Shown shown;
  {
    // The console lives only in this block, so the text is split into lines after the console is
    // gone and can add nothing more.
    platform::PlainConsole console(&text);
    ShowSettings settings;
    auto environment = [](std::string_view name, std::string* value) {
      *value = "/etc/fido.cfg";
      // The value is written for any name, but only the result says whether the variable is set:
      // every name except FIDOCONFIG counts as unset.
      return name == "FIDOCONFIG";
    };
    const toolkit::CommandLine line = toolkit::ReadOptions(args, kShowOptions).line;
    // ShowRun runs only on settings that were read in full. A command line that is turned down
    // gives the usage status, and what the reader printed is still among the lines.
    shown.status = ReadShowCommandLine(line, console, environment, &settings)
                       ? ShowRun(settings, console, fs)
                       : platform::kExitUsage;
  }
  shown.lines = ConsoleLines(text);
  return shown;
}

// The bytes always go into "areas", so the arguments must name that file to reach them; a test
// that names another file gets the error for a missing one.
Shown ShowFile(const std::string& bytes, std::vector<std::string> args) {
  testing_support::MemoryFileSystem fs;
  fs.WriteFile("areas", bytes);
  return RunShow(fs, args);
}

constexpr const char* kHeader = "Garden Gate BBS ! Sysop\r\n";

// Each case is one area line and its one row: tag, path or board, then the links, parted by tabs.
// In the first case the node of -X1:234/6 does not lead the links; it marks the 6 that follows
// 1:234/5, which gives X1:234/6.0 between 5 and 7. A numeric first word under JMAIL_280,SQUISH
// leaves the second column empty but present, hence the two tabs in a row.
TEST(ShowRunTest, EachProcessorsLineGivesTheTagThePathOrBoardAndTheLinks) {
  const struct {
    const char* processor;
    std::string line;
    std::string row;
  } cases[] = {
      {"SQUISH_10", "EchoArea GARDENING C:\\SQUISH\\GARDEN -$ -X1:234/6 1:234/5 6 7",
       "GARDENING\tC:\\SQUISH\\GARDEN\t1:234/5.0\tX1:234/6.0\t1:234/7.0"},
      {"SQUISH_10", "EchoArea herbs C:\\SQUISH\\HERBS 1:234/5 2:345/6.1@fidonet -0",
       "HERBS\tC:\\SQUISH\\HERBS\t1:234/5.0\t2:345/6.1@FIDONET"},
      {"QMAIL", "c:\\mail\\garden gardening 1:234/5 2:345/6 7",
       "GARDENING\tC:\\MAIL\\GARDEN\t1:234/5.0\t2:345/6.0\t2:345/7.0"},
      // A chain without a zone is in the default zone; a point alone is one of the node before.
      {"QMAIL", "P TAG 5020/204 205 .1", "TAG\tP\t2:5020/204.0\t2:5020/205.0\t2:5020/205.1"},
      {"QECHO", "5 GARDENING 2:480/33.4 .7 33.49 481/33", 
       "GARDENING\t5\t2:480/33.4\t2:480/33.7\t2:480/33.49\t2:481/33.0"},
      {"ZMAILH_125", "12 GARDENING 1:234/5 R6 !W7",
       "GARDENING\t12\t1:234/5.0\tR1:234/6.0\t!W1:234/7.0"},
      {"JMAIL_210,HUDSON", "12 GARDENING 1:234/5 6 ; ask first",
       "GARDENING\t12\t1:234/5.0\t1:234/6.0"},
      {"JMAIL_280,SQUISH", "$D:\\MAIL\\GARDEN GARDENING 1:234/5 R6",
       "GARDENING\tD:\\MAIL\\GARDEN\t1:234/5.0\tR1:234/6.0"},
      {"JMAIL_280,SQUISH", "12 GARDENING 1:234/5", "GARDENING\t\t1:234/5.0"},
      {"JMAIL_280,JAM", "D:\\JAM\\GARDEN GARDENING 1:234/5 !W7",
       "GARDENING\tD:\\JAM\\GARDEN\t1:234/5.0\t!W1:234/7.0"},
      {"HUSKY", "EchoArea Gardening /var/spool/fido/garden -b Squish -a 2:5020/1 2:5020/204 5 -p 14",
       "GARDENING\t/var/spool/fido/garden\t2:5020/204.0\t2:5020/5.0"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.processor) + " " + c.line);
    // The HUSKY case is read without the header line; every other processor gets it before the
    // area line.
    bool husky = std::string(c.processor) == "HUSKY";
    Shown shown = ShowFile((husky ? "" : kHeader) + c.line + "\r\n", {"show", c.processor, "areas"});
    EXPECT_EQ(shown.status, platform::kExitSuccess);
    // One row exactly: the header line must give none, and no banner may come before the area.
    EXPECT_EQ(shown.lines, std::vector<std::string>{c.row});
  }
}

// The object also carries what a row leaves out: the options, the words that are no address, and
// the file and line the area came from.
TEST(ShowRunTest, JsonGivesEveryFieldTheFileAndLineAndEscapesTheTexts) {
  Shown squish = ShowFile(
      std::string(kHeader) + "\r\nEchoArea A\"B C:\\X -0 -X1:2/3 1:2/3 4@net foo ALL\r\n",
      {"show", "squish_10", "areas", "--json"});
  EXPECT_EQ(squish.status, platform::kExitSuccess);
  EXPECT_EQ(squish.lines,
            std::vector<std::string>{
                "{\"tag\":\"A\\\"B\",\"path\":\"C:\\\\X\",\"board\":\"\",\"links\":["
                "{\"address\":\"1:2/3.0\",\"mark\":\"X\",\"excluded\":true,\"zone\":1,\"net\":2,"
                "\"node\":3,\"point\":0,\"domain\":\"\"},"
                "{\"address\":\"1:2/4.0@NET\",\"mark\":\"\",\"excluded\":false,\"zone\":1,"
                "\"net\":2,\"node\":4,\"point\":0,\"domain\":\"NET\"}],"
                "\"unparsed\":[\"FOO\",\"ALL\"],\"options\":\"-0\",\"description\":\"\","
                "\"comment\":\"\",\"processor\":\"SQUISH_10\",\"file\":\"areas\",\"line\":3}"});
  // A fidoconfig area stands at its line of the file that includes it; KOI8-R bytes come as the
  // Latin-1 characters of their codes.
  testing_support::MemoryFileSystem fs;
  // Two files are needed here, so the test fills its own file system and calls RunShow directly.
  fs.WriteFile("config", "# main\r\ninclude areas.cfg\r\n");
  fs.WriteFile("areas.cfg", "\r\nEchoArea ru.x /x -d \"\xF0\xD2\xC9\tx\" 2:5020/1\r\n");
  Shown husky = RunShow(fs, {"show", "husky", "config", "-j"});
  EXPECT_EQ(husky.lines,
            std::vector<std::string>{
                "{\"tag\":\"RU.X\",\"path\":\"/x\",\"board\":\"\",\"links\":["
                "{\"address\":\"2:5020/1.0\",\"mark\":\"\",\"excluded\":false,\"zone\":2,"
                "\"net\":5020,\"node\":1,\"point\":0,\"domain\":\"\"}],\"unparsed\":[],"
                "\"options\":\"-d \\\"\\u00f0\\u00d2\\u00c9\\tx\\\"\",\"description\":"
                "\"\\u00f0\\u00d2\\u00c9\\tx\",\"comment\":\"\",\"processor\":\"HUSKY\","
                "\"file\":\"areas.cfg\",\"line\":2}"});
}

// Each area has a tag of one letter, so a case can state its expected areas as one short string,
// in file order.
TEST(ShowRunTest, ANodeFindsTheAreasItIsLinkedToWhateverFormItsAddressHas) {
  const std::string areas = std::string(kHeader) +
                            "P A 2:5020/204\r\n"
                            "P B 5020/204\r\n"           // no zone: the default zone
                            "P C 2:5020/100 204\r\n"     // relative to the node before
                            "P D 2:5020/204.1\r\n"       // a point of the node, not the node
                            "P E 1:5020/204\r\n"
                            "P F 2:5020/204@fidonet\r\n"
                            "P G 2:5020/200 .5 204.0\r\n"
                            "P H 204 2:5020/1\r\n";      // a node alone first is no link
  // With default zone 2, area B counts as 2:5020/204. With -z 1 both B and the node asked for move
  // to zone 1, where E already is, hence "BE". A domain matters only when both sides have one: F,
  // at fidonet, is found without a domain and with @FIDONET, but not with @othernet. In the last
  // case the tags allow C, D and H, and the node leaves only C.
  const struct {
    std::vector<std::string> options;
    std::string tags;
  } cases[] = {
      {{"--node", "2:5020/204"}, "ABCFG"},
      {{"--node", "2:5020/204.0"}, "ABCFG"},
      {{"-n", "5020/204"}, "ABCFG"},
      {{"-n", "5020/204", "-z", "1"}, "BE"},
      {{"-n", "2:5020/204@FIDONET"}, "ABCFG"},
      {{"-n", "2:5020/204@othernet"}, "ABCG"},
      {{"-n", "2:5020/204.1"}, "D"},
      {{"-n", "2:5020/204", "C", "d", "H"}, "C"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> args = {"show", "qmail", "areas"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    SCOPED_TRACE(testing::PrintToString(args));
    Shown shown = ShowFile(areas, args);
    // A named tag counts as found when the file has it, even if the node filter hides its area, so
    // the status stays a success.
    EXPECT_EQ(shown.status, platform::kExitSuccess);  // D and H are in the file
    std::string tags;
    // The tag ends at the first tab. A line without one, such as an error line, is added whole and
    // so fails the comparison.
    for (const std::string& line : shown.lines) tags += line.substr(0, line.find('\t'));
    EXPECT_EQ(tags, c.tags);
  }
  // An excluded node is not linked.
  Shown excluded = ShowFile(std::string(kHeader) + "EchoArea X P -X2:5020/204 2:5020/204\r\n",
                            {"show", "squish_10", "areas", "-n", "2:5020/204"});
  // The node is also listed as a plain link, yet -X wins and the area is not shown; no line at all
  // is printed.
  EXPECT_TRUE(excluded.lines.empty());
}

// Two areas share the tag GARDENING once letter case is ignored, and both are shown.
TEST(ShowRunTest, NamedTagsKeepTheirAreasInFileOrderAndTheMissingOnesAreSaid) {
  const std::string areas = std::string(kHeader) + "P ROSES\r\nP GARDENING 1:2/3\r\nP gardening\r\n";
  Shown shown = ShowFile(areas, {"show", "qmail", "areas", "gardening", "nordic", "Nordic", "x"});
  EXPECT_EQ(shown.status, platform::kExitFailure);
  // The order is that of the file for the rows and that of the arguments for the missing tags.
  // Naming nordic twice, in different letter case, gives one line only.
  EXPECT_EQ(shown.lines, (std::vector<std::string>{"GARDENING\tP\t1:2/3.0", "GARDENING\tP",
                                                    "NORDIC not found", "X not found"}));
  Shown json = ShowFile(areas, {"show", "qmail", "areas", "--json", "nordic"});
  EXPECT_EQ(json.status, platform::kExitFailure);
  // The missing tag is the only one named, so no area's object comes before this one.
  EXPECT_EQ(json.lines, std::vector<std::string>{"{\"tag\":\"NORDIC\",\"found\":false}"});
  Shown found = ShowFile(areas, {"show", "qmail", "areas", "ROSES", "gardening"});
  EXPECT_EQ(found.status, platform::kExitSuccess);
  // One area of ROSES and two of GARDENING.
  EXPECT_EQ(found.lines.size(), 3u);
}

// In each case the error line is the last one and the status is a failure, whatever was shown
// before it.
TEST(ShowRunTest, AFileThatCannotBeReadEndsTheRowsWithItsErrorLine) {
  Shown missing = ShowFile("", {"show", "qmail", "nothere.bbs"});
  EXPECT_EQ(missing.status, platform::kExitFailure);
  EXPECT_EQ(missing.lines, std::vector<std::string>{
                               "ERROR - open failed for nothere.bbs: No such file or directory"});
  testing_support::MemoryFileSystem fs;
  // The include that fails stands between the two areas. A is filtered out by the tag and B is
  // never reached, so the error is the only line, with no "B not found" after it.
  fs.WriteFile("config", "EchoArea A /a 2:1/1\r\ninclude gone.cfg\r\nEchoArea B /b\r\n");
  Shown husky = RunShow(fs, {"show", "husky", "config", "b"});
  EXPECT_EQ(husky.status, platform::kExitFailure);
  // An assertion that ends the test, since the next line reads the first element.
  ASSERT_EQ(husky.lines.size(), 1u);
  EXPECT_TRUE(husky.lines[0].starts_with("ERROR - open failed for gone.cfg: ")) << husky.lines[0];
  // A read that fails halfway: the rows read before it, then the line.
  testing_support::MemoryFileSystem base;
  base.WriteFile("areas", std::string(kHeader) + "P A\r\n");
  platform::FaultyFileSystem faulty(base);
  // Every read fails, the first one included, so no row comes out although the file holds an area.
  faulty.FailEvery(platform::FileOp::kRead);
  Shown failed = RunShow(faulty, {"show", "qmail", "areas"});
  EXPECT_EQ(failed.status, platform::kExitFailure);
  ASSERT_EQ(failed.lines.size(), 1u);
  EXPECT_TRUE(failed.lines[0].starts_with("ERROR - read failed for areas")) << failed.lines[0];
  // A NUL byte makes the file no text: the rows before its line, then the line that names it.
  Shown nul = ShowFile(std::string(kHeader) + "P A\r\nP B" + '\0' + "\r\nP C\r\n",
                       {"show", "qmail", "areas", "--json"});
  EXPECT_EQ(nul.status, platform::kExitFailure);
  ASSERT_EQ(nul.lines.size(), 2u);
  EXPECT_TRUE(nul.lines[0].starts_with("{\"tag\":\"A\",")) << nul.lines[0];
  EXPECT_EQ(nul.lines[1], "ERROR - read failed for areas, line 3: not a text file (a NUL byte)");
}

// AUTO picks the processor as the index does and names its pick; a file that plainly is another
// processor's is refused as the index refuses it, after the rows, naming show's command.
TEST(ShowRunTest, AutoAndAWrongProcessorAreJudgedByTheFilesEvidenceAsForIndex) {
  const std::string areas_bbs = std::string(kHeader) + "C:\\G GARDENING 1:234/5 6\r\n";
  const std::string squish_cfg = "EchoArea GARDENING C:\\G 1:234/5\r\n";
  const std::string text = "just some text\r\nmore of it\r\n";
  // The refusal follows the rows that the wrong reading yields. Read as QMAIL, the config line
  // gives ECHOAREA as its path and GARDENING as its tag, so a row is printed first; read as
  // SQUISH_10, the other file gives no area and the refusal stands alone.
  const struct {
    std::string bytes;
    std::string processor;
    int status;
    std::vector<std::string> lines;
  } cases[] = {
      {areas_bbs, "auto", 0, {"GARDENING\tC:\\G\t1:234/5.0\t1:234/6.0"}},
      {squish_cfg, "AUTO", 0, {"GARDENING\tC:\\G\t1:234/5.0"}},
      {text, "auto", 1,
       {"ERROR - show failed for areas: auto picks no processor: no config keyword and no area "
        "with links shows its processor: as SQUISH_10 or HUSKY it holds no area, as QMAIL, QECHO "
        "or ZMAILH_125 1 area"}},
      {areas_bbs, "squish_10", 1,
       {"ERROR - show failed for areas: no echo area as SQUISH_10; as QMAIL, QECHO or ZMAILH_125 "
        "it holds 1 area: kestrel show qmail areas"}},
      {squish_cfg, "qmail", 1,
       {"GARDENING\tECHOAREA\t1:234/5.0",
        "ERROR - show failed for areas: no QMAIL areas file: it is a config; as SQUISH_10 or HUSKY "
        "it holds 1 area: kestrel show squish_10 areas"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.processor + " " + c.bytes);
    Shown shown = ShowFile(c.bytes, {"show", c.processor, "areas"});
    EXPECT_EQ(shown.status, c.status);
    EXPECT_EQ(shown.lines, c.lines);
  }
  Shown json = ShowFile(squish_cfg, {"show", "auto", "areas", "--json"});
  ASSERT_EQ(json.lines.size(), 1u);
  // SQUISH_10 and HUSKY both find one area in this file, and AUTO settles on SQUISH_10. Only that
  // field is searched for, as the rest of the object is not at issue here.
  EXPECT_NE(json.lines[0].find("\"processor\":\"SQUISH_10\""), std::string::npos) << json.lines[0];
}

// The name is taken from FIDOCONFIG when nothing follows the processor.
TEST(ShowRunTest, WithoutAFileTheProcessorsOwnIsReadAsForIndex) {
  testing_support::MemoryFileSystem fs;
  fs.MakeDirectory("etc");
  fs.WriteFile("etc/fido.cfg", "EchoArea A /a\r\n");
  // The memory file system names from its root: "/etc/fido.cfg" is etc/fido.cfg there.
  Shown shown = RunShow(fs, {"show", "husky"});
  EXPECT_EQ(shown.status, platform::kExitSuccess) << testing::PrintToString(shown.lines);
  EXPECT_EQ(shown.lines, std::vector<std::string>{"A\t/a"});
  // A host without a default (Windows) and no FIDOCONFIG: the line that says how to name it.
  std::string text;
  {
    platform::PlainConsole console(&text);
    ShowSettings settings;
    const toolkit::CommandLine line = toolkit::ReadOptions({"show", "husky"}, kShowOptions).line;
    // RunShow always supplies FIDOCONFIG, so this part calls the reader itself, with no lookup and
    // with the Windows conventions. Reading must fail before there is anything to show, leaving
    // the error and the syntax line.
    EXPECT_FALSE(ReadShowCommandLine(line, console, nullptr, &settings,
                                     platform::kWindowsConventions));
  }
  EXPECT_EQ(ConsoleLines(text),
            (std::vector<std::string>{
                "ERR - Set FIDOCONFIG to your fidoconfig file, or name it after HUSKY",
                std::string(kShowSyntax)}));
}

}  // namespace
}  // namespace kestrel
