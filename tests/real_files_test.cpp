// Real FTN files: one table names every file of the real-data folder, the program and processor
// a sysop would run on it, and the number of tags its key file must hold. Each file is run on a
// copy in a scratch directory, once as given and once with its LF line ends made CR LF: both must
// give that figure. The figures are counted from the files as a sysop reads them (echo lines of a
// list, area lines after the first of an AREAS.BBS, EchoArea lines of a configuration); where the
// grammar cannot give that count, the figure is the program's and the note says why. Beyond the
// count, the key file is the sorted tags in median-first order, and the compiler's tags and
// description records are those an independent model of the line rules finds. The folder is
// FTN_REALDATA, else ../shared/realdata beside the source tree; without it the tests skip, and
// fail when CI=true, since CI always has it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "test_support/platform/temp_dir.h"
#include "tests/posix_child.h"
#include "toolkit/key_file.h"

namespace {

using program_testing::ChildResult;

constexpr std::size_t kLineCapacity = 255;
constexpr std::size_t kTagCapacity = 75;
constexpr std::size_t kDescriptionCapacity = 120;
constexpr std::size_t kRecordSize = 197;

std::string RealDataDir() {
  const char* dir = std::getenv("FTN_REALDATA");
  return dir != nullptr && *dir != '\0' ? dir : FTN_REALDATA_DIR;
}

bool ReadHostFile(const std::string& path, std::string* bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream text;
  text << in.rdbuf();
  *bytes = text.str();
  return true;
}

// The files that MANIFEST.tsv lists; empty when the folder is absent.
std::vector<std::string> ManifestFiles() {
  std::string text;
  std::vector<std::string> files;
  if (!ReadHostFile(RealDataDir() + "/MANIFEST.tsv", &text)) return files;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::string name = line.substr(0, line.find('\t'));
    if (!name.empty()) files.push_back(name);
  }
  return files;
}

// The line rules, written out afresh: a line ends at CR LF, at a lone CR or at a lone LF, 0x1A
// ends the file, a line keeps its first 255 bytes.
std::vector<std::string> TextLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // bytes of a line without its end have been read
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    if (bytes[i] == '\r' || bytes[i] == '\n') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
      continue;
    }
    if (line.size() < kLineCapacity) line += bytes[i];
    open = true;
  }
  if (open) lines.push_back(line);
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

// The echos of a raw list: the tag runs to the first blank, the description from the next
// non-blank to the line's end.
std::vector<Echo> ModelEchos(const std::string& bytes) {
  std::vector<Echo> echos;
  for (const std::string& line : TextLines(bytes)) {
    if (line.empty() || line[0] == ' ') continue;
    std::size_t blank = line.find(' ');
    Echo echo{UpperAtoZ(line.substr(0, blank)).substr(0, kTagCapacity), ""};
    if (IsEmpty(echo.tag)) continue;
    std::size_t text = blank == std::string::npos ? blank : line.find_first_not_of(' ', blank);
    if (text != std::string::npos) {
      echo.description = line.substr(text).substr(0, kDescriptionCapacity);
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

enum class Program { kPlover, kKestrel };

struct RealFileCase {
  const char* file;
  Program program;
  const char* processor;  // kestrel's; empty for plover
  long tags;              // the key file's lines
  const char* note;       // why the figure is the program's, not a sysop's; empty when it is both
};

constexpr Program kPlover = Program::kPlover;
constexpr Program kKestrel = Program::kKestrel;

// Areas files are read as their boards or paths suggest: QECHO for "board tag nodes", QMAIL for
// "path tag nodes", ZMAILH_125 for numbered Hudson boards; every Squish and fidoconfig file as
// SQUISH_10, the one processor whose keyword they share.
const RealFileCase kRealFiles[] = {
    {"fidogate_vsu_areas.bbs", kKestrel, "QMAIL", 1539,
     "1537 areas; two -d descriptions hold a stray CR, which ends a line, and the rest of each "
     "reads as an area"},
    {"fidogate_vsu_fareas.bbs", kKestrel, "QECHO", 17, ""},
    {"fidogate_morannon_areas", kPlover, "", 407,
     "326 echoes; the 81 '#' comment lines read as echoes: the echo-list grammar has no comments"},
    {"fidogate_orodruin_areas.bbs", kKestrel, "QECHO", 4, ""},
    {"fidogate_point_areas.bbs", kKestrel, "QECHO", 2, ""},
    {"fidonode_fmail_areas.bbs", kKestrel, "QMAIL", 2, ""},
    {"fsxnet_2021-05.na", kPlover, "", 26, ""},
    {"fsxnet_2025.na", kPlover, "", 13, ""},
    {"fsxnet_2021-02.na", kPlover, "", 15, ""},
    {"fsx_file.na", kPlover, "", 21,
     "FILEBONE list, 10 'Area TAG' records; every line is an echo to the echo-list grammar: the "
     "11 ';' banner lines too, and each record's tag is AREA"},
    {"vision3_fidonet.na", kPlover, "", 197, ""},
    {"partoss_squish.cfg", kKestrel, "SQUISH_10", 59, ""},
    {"fidogate_morannon_areas.bbs", kKestrel, "QECHO", 2579, ""},
    {"fidogate_morannon_fareas.bbs", kKestrel, "QECHO", 1, ""},
    {"fidogate_test_cf_areas.bbs", kKestrel, "QECHO", 9, ""},
    {"fidogate_test_af2_areas.bbs", kKestrel, "QECHO", 12,
     "'#' is fidogate's passthrough board, so '#/test' and '# DEF' lines are areas"},
    {"mithgol_fidoconfig_areas.cfg", kKestrel, "SQUISH_10", 7, "fidoconfig read as Squish"},
    {"fsxnet_2019-06_FSXNET.NA", kPlover, "", 11, ""},
    {"husky_fidoconf_early_config", kKestrel, "SQUISH_10", 29, "fidoconfig read as Squish"},
    {"fidoip_win_config.cfg", kKestrel, "SQUISH_10", 3, "fidoconfig read as Squish"},
    {"gossiped_squish.cfg", kKestrel, "SQUISH_10", 72, ""},
    {"gossiped_squish_2021.cfg", kKestrel, "SQUISH_10", 72, ""},
    {"gossiped_hpt.areas", kKestrel, "SQUISH_10", 6, "fidoconfig read as Squish"},
    {"gossiped_hpt_2021.areas", kKestrel, "SQUISH_10", 6, "fidoconfig read as Squish"},
    {"gossiped_areas.bbs", kKestrel, "QMAIL", 47, ""},
    {"softpanorama_echomail_490-40.lst", kPlover, "", 50,
     "39 echoes; the title line and the 10 '*' heading lines read as echoes"},
    {"mithgol_liona_fileecho.lst", kPlover, "", 39,
     "38 tags; the URL on the first line reads as a tag: the grammar has no heading line"},
    {"mithgol_hubahuba_fileecho.lst", kPlover, "", 26,
     "25 tags; the URL on the first line reads as a tag: the grammar has no heading line"},
    {"mithgol_g0x_echoareas.lst", kPlover, "", 35,
     "34 tags; the URL on the first line reads as a tag: the grammar has no heading line"},
    {"huskybse_sms_msgbase.fido.cfg", kKestrel, "SQUISH_10", 71,
     "fidoconfig read as Squish: 72 EchoArea lines, but the first line is never an area"},
    {"huskybse_sms_msgbase.soli.cfg", kKestrel, "SQUISH_10", 40,
     "fidoconfig read as Squish: 41 EchoArea lines, but the first line is never an area"},
    {"huskybse_sms_msgbase.wip.cfg", kKestrel, "SQUISH_10", 31,
     "fidoconfig read as Squish: 32 EchoArea lines, but the first line is never an area"},
    {"huskybse_sms_msgbase.linux.cfg", kKestrel, "SQUISH_10", 0,
     "fidoconfig read as Squish: 11 EchoArea lines, but a tab follows the keyword, which Squish "
     "needs a blank after"},
    {"huskybse_sms_msgbase.zone7.cfg", kKestrel, "SQUISH_10", 2,
     "fidoconfig read as Squish: 3 EchoArea lines, but the first line is never an area"},
    {"huskybse_sms_msgbase.cfg", kKestrel, "SQUISH_10", 0,
     "fidoconfig read as Squish: 16 EchoArea lines, each with a tab after the keyword"},
    {"huskybse_mtt_config", kKestrel, "SQUISH_10", 108, "fidoconfig read as Squish"},
    {"hpt_win32_config", kKestrel, "SQUISH_10", 18, "fidoconfig read as Squish"},
    {"hpt_linux_hpt.cfg", kKestrel, "SQUISH_10", 29, "fidoconfig read as Squish"},
    {"ifmail_abbs2nf_AREAS.BBS", kKestrel, "ZMAILH_125", 406, ""},
    {"ifmail_abbs2nf_Areas", kPlover, "", 1506,
     "1452 tags; the 54 '#' comment lines read as echoes, and each tag keeps the tabs and the "
     "newsgroup after it: the grammar splits at blanks only"},
    {"ifmail_misc_Areas", kPlover, "", 9,
     "each tag keeps the tabs and the newsgroup after it: the grammar splits at blanks only"},
};

// The bytes with every LF that no CR precedes made CR LF.
std::string WithCrLf(const std::string& bytes) {
  std::string dos;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) dos += '\r';
    dos += bytes[i];
  }
  return dos;
}

// False when the real-data folder is not there, which fails the test under CI=true.
bool RealDataPresent() {
  if (!ManifestFiles().empty()) return true;
  const char* ci = std::getenv("CI");
  if (ci != nullptr && std::string(ci) == "true") {
    ADD_FAILURE() << "CI=true but there is no real-data folder at " << RealDataDir();
  }
  return false;
}

constexpr char kNoFolder[] = " (set FTN_REALDATA, or put shared/ beside the source tree)";

TEST(RealFilesTest, TheTableNamesEveryFileOfTheFolderOnce) {
  if (!RealDataPresent()) GTEST_SKIP() << "no real-data folder at " << RealDataDir() << kNoFolder;
  std::vector<std::string> listed = ManifestFiles();
  std::vector<std::string> tabled;
  for (const RealFileCase& c : kRealFiles) tabled.emplace_back(c.file);
  std::sort(listed.begin(), listed.end());
  std::sort(tabled.begin(), tabled.end());
  EXPECT_EQ(tabled, listed);
}

TEST(RealFilesTest, EveryRealFileGivesItsTagsAsGivenAndWithCrLf) {
  if (!RealDataPresent()) GTEST_SKIP() << "no real-data folder at " << RealDataDir() << kNoFolder;
  for (const RealFileCase& c : kRealFiles) {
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

}  // namespace
