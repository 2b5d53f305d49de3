/*
 * Checks how a raw echo list becomes tags, description records, counters and console text. Tables
 * of lines go one by one through SplitRawLine. The stage tests put a raw text into a memory file
 * system and run ReadRawList as the input procedure of SortRun, so counters, description file and
 * sorted tags come from one pass. ReadList packs such a run into a Reading; tests that look at
 * record bytes or single console writes set up the run themselves.
 */
#include "plover/raw_list.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/console.h"
#include "platform/file_system.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_record.h"

namespace plover {

namespace {

struct SplitCase {
  const char* name;
  std::string line;
  std::string tag;
  std::string description;
};

// EXPECT lets the loop go on after a mismatch, so one run reports each bad row, and the trace says
// which row it was.
void ExpectSplits(std::span<const SplitCase> cases) {
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.name);
    DescriptionRecord split = SplitRawLine(c.line);
    EXPECT_EQ(split.tag.view(), c.tag);
    EXPECT_EQ(split.description.view(), c.description);
  }
}

TEST(SplitRawLineTest, SplitsAtTheFirstBlankOrTab) {
  const std::string tag80(80, 'a');
  const std::string text150(150, 'x');
  // Only a to z are folded: the open brace and the backquote stand right beside z and a in ASCII
  // and must stay. In the last row the literal is split after \x01, because a hex escape takes in
  // each hex digit that follows and would swallow the C.
  const SplitCase cases[] = {
      {"tag, blanks, description", "ECHO_A   First echo  ", "ECHO_A", "First echo  "},
      {"bare tag is upper-cased", "echo_b", "ECHO_B", ""},
      {"tag with trailing blanks", "echo_b   ", "ECHO_B", ""},
      {"tabs separate", "MFE.OS2\t\t\t\tOS2-RELATED", "MFE.OS2", "OS2-RELATED"},
      {"blank and tab before the description", "TAG \tText", "TAG", "Text"},
      {"tabs in the description stay", "TAG Text\twith tabs\t ", "TAG", "Text\twith tabs\t "},
      {"description keeps its case", "tag MiXeD Case", "TAG", "MiXeD Case"},
      {"only a-z are folded", "\x82\xe4x{` d", "\x82\xe4X{`", "d"},
      {"tag cut to 75", tag80 + " d", std::string(75, 'A'), "d"},
      {"description cut to 120", "T " + text150, "T", std::string(120, 'x')},
      {"control byte in the description stays", "A B\x01" "C", "A", "B\x01" "C"},
  };
  ExpectSplits(cases);
}

TEST(SplitRawLineTest, CommentsIndentedLinesAndWordsThatAreNoTagGiveNoEcho) {
  // The tag rule is applied to the whole word before the cut to 75: 78 letters and then a colon
  // would pass if cut first, as only letters would be left.
  const SplitCase cases[] = {
      {"empty line", "", "", ""},
      {"leading blank", "  ECHO_X text", "", ""},
      {"leading tab", "\tECHO_X text", "", ""},
      {"; comment", "; Echoes of zone 2", "", ""},
      {"# comment", "#ECHO_X text", "", ""},
      {"; or # inside a tag is data", "C#.ECHO; x", "C#.ECHO;", "x"},
      {"URL", "http://fido.example.org/areas", "", ""},
      {"FTN address", "2:5020/204 Hub", "", ""},
      {"areafix wildcard", "RU.* all of them", "", ""},
      {"question mark", "FIDO? x", "", ""},
      {"heading", "*** Local echoes ***", "", ""},
      {"control byte first", "\x01TAG text", "", ""},
      {"control byte inside", "TA\x1bG text", "", ""},
      {"colon past the 75th character", std::string(78, 'A') + ":B d", "", ""},
      {"slash stays", "RU.PL/I Programming in PL/I", "RU.PL/I", "Programming in PL/I"},
  };
  ExpectSplits(cases);
}

TEST(SplitRawLineTest, AFileboneLineGivesItsTagAndTheTextFromTheFifthWord) {
  // The file-echo form is taken once the third word is all digits, even without FLAGS. With zero
  // or -1 there, the line is split as an ordinary one and AREA becomes the tag. A file-echo tag
  // that breaks the tag rule has no such fallback: both fields come back empty.
  const SplitCase cases[] = {
      {"FILEBONE record", "Area FSX_NODE 0 ! fsxNet nodelist", "FSX_NODE", "fsxNet nodelist"},
      {"any letter case, tabs", "aREA\tfsx_text\t12\tP\tText\tfiles  ", "FSX_TEXT",
       "Text\tfiles  "},
      {"four words: no description", "Area FSX_ART 0 !", "FSX_ART", ""},
      {"three words: no description", "Area FSX_ART 0", "FSX_ART", ""},
      {"level not a number", "Area FSX_ART zero ! d", "AREA", "FSX_ART zero ! d"},
      {"level with a sign", "Area FSX_ART -1 ! d", "AREA", "FSX_ART -1 ! d"},
      {"no level", "Area FSX_ART", "AREA", "FSX_ART"},
      {"Area alone", "Area", "AREA", ""},
      {"not the word Area", "Areas FSX_ART 0 ! d", "AREAS", "FSX_ART 0 ! d"},
      {"the tag rule holds for its tag", "Area 2:5020/1 0 ! d", "", ""},
  };
  ExpectSplits(cases);
}

TEST(AddToCounterTest, StopsAtTheLargestValue) {
  // Starts one below the limit: adding 1 reaches it exactly, and adding 75 must leave it there,
  // where a plain signed addition would overflow.
  std::int32_t counter = std::numeric_limits<std::int32_t>::max() - 1;
  AddToCounter(&counter, 1);
  EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::max());
  AddToCounter(&counter, 75);
  EXPECT_EQ(counter, std::numeric_limits<std::int32_t>::max());
  counter = 40000;
  // LL makes the product 64 bits wide, like the parameter: 22 * 40000 = 880000, and 40000 more
  // gives 920000.
  AddToCounter(&counter, 22LL * 40000);
  EXPECT_EQ(counter, 920000);
}

// What one reading stage did: the console text, the counters, the tags in sorted order and the
// description file's records.
struct Reading {
  std::string console;
  CompileCounters counters;
  std::int16_t code = 0;  // the sort's code
  platform::Status status;
  std::vector<std::string> sorted_tags;
  // Tag and description of each record, in the order the lines were read, not sorted.
  std::vector<std::pair<std::string, std::string>> records;
};

// Cuts the file into records of 197 bytes: a tag field of 76 (length byte and 75 characters), then
// a description field of 121 (length byte and 120). A short tail fails the size check and is left
// unread. The check is an EXPECT because ASSERT needs a function that returns void.
std::vector<std::pair<std::string, std::string>> ReadRecords(const std::string& bytes) {
  std::vector<std::pair<std::string, std::string>> records;
  EXPECT_EQ(bytes.size() % kDescriptionRecordSize, 0u);
  for (std::size_t at = 0; at + kDescriptionRecordSize <= bytes.size();
       at += kDescriptionRecordSize) {
    const char* record = bytes.data() + at;
    records.emplace_back(toolkit::TagRecord::FromBytes(record).str(),
                         DescriptionText::FromBytes(record + 76).str());
  }
  return records;
}

Reading ReadList(const std::string& raw) {
  testing_support::MemoryFileSystem dir;
  dir.WriteFile("ECHOES.TXT", raw);
  platform::FileSystem* fs = &dir;
  Reading result;
  {
    // The console writes through a pointer to result.console, so the block ends its life before
    // result goes to the caller.
    platform::PlainConsole console(&result.console);
    RawListJob job{console, *fs, "ECHOES.TXT", "ECHOES.TXT", "OUT.RDM"};
    auto input = [&](toolkit::SortEngine& engine) {
      // Kept apart from the sort's code, because a sort that takes no more items still leaves the
      // reading status ok.
      result.status = ReadRawList(job, engine, &result.counters);
    };
    auto output = [&](toolkit::SortEngine& engine) {
      while (!engine.SortAtEnd()) {
        unsigned char item[toolkit::kTagRecordSize];
        engine.SortGet(item);
        result.sorted_tags.push_back(toolkit::TagRecord::FromBytes(item).str());
      }
    };
    result.code =
        toolkit::SortRun(*fs, 100000, toolkit::kTagRecordSize, input, toolkit::TagLess, output)
            .sort_code();
  }
  result.records = ReadRecords(dir.ReadFile("OUT.RDM"));
  return result;
}

TEST(ReadRawListTest, FiveLineListGivesTheReadingLinesRecordsAndTags) {
  Reading r =
      ReadList("ECHO_A   First echo  \r\necho_b\r\n   a header line\r\nECHO_C Third\r\n\r\n");
  EXPECT_EQ(r.console,
            "  -- Reading ECHOES.TXT...[5] Lines \n"
            "  -- 3 echos found w/2 descriptions\n"
            "  -- 2 lines ignored\n"
            "  -- Sorting has started...");
  EXPECT_TRUE(r.status.ok());
  EXPECT_EQ(r.code, 0);
  EXPECT_EQ(r.counters.lines_read, 5);
  EXPECT_EQ(r.counters.storage_estimate, 18);
  EXPECT_EQ(r.sorted_tags, (std::vector<std::string>{"ECHO_A", "ECHO_B", "ECHO_C"}));
  using Records = std::vector<std::pair<std::string, std::string>>;
  EXPECT_EQ(r.records, (Records{{"ECHO_A", "First echo  "}, {"ECHO_C", "Third"}}));
}

TEST(ReadRawListTest, DescriptionRecordBytesAreLengthPrefixedFields) {
  testing_support::MemoryFileSystem dir;
  dir.WriteFile("ECHOES.TXT", "ab Cd\r");
  platform::FileSystem* fs = &dir;
  std::string text;
  platform::PlainConsole console(&text);
  RawListJob job{console, *fs, "ECHOES.TXT", "ECHOES.TXT", "OUT.RDM"};
  platform::Status status;
  CompileCounters counters;
  toolkit::SortRun(
      *fs, 100000, toolkit::kTagRecordSize,
      [&](toolkit::SortEngine& engine) { status = ReadRawList(job, engine, &counters); },
      toolkit::TagLess,
      [](toolkit::SortEngine& engine) {
        unsigned char item[toolkit::kTagRecordSize];
        while (!engine.SortAtEnd()) engine.SortGet(item);
      });
  ASSERT_TRUE(status.ok()) << status.Message();
  std::string bytes = dir.ReadFile("OUT.RDM");
  // ASSERT, because substr throws when its offset lies past the end.
  ASSERT_EQ(bytes.size(), 197u);
  // Each field opens with its length, here 2, and the second starts after the 1 + 75 bytes of the
  // first.
  EXPECT_EQ(bytes.substr(0, 3), std::string(1, '\x02') + "AB");
  EXPECT_EQ(bytes.substr(76, 3), std::string(1, '\x02') + "Cd");
}

struct ListCase {
  const char* name;
  std::string raw;
  // Storage is the total length of the accepted tags after the cut, duplicates included: three
  // times DUP gives 9.
  CompileCounters counters;  // lines, echos, descriptions, ignored, storage
  std::vector<std::string> sorted_tags;
  std::vector<std::pair<std::string, std::string>> records;
};

TEST(ReadRawListTest, LineRules) {
  // The 300 x hold no blank, so the 255 kept are one word: a tag cut to 75, without description.
  // Storage is 3 + 3 + 75 = 81.
  const std::string lf_only = "ONE first\nTWO second\n" + std::string(300, 'x') + "\n";
  // Of the 255 bytes kept, LONG and its blank take 5; the 250 d that remain are then cut to 120 by
  // the record.
  const std::string long_line = "LONG " + std::string(300, 'd') + "\r\nNEXT\r\n";
  // In a list with LF, a CR that is not part of a CR LF becomes a blank, so one row gives "x C"
  // and "y "; in a list without LF, CR ends the lines. Byte 0x1A ends the list, and the part line
  // before it still counts. A description that starts with a control byte, as in the TAG row,
  // leaves the echo counted but writes no record.
  const ListCase cases[] = {
      {"empty file", "", {0, 0, 0, 0, 0}, {}, {}},
      {"no final line end", "A a\r\nB", {2, 2, 1, 0, 2}, {"A", "B"}, {{"A", "a"}}},
      {"control byte starts the tag",
       "\x01TAG text\r\x7fX y\r",
       {2, 1, 1, 1, 2},
       {"\x7FX"},
       {{"\x7FX", "y"}}},
      {"control byte starts the description", "TAG \x01text\r", {1, 1, 0, 0, 3}, {"TAG"}, {}},
      {"blank and tab before the text",
       "TAG \tText\r",
       {1, 1, 1, 0, 3},
       {"TAG"},
       {{"TAG", "Text"}}},
      {"comments, headings and URLs are ignored lines",
       "; list\r\n# of echoes\r\n*** Local ***\r\nhttp://x.org/l\r\nECHO x\r\n",
       {5, 1, 1, 4, 4},
       {"ECHO"},
       {{"ECHO", "x"}}},
      {"FILEBONE list",
       ";banner\nArea FSX_NODE 0 ! Nodelist\nArea FSX_TEXT 0 !\n",
       {3, 2, 1, 1, 16},
       {"FSX_NODE", "FSX_TEXT"},
       {{"FSX_NODE", "Nodelist"}}},
      {"tab-separated list",
       "MFE.OS2\t\t\tOS2-RELATED\n\tINDENTED x\n",
       {2, 1, 1, 1, 7},
       {"MFE.OS2"},
       {{"MFE.OS2", "OS2-RELATED"}}},
      {"byte-order mark", "\xEF\xBB\xBF" "A a\r\nB\r\n", {2, 2, 1, 0, 2}, {"A", "B"}, {{"A", "a"}}},
      {"0x1A inside a line ends the list",
       "A one\r\nB tw\x1Ao\r\nC three\r\n",
       {2, 2, 2, 0, 2},
       {"A", "B"},
       {{"A", "one"}, {"B", "tw"}}},
      {"LF ends a line, which keeps its first 255",
       lf_only,
       {3, 3, 2, 0, 81},
       {"ONE", "TWO", std::string(75, 'X')},
       {{"ONE", "first"}, {"TWO", "second"}}},
      {"line over 255 keeps its first 255",
       long_line,
       {2, 2, 1, 0, 8},
       {"LONG", "NEXT"},
       {{"LONG", std::string(120, 'd')}}},
      {"duplicates with and without descriptions",
       "DUP one\rdup\rDUP two\r",
       {3, 3, 2, 0, 9},
       {"DUP", "DUP", "DUP"},
       {{"DUP", "one"}, {"DUP", "two"}}},
      {"CR LF and LF mixed, a stray CR is a blank",
       "A\r\n\nB x\rC\nD y\r",
       {4, 3, 2, 1, 3},
       {"A", "B", "D"},
       {{"B", "x C"}, {"D", "y "}}},
      {"CR ends the lines of a list without LF",
       "A\rB x\r\rC\r",
       {4, 3, 1, 1, 3},
       {"A", "B", "C"},
       {{"B", "x"}}},
  };
  for (const ListCase& c : cases) {
    SCOPED_TRACE(c.name);
    Reading r = ReadList(c.raw);
    EXPECT_TRUE(r.status.ok()) << r.status.Message();
    EXPECT_EQ(r.code, 0);
    EXPECT_EQ(r.counters.lines_read, c.counters.lines_read);
    EXPECT_EQ(r.counters.echos, c.counters.echos);
    EXPECT_EQ(r.counters.descriptions, c.counters.descriptions);
    EXPECT_EQ(r.counters.ignored_lines, c.counters.ignored_lines);
    EXPECT_EQ(r.counters.storage_estimate, c.counters.storage_estimate);
    EXPECT_EQ(r.sorted_tags, c.sorted_tags);
    EXPECT_EQ(r.records, c.records);
  }
}

TEST(ReadRawListTest, ProgressIsShownOnlyAtAcceptedMultiplesOfFifty) {
  // Line 50 is ignored, line 100 accepted: the figure jumps from 0 (none shown) to 100, then the
  // final 120. A plain console shows the last figure only, so follow the row through a console that
  // logs every text it is given.
  class LoggingConsole : public platform::Console {
   public:
    std::vector<std::string> texts;
    void Flush() override {}

   protected:
    void PutText(std::string_view text) override { texts.emplace_back(text); }
    void PutMove(int) override {}
    void PutEndLine() override {}
    void PutColour(int) override {}
  };
  std::string raw;
  for (int line = 1; line <= 120; ++line) raw += line == 50 ? " ignored\r" : "TAG\r";
  testing_support::MemoryFileSystem dir;
  dir.WriteFile("ECHOES.TXT", raw);
  platform::FileSystem* fs = &dir;
  LoggingConsole console;
  RawListJob job{console, *fs, "ECHOES.TXT", "ECHOES.TXT", "OUT.RDM"};
  CompileCounters counters;
  toolkit::SortRun(
      *fs, 100000, toolkit::kTagRecordSize,
      [&](toolkit::SortEngine& engine) { ReadRawList(job, engine, &counters); }, toolkit::TagLess,
      [](toolkit::SortEngine&) {});
  std::vector<std::string> figures;
  for (const std::string& text : console.texts) {
    // Stops at the text that closes the progress row, so that counts on later lines are not taken
    // for figures.
    if (text == "] Lines ") break;
    // An empty text must be ruled out first: find_first_not_of finds nothing in it, so it would
    // pass as all digits.
    if (!text.empty() && text.find_first_not_of("0123456789") == std::string::npos) {
      figures.push_back(text);
    }
  }
  EXPECT_EQ(figures, (std::vector<std::string>{"100", "120"}));
}

TEST(ReadRawListTest, ProgressFigurePassesThirtyTwoThousand) {
  std::string raw;
  // Even line numbers carry the ignored lines, so each multiple of fifty falls on one and the row
  // gets its figure from the final count alone: 40000, more than a signed 16-bit number holds.
  for (int line = 0; line < 40000; ++line) raw += (line % 2 == 0) ? "T\r" : " x\r";
  Reading r = ReadList(raw);
  EXPECT_NE(r.console.find("...[40000] Lines \n"), std::string::npos) << r.console;
  EXPECT_EQ(r.counters.lines_read, 40000);
  EXPECT_EQ(r.counters.ignored_lines, 20000);
}

TEST(ReadRawListTest, ReadsOnToTheEndAfterTheEngineRefusesItems) {
  std::string raw;
  for (int line = 0; line < 32770; ++line) raw += "TAG" + std::to_string(line) + " d\r";
  Reading r = ReadList(raw);
  EXPECT_EQ(r.code, toolkit::kSortTooManyItems);
  EXPECT_TRUE(r.status.ok());
  EXPECT_EQ(r.counters.echos, 32770);
  EXPECT_EQ(r.records.size(), 32770u);
  // The output procedure gets no item once the sort has set its code, while the description file,
  // written by the reading stage itself, is complete.
  EXPECT_TRUE(r.sorted_tags.empty());
  EXPECT_NE(r.console.find("...[32770] Lines \n  -- 32770 echos found w/32770 descriptions\n"),
            std::string::npos);
}

}  // namespace

}  // namespace plover
