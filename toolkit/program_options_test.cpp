#include "toolkit/program_options.h"

#include <gtest/gtest.h>

#include <span>
#include <string>
#include <vector>

namespace toolkit {
namespace {

using Args = std::vector<std::string>;

struct OptionsCase {
  Args args;
  std::string flags;  // the options set: "h", "V", "q" in this order
  Args rest;          // the arguments that are not options
  std::string problem;
};

std::string Flags(const ProgramOptions& options) {
  return std::string(options.help ? "h" : "") + (options.version ? "V" : "") +
         (options.quiet ? "q" : "");
}

void ExpectReadAs(std::span<const OptionsCase> cases, std::span<const ProgramOption> own) {
  for (const OptionsCase& c : cases) {
    std::string trace;
    for (const std::string& arg : c.args) trace += "[" + arg + "]";
    SCOPED_TRACE(trace);
    ProgramOptions options = ReadOptions(c.args, own);
    EXPECT_EQ(Flags(options), c.flags);
    EXPECT_EQ(options.args, c.rest);
    EXPECT_EQ(options.problem, c.problem);
  }
}

TEST(ReadOptionsTest, TakesTheOptionsAnywhereAndKeepsTheArgumentsInOrder) {
  const Args compile = {"compile", "echoes.txt", "backbone"};
  const OptionsCase cases[] = {
      {compile, "", compile, ""},
      {{}, "", {}, ""},
      {{"-h"}, "h", {}, ""},
      {{"--help"}, "h", {}, ""},
      {{"--he"}, "h", {}, ""},
      {{"-V"}, "V", {}, ""},
      {{"--version"}, "V", {}, ""},
      {{"--v"}, "V", {}, ""},
      {{"-q", "compile", "echoes.txt", "backbone"}, "q", compile, ""},
      {{"compile", "--quiet", "echoes.txt", "backbone"}, "q", compile, ""},
      {{"compile", "echoes.txt", "backbone", "-q"}, "q", compile, ""},
      {{"-qV"}, "Vq", {}, ""},
      {{"-hq", "-V"}, "hVq", {}, ""},
      {{"compile", "--", "-echoes.txt", "--quiet"}, "", {"compile", "-echoes.txt", "--quiet"}, ""},
      {{"-q", "--", "--"}, "q", {"--"}, ""},
      {{"compile", "-", "backbone"}, "", {"compile", "-", "backbone"}, ""},
      {{"compile", "", "backbone"}, "", {"compile", "", "backbone"}, ""},
      {{"-x", "compile"}, "", {"compile"}, "unknown option -x"},
      {{"-qz"}, "q", {}, "unknown option -z"},
      {{"--frobnicate"}, "", {}, "unknown option --frobnicate"},
      {{"--quiet=yes"}, "q", {}, "option --quiet takes no value"},
      {{"--=q"}, "", {}, "unknown option --=q"},
      {{"-H"}, "", {}, "unknown option -H"},
      {{"--HELP"}, "", {}, "unknown option --HELP"},
      {{"-v", "--bad"}, "", {}, "unknown option -v"},
  };
  ExpectReadAs(cases, {});
}

TEST(ReadOptionsTest, HandsAValueOptionToTheProgramAsTheOptionAndItsValue) {
  const ProgramOption output[] = {{'o', "output"}};
  const Args list = {"list", "backbone", "-o", "out.txt"};
  const OptionsCase cases[] = {
      {{"list", "backbone", "-o", "out.txt"}, "", list, ""},
      {{"list", "backbone", "-oout.txt"}, "", list, ""},
      {{"list", "-q", "backbone", "--output", "out.txt"}, "q", list, ""},
      {{"list", "backbone", "--output=out.txt"}, "", list, ""},
      {{"list", "backbone", "--out=out.txt", "-q"}, "q", list, ""},
      {{"list", "-o", "-q", "backbone"}, "", {"list", "-o", "-q", "backbone"}, ""},
      {{"list", "backbone", "-o"}, "", {"list", "backbone"}, "option -o needs a value"},
      {{"list", "backbone", "--output="}, "", {"list", "backbone"}, "option -o needs a value"},
      {{"list", "--", "-o"}, "", {"list", "-o"}, ""},
  };
  ExpectReadAs(cases, output);
  EXPECT_EQ(ReadOptions({"-o", "x"}).problem, "unknown option -o");
}

TEST(ReadOptionsTest, HandsAnOptionWithoutValueToTheProgramAsItsLetter) {
  const ProgramOption own[] = {{'n', "node"}, {'j', "json", false}};
  const Args show = {"show", "-j", "qmail", "areas.bbs"};
  const OptionsCase cases[] = {
      {{"show", "-j", "qmail", "areas.bbs"}, "", show, ""},
      {{"show", "--json", "qmail", "areas.bbs"}, "", show, ""},
      {{"show", "--js", "qmail", "areas.bbs"}, "", show, ""},
      {{"show", "-qj", "qmail", "areas.bbs"}, "q", show, ""},
      {{"show", "-jq", "qmail", "areas.bbs"}, "q", show, ""},
      {{"-j", "show", "--node=2:5020/204"}, "", {"-j", "show", "-n", "2:5020/204"}, ""},
      {{"show", "--json=yes"}, "", {"show", "-j"}, "option --json takes no value"},
      {{"show", "-jx"}, "", {"show", "-j"}, "unknown option -x"},
      // A value option among joined letters takes the rest of them, or the next argument.
      {{"show", "-qn", "2:5020/204", "-jn5020/204"}, "q",
       {"show", "-n", "2:5020/204", "-j", "-n", "5020/204"}, ""},
      {{"show", "-nq"}, "", {"show", "-n", "q"}, ""},
      {{"show", "-qn"}, "q", {"show"}, "option -n needs a value"},
  };
  ExpectReadAs(cases, own);
}

void PrintAbout(platform::Console& console) { console.WriteLine("About the command."); }
int RunNothing(const std::vector<std::string>&, platform::Console&, platform::FileSystem&,
               platform::Clock&, std::int32_t) {
  return 0;
}

TEST(PrintHelpTest, GivesTheCommandLineTheOptionsTheStatusesAndTheManualPage) {
  const std::string_view command_lines[] = {"fly FROM TO", "land AT"};
  const ProgramFace face = {"heron", "1.0", command_lines, PrintAbout, RunNothing, {}};
  std::string text;
  {
    platform::PlainConsole console(&text);
    PrintHelp(face, console);
  }
  EXPECT_EQ(text.rfind("Usage: heron [OPTION]... fly FROM TO\n"
                       "  or:  heron [OPTION]... land AT\n"
                       "About the command.\n\n",
                       0),
            0u)
      << text;
  for (const char* part : {"-h, --help", "-V, --version", "-q, --quiet", "  --  ", "Exit status:",
                           "  0  ", "  1  ", "  2  "}) {
    EXPECT_NE(text.find(part), std::string::npos) << part;
  }
  EXPECT_TRUE(text.ends_with("\nFull manual: man heron\n")) << text;
  EXPECT_EQ(VersionLine(face), "heron 1.0");
}

TEST(UnknownCommandLineTest, ShowsTheWordAsTheProgramSeesIt) {
  EXPECT_EQ(UnknownCommandLine("idx", "INDEX"),
            "ERR - Unknown command IDX: the command word is INDEX");
}

}  // namespace
}  // namespace toolkit
