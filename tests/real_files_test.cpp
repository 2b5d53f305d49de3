// Real FTN files: the one table (tests/real_data.h) names every file of the real-data folder, the
// program and processor a sysop would run on it, and the number of tags its key file must hold.
// Each file is run on a copy in a scratch directory, once as given and once with its LF line ends
// made CR LF: both must give that figure. The figures are counted from the files as a sysop reads
// them (echo lines of a list, area lines after the origin line of an AREAS.BBS, EchoArea lines
// of a configuration); the wrong-processor check refuses none of these runs, and auto picks a
// processor for every areas file and config; where the grammar cannot give that count, the figure is the program's and the
// note says why. Beyond the count, the key file is the sorted tags in median-first order, and the
// compiler's tags and description records are those an independent model of the line rules
// finds. Without the real-data folder the tests skip, and fail when CI=true, since CI always has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/platform/host_reason.h"
#include "test_support/platform/temp_dir.h"
#include "tests/child.h"
#include "tests/real_data.h"
#include "toolkit/key_file.h"

namespace {

using program_testing::ChildResult;
using program_testing::kNoRealDataFolder;
using program_testing::kPlover;
using program_testing::kRunFails;
using program_testing::ManifestFiles;
using program_testing::ReadHostFile;
using program_testing::RealDataDir;
using program_testing::RealDataPresent;
using program_testing::RealFileCase;
using program_testing::RealFiles;

constexpr std::size_t kLineCapacity = 255;
constexpr std::size_t kTagCapacity = 75;
constexpr std::size_t kDescriptionCapacity = 120;
constexpr std::size_t kRecordSize = 197;

// The line rules, written out afresh: the text runs from after a UTF-8 byte-order mark to the
// first 0x1A; a text that holds an LF ends a line at each LF, the CRs next to it going with it and
// any other CR read as a blank; one without LF ends a line at each CR; a line keeps its first 255
// bytes. The real files hold no NUL.
std::vector<std::string> TextLines(const std::string& bytes) {
  std::string text = bytes.substr(0, bytes.find('\x1a'));
  if (text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);
  const char end = text.find('\n') != std::string::npos ? '\n' : '\r';
  std::vector<std::string> lines;
  std::size_t at = 0;
  while (at < text.size()) {
    if (end == '\n' && at > 0) {
      while (at < text.size() && text[at] == '\r') ++at;  // the CRs after the LF
      if (at == text.size()) break;
    }
    std::size_t stop = std::min(text.find(end, at), text.size());
    std::string line = text.substr(at, stop - at);
    if (end == '\n' && stop < text.size()) line.erase(line.find_last_not_of('\r') + 1);
    for (char& c : line) {
      if (c == '\r') c = ' ';
    }
    lines.push_back(line.substr(0, kLineCapacity));
    at = stop + 1;
  }
  return lines;
}

// The empty test: the text compares not above a single blank, byte by byte, unsigned.
bool IsEmpty(const std::string& text) { return text.empty() || text.compare(" ") <= 0; }

std::string UpperAtoZ(std::string text) {
  for (char& c : text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return text;
}

struct Echo {
  std::string tag;
  std::string description;  // empty when the line has none
};

struct Word {
  std::size_t begin;
  std::size_t end;
};

// The words of a line: runs of bytes that are neither blanks nor tabs.
std::vector<Word> Words(const std::string& line) {
  std::vector<Word> words;
  for (std::size_t at = line.find_first_not_of(" \t"); at != std::string::npos;
       at = line.find_first_not_of(" \t", at)) {
    std::size_t end = std::min(line.find_first_of(" \t", at), line.size());
    words.push_back({at, end});
    at = end;
  }
  return words;
}

bool IsTag(const std::string& word) {
  for (unsigned char c : word) {
    if (c < 0x20 || c == '*' || c == '?' || c == ':') return false;
  }
  return !word.empty();
}

// The echos of a raw list: a line that begins with a blank, a tab, ";" or "#" has none; a line
// "Area TAG LEVEL FLAGS TEXT" (LEVEL all digits) gives TAG and TEXT, any other line its first word
// and the text from its second; a tag with a byte below 0x20, "*", "?" or ":" gives none.
std::vector<Echo> ModelEchos(const std::string& bytes) {
  std::vector<Echo> echos;
  for (const std::string& line : TextLines(bytes)) {
    if (line.empty() || std::string(" \t;#").find(line[0]) != std::string::npos) continue;
    std::vector<Word> words = Words(line);
    auto word = [&](std::size_t i) {
      return line.substr(words[i].begin, words[i].end - words[i].begin);
    };
    std::size_t tag_word = 0, text_word = 1;
    if (UpperAtoZ(word(0)) == "AREA" && words.size() >= 3 &&
        word(2).find_first_not_of("0123456789") == std::string::npos) {
      tag_word = 1;
      text_word = 4;
    }
    if (!IsTag(word(tag_word))) continue;
    Echo echo{UpperAtoZ(word(tag_word)).substr(0, kTagCapacity), ""};
    if (text_word < words.size()) {
      echo.description = line.substr(words[text_word].begin).substr(0, kDescriptionCapacity);
    }
    if (IsEmpty(echo.description)) echo.description.clear();
    echos.push_back(echo);
  }
  return echos;
}

// A short string of `capacity` at `offset`: its length byte, then its text.
std::string ShortStringAt(const std::string& record, std::size_t offset, std::size_t capacity) {
  std::size_t length = std::min<std::size_t>(static_cast<unsigned char>(record[offset]), capacity);
  return record.substr(offset + 1, length);
}

// The number that follows `prefix` on the first console line that starts with it and holds
// `marker`; -1 when none does.
long NumberAfter(const std::vector<std::string>& lines, const std::string& prefix,
                 const std::string& marker) {
  for (const std::string& line : lines) {
    if (line.rfind(prefix, 0) != 0 || line.find(marker) == std::string::npos) continue;
    return std::strtol(line.c_str() + prefix.size(), nullptr, 10);
  }
  return -1;
}

// The key file holds `count` lines, and they are the sorted tags in median-first order.
void ExpectBalancedKeyFile(const std::string& key_bytes, long count,
                           std::vector<std::string>* tags) {
  std::vector<std::string> lines = TextLines(key_bytes);
  EXPECT_EQ(static_cast<long>(lines.size()), count);
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> balanced;
  for (std::int32_t record : toolkit::BalancedOrder(static_cast<std::int32_t>(sorted.size()))) {
    balanced.push_back(sorted[static_cast<std::size_t>(record)]);
  }
  EXPECT_TRUE(balanced == lines) << "the key file is not in median-first order";
  *tags = sorted;
}

// Copies the file into a scratch directory under `as` and runs the program there.
ChildResult RunOnCopy(const testing_support::TempDir& dir, const std::string& bytes,
                      const std::string& as, const std::string& binary,
                      const std::vector<std::string>& args) {
  dir.WriteFile(as, bytes);
  ChildResult result = program_testing::RunChild(binary, args, dir.path(), 60);
  EXPECT_TRUE(result.exited) << "signal " << result.signal;
  EXPECT_EQ(result.exit_status, 0) << result.output;
  EXPECT_EQ(dir.ReadFile(as), bytes) << "the input changed";
  return result;
}

// The description file holds one record per described echo, in the list's order.
void ExpectDescriptionRecords(const std::string& records, const std::vector<Echo>& described) {
  ASSERT_EQ(records.size(), described.size() * kRecordSize);
  for (std::size_t i = 0; i < described.size(); ++i) {
    std::string record = records.substr(i * kRecordSize, kRecordSize);
    SCOPED_TRACE("description record " + std::to_string(i));
    EXPECT_EQ(ShortStringAt(record, 0, kTagCapacity), described[i].tag);
    EXPECT_EQ(ShortStringAt(record, kTagCapacity + 1, kDescriptionCapacity),
              described[i].description);
  }
}

// Compiles the list; returns the number of lines of its key file.
long CompileRealList(const std::string& bytes) {
  testing_support::TempDir dir;
  ChildResult result = RunOnCopy(dir, bytes, "LIST.TXT", program_testing::PloverBinary(),
                                 {"compile", "list.txt", "real"});
  const std::vector<Echo> echos = ModelEchos(bytes);
  long found = NumberAfter(result.lines, "  -- ", " echos found w/");
  EXPECT_EQ(found, static_cast<long>(echos.size())) << result.output;
  std::vector<std::string> key_tags;
  ExpectBalancedKeyFile(dir.ReadFile("REAL.KEY"), found, &key_tags);
  std::vector<std::string> model_tags;
  std::vector<Echo> described;
  for (const Echo& echo : echos) {
    model_tags.push_back(echo.tag);
    if (!echo.description.empty()) described.push_back(echo);
  }
  std::sort(model_tags.begin(), model_tags.end());
  EXPECT_TRUE(key_tags == model_tags) << "the key file's tags are not the list's";
  ExpectDescriptionRecords(dir.ReadFile("REAL.RDM"), described);
  return static_cast<long>(key_tags.size());
}

// Indexes the areas file; returns the number of lines of its key file.
long IndexRealAreas(const std::string& bytes, const std::string& processor) {
  testing_support::TempDir dir;
  ChildResult result = RunOnCopy(dir, bytes, "AREAS.CFG", program_testing::KestrelBinary(),
                                 {"index", processor, "areas.cfg"});
  long extracted = NumberAfter(result.lines, "  -- Extracting echo tags...[", "] completed");
  EXPECT_GE(extracted, 0) << result.output;
  std::vector<std::string> key_tags;
  ExpectBalancedKeyFile(dir.ReadFile("AREAS.KEY"), extracted, &key_tags);
  return static_cast<long>(key_tags.size());
}

// The bytes with every LF that no CR precedes made CR LF.
std::string WithCrLf(const std::string& bytes) {
  std::string dos;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) dos += '\r';
    dos += bytes[i];
  }
  return dos;
}

TEST(RealFilesTest, TheTableNamesEveryFileOfTheFolderOnce) {
  if (!RealDataPresent()) GTEST_SKIP() << "no real-data folder at " << RealDataDir() << kNoRealDataFolder;
  std::vector<std::string> listed = ManifestFiles();
  std::vector<std::string> tabled;
  for (const RealFileCase& c : RealFiles()) tabled.emplace_back(c.file);
  std::sort(listed.begin(), listed.end());
  std::sort(tabled.begin(), tabled.end());
  EXPECT_EQ(tabled, listed);
}

TEST(RealFilesTest, EveryRealFileGivesItsTagsAsGivenAndWithCrLf) {
  if (!RealDataPresent()) GTEST_SKIP() << "no real-data folder at " << RealDataDir() << kNoRealDataFolder;
  for (const RealFileCase& c : RealFiles()) {
    if (c.tags == kRunFails) continue;
    std::string bytes;
    ASSERT_TRUE(ReadHostFile(RealDataDir() + "/" + c.file, &bytes)) << c.file;
    for (bool crlf : {false, true}) {
      SCOPED_TRACE(std::string(c.file) + (crlf ? " with CR LF" : " as given") +
                   (*c.note != '\0' ? std::string(" (") + c.note + ")" : std::string()));
      const std::string input = crlf ? WithCrLf(bytes) : bytes;
      long tags =
          c.program == kPlover ? CompileRealList(input) : IndexRealAreas(input, c.processor);
      EXPECT_EQ(tags, c.tags);
    }
  }
}

// kestrel show gives a row for each tag that the index of the same file gives, and writes nothing.
TEST(RealFilesTest, ShowOfEveryRealAreasFileGivesARowForEachTagOfItsIndex) {
  if (!RealDataPresent()) GTEST_SKIP() << "no real-data folder at " << RealDataDir() << kNoRealDataFolder;
  for (const RealFileCase& c : RealFiles()) {
    if (c.program != program_testing::kKestrel || c.tags == kRunFails) continue;
    SCOPED_TRACE(c.file);
    std::string bytes;
    ASSERT_TRUE(ReadHostFile(RealDataDir() + "/" + c.file, &bytes));
    testing_support::TempDir dir;
    ChildResult shown = RunOnCopy(dir, bytes, "AREAS.CFG", program_testing::KestrelBinary(),
                                  {"show", c.processor, "areas.cfg"});
    EXPECT_EQ(dir.Entries(), std::vector<std::string>{"AREAS.CFG"});
    std::vector<std::string> row_tags;
    for (const std::string& row : shown.lines) row_tags.push_back(row.substr(0, row.find('\t')));
    std::sort(row_tags.begin(), row_tags.end());
    RunOnCopy(dir, bytes, "AREAS.CFG", program_testing::KestrelBinary(),
              {"index", c.processor, "areas.cfg"});
    std::vector<std::string> key_tags = TextLines(dir.ReadFile("AREAS.KEY"));
    std::sort(key_tags.begin(), key_tags.end());
    EXPECT_EQ(static_cast<long>(row_tags.size()), c.tags);
    EXPECT_TRUE(row_tags == key_tags) << "the rows' tags are not the key file's";
  }
}

// What "kestrel index auto" picks for each file of the folder that shows its processor; it refuses
// every other. A fidoconfig without a statement that only fidoconfig has is SQUISH_10's when both
// read the same tags. Two echo lists read as areas files: their first line (softpanorama's title
// "... available on 490/40") or one of their lines ends with an FTN address.
const struct {
  const char* file;
  const char* processor;
} kAutoPicks[] = {
    {"fidogate_vsu_areas.bbs", "QMAIL"},         {"fidogate_vsu_fareas.bbs", "QMAIL"},
    {"fidogate_orodruin_areas.bbs", "QMAIL"},    {"fidogate_point_areas.bbs", "QMAIL"},
    {"fidonode_fmail_areas.bbs", "QMAIL"},       {"partoss_squish.cfg", "SQUISH_10"},
    {"fidogate_morannon_areas.bbs", "QMAIL"},    {"fidogate_morannon_fareas.bbs", "QMAIL"},
    {"fidogate_test_cf_areas.bbs", "QMAIL"},     {"fidogate_test_af2_areas.bbs", "QMAIL"},
    {"mithgol_fidoconfig_areas.cfg", "HUSKY"},   {"husky_fidoconf_early_config", "HUSKY"},
    {"fidoip_win_config.cfg", "HUSKY"},          {"gossiped_squish.cfg", "SQUISH_10"},
    {"gossiped_squish_2021.cfg", "SQUISH_10"},   {"gossiped_hpt.areas", "HUSKY"},
    {"gossiped_hpt_2021.areas", "HUSKY"},        {"gossiped_areas.bbs", "QMAIL"},
    {"softpanorama_echomail_490-40.lst", "QMAIL"}, {"huskybse_sms_msgbase.fido.cfg", "SQUISH_10"},
    {"huskybse_sms_msgbase.soli.cfg", "SQUISH_10"}, {"huskybse_sms_msgbase.wip.cfg", "SQUISH_10"},
    {"huskybse_sms_msgbase.linux.cfg", "SQUISH_10"}, {"huskybse_sms_msgbase.zone7.cfg", "SQUISH_10"},
    {"huskybse_sms_msgbase.cfg", "HUSKY"},       {"huskybse_mtt_config", "HUSKY"},
    {"hpt_win32_config", "HUSKY"},               {"hpt_linux_hpt.cfg", "HUSKY"},
    {"ifmail_abbs2nf_AREAS.BBS", "QMAIL"},       {"ifmail_abbs2nf_Areas", "QMAIL"},
};

const char* AutoPick(const std::string& file) {
  for (const auto& pick : kAutoPicks) {
    if (file == pick.file) return pick.processor;
  }
  return nullptr;
}

// Auto names its pick on the Indexing line and gives the table's figure for a kestrel file; a
// file that shows no processor is refused and gets no key file.
TEST(RealFilesTest, AutoPicksTheProcessorOfEveryAreasFileAndRefusesTheEchoLists) {
  if (!RealDataPresent()) GTEST_SKIP() << "no real-data folder at " << RealDataDir() << kNoRealDataFolder;
  for (const RealFileCase& c : RealFiles()) {
    SCOPED_TRACE(c.file);
    std::string bytes;
    ASSERT_TRUE(ReadHostFile(RealDataDir() + "/" + c.file, &bytes));
    testing_support::TempDir dir;
    dir.WriteFile("AREAS.CFG", bytes);
    ChildResult result = program_testing::RunChild(program_testing::KestrelBinary(),
                                                   {"index", "auto", "areas.cfg"}, dir.path(), 60);
    const char* pick = AutoPick(c.file);
    ASSERT_GE(result.lines.size(), 9u) << result.output;
    if (pick == nullptr) {
      EXPECT_EQ(result.exit_status, 1);
      EXPECT_EQ(result.lines[8], "Indexing AREAS.CFG");
      EXPECT_NE(result.lines.back().find("auto picks no processor"), std::string::npos)
          << result.output;
      EXPECT_EQ(dir.Entries(), std::vector<std::string>{"AREAS.CFG"});
      continue;
    }
    EXPECT_EQ(result.lines[8], std::string("Indexing AREAS.CFG as ") + pick);
    if (c.program != program_testing::kKestrel || c.tags == kRunFails) continue;
    EXPECT_EQ(result.exit_status, 0) << result.output;
    EXPECT_EQ(NumberAfter(result.lines, "  -- Extracting echo tags...[", "] completed"), c.tags);
  }
}

// huskybse_sms_msgbase.cfg ends with 19 includes of /husky/cfg/msgbase.*.cfg, of which the folder
// holds 5 (fido, linux, soli, wip, zone7).
constexpr char kIncludingConfig[] = "huskybse_sms_msgbase.cfg";
constexpr char kIncludePrefix[] = "include /husky/cfg/";

TEST(RealFilesTest, AFidoconfigWhoseIncludesAreNotThereFailsNamingTheFirst) {
  if (!RealDataPresent()) {
    GTEST_SKIP() << "no real-data folder at " << RealDataDir() << kNoRealDataFolder;
  }
  std::string bytes;
  ASSERT_TRUE(ReadHostFile(RealDataDir() + "/" + kIncludingConfig, &bytes));
  testing_support::TempDir dir;
  dir.WriteFile("msgbase.cfg", bytes);
  dir.WriteFile("MSGBASE.KEY", "OLDER\r\n");
  ChildResult result = program_testing::RunChild(program_testing::KestrelBinary(),
                                                 {"index", "husky", "msgbase.cfg"}, dir.path(), 60);
  EXPECT_EQ(result.exit_status, 1) << result.output;
  ASSERT_FALSE(result.lines.empty());
  EXPECT_EQ(result.lines.back(),
            "ERROR - open failed for /husky/cfg/msgbase.bland.cfg: " +
                testing_support::MissingDirectoryReason() + " (included at msgbase.cfg, line 47)");
  EXPECT_EQ(dir.ReadFile("MSGBASE.KEY"), "OLDER\r\n");
}

// The same config with its include paths moved under a scratch root that holds the five included
// files of the folder; the 14 it names that the folder lacks stand there as empty files.
TEST(RealFilesTest, AFidoconfigWithItsIncludesUnderATemporaryRootIndexesThemAll) {
  if (!RealDataPresent()) {
    GTEST_SKIP() << "no real-data folder at " << RealDataDir() << kNoRealDataFolder;
  }
  std::string bytes;
  ASSERT_TRUE(ReadHostFile(RealDataDir() + "/" + kIncludingConfig, &bytes));
  testing_support::TempDir dir;
  dir.MakeDirectory("husky");
  dir.MakeDirectory("husky/cfg");
  std::string rewritten;
  std::istringstream lines(bytes);
  std::string line;
  int includes = 0;
  while (std::getline(lines, line)) {
    if (line.rfind(kIncludePrefix, 0) == 0) {
      std::string name = line.substr(sizeof kIncludePrefix - 1);
      std::string part = name.substr(0, name.find(".cfg")).substr(std::string("msgbase.").size());
      std::string included;
      ReadHostFile(RealDataDir() + "/huskybse_sms_msgbase." + part + ".cfg", &included);
      dir.WriteFile("husky/cfg/" + name, included);
      line = "include " + dir.Path("husky/cfg/" + name);
      ++includes;
    }
    rewritten += line + "\n";
  }
  EXPECT_EQ(includes, 19);
  dir.WriteFile("msgbase.cfg", rewritten);
  ChildResult result = program_testing::RunChild(program_testing::KestrelBinary(),
                                                 {"index", "husky", "msgbase.cfg"}, dir.path(), 60);
  EXPECT_EQ(result.exit_status, 0) << result.output;
  // 16 EchoArea lines of its own, and those of fido (72), linux (11), soli (41), wip (32) and
  // zone7 (3).
  long extracted = NumberAfter(result.lines, "  -- Extracting echo tags...[", "] completed");
  EXPECT_EQ(extracted, 175) << result.output;
  std::vector<std::string> key_tags;
  ExpectBalancedKeyFile(dir.ReadFile("MSGBASE.KEY"), extracted, &key_tags);
}

}  // namespace
