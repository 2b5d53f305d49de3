// Real FTN files: each built program runs on every file of the kinds it reads, as MANIFEST.tsv of
// the real-data folder names them, each copied to a scratch directory first. The checks are
// invariants that hold for any input: the key file has one line per accepted tag, its lines are
// the sorted tags in median-first order, and the compiler's description records are the list's
// described lines as an independent model of the line rules finds them. The folder is
// FTN_REALDATA, else ../shared/realdata beside the source tree; the tests skip without it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "testing/temp_dir.h"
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

struct RealFile {
  std::string name;
  std::string kind;
};

// The files that MANIFEST.tsv lists, with their kinds; empty when the folder is absent.
std::vector<RealFile> Manifest() {
  std::string text;
  std::vector<RealFile> files;
  if (!ReadHostFile(RealDataDir() + "/MANIFEST.tsv", &text)) return files;
  std::istringstream lines(text);
  std::string line;
  std::getline(lines, line);  // the heading
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    RealFile file;
    if (std::getline(fields, file.name, '\t') && std::getline(fields, file.kind, '\t')) {
      files.push_back(file);
    }
  }
  return files;
}

// The DOS line rules, written out afresh: a line ends at CR, an LF right after the CR belongs to
// the line end, a lone LF is data, 0x1A ends the file, a line keeps its first 255 bytes.
std::vector<std::string> DosLines(const std::string& bytes) {
  std::vector<std::string> lines;
  std::string line;
  bool open = false;  // bytes of a line without its end have been read
  for (std::size_t i = 0; i < bytes.size() && bytes[i] != '\x1a'; ++i) {
    if (bytes[i] == '\r') {
      lines.push_back(line);
      line.clear();
      open = false;
      if (i + 1 < bytes.size() && bytes[i + 1] == '\n') ++i;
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
  for (const std::string& line : DosLines(bytes)) {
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
  std::vector<std::string> lines = DosLines(key_bytes);
  EXPECT_EQ(static_cast<long>(lines.size()), count);
  std::vector<std::string> sorted = lines;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> balanced;
  for (std::int32_t record : BalancedOrder(static_cast<std::int32_t>(sorted.size()))) {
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

void CompileRealList(const std::string& bytes) {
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
  std::string records = dir.ReadFile("REAL.RDM");
  ASSERT_EQ(records.size(), described.size() * kRecordSize);
  for (std::size_t i = 0; i < described.size(); ++i) {
    std::string record = records.substr(i * kRecordSize, kRecordSize);
    SCOPED_TRACE("description record " + std::to_string(i));
    EXPECT_EQ(ShortStringAt(record, 0, kTagCapacity), described[i].tag);
    EXPECT_EQ(ShortStringAt(record, kTagCapacity + 1, kDescriptionCapacity),
              described[i].description);
  }
}

void IndexRealAreas(const std::string& bytes, const std::string& processor) {
  testing_support::TempDir dir;
  ChildResult result = RunOnCopy(dir, bytes, "AREAS.CFG", program_testing::KestrelBinary(),
                                 {"index", processor, "areas.cfg"});
  long extracted = NumberAfter(result.lines, "  -- Extracting echo tags...[", "] completed");
  EXPECT_GE(extracted, 0) << result.output;
  std::vector<std::string> key_tags;
  ExpectBalancedKeyFile(dir.ReadFile("AREAS.KEY"), extracted, &key_tags);
}

std::vector<std::string> ProcessorsFor(const std::string& kind) {
  if (kind == "squish.cfg" || kind == "fidoconfig") return {"SQUISH_10"};
  if (kind == "areas.bbs") return {"QMAIL", "QECHO", "ZMAILH_125"};
  return {};
}

bool IsEchoList(const std::string& kind) {
  return kind == "echolist" || kind == "echolist-like" || kind == "echolist-tagonly" ||
         kind == "filebone-list";
}

TEST(RealFilesTest, EveryRealFileGivesABalancedKeyFileOfItsTags) {
  const std::vector<RealFile> files = Manifest();
  if (files.empty()) GTEST_SKIP() << "no real-data folder at " << RealDataDir();
  int runs = 0;
  for (const RealFile& file : files) {
    std::string bytes;
    ASSERT_TRUE(ReadHostFile(RealDataDir() + "/" + file.name, &bytes)) << file.name;
    if (IsEchoList(file.kind)) {
      SCOPED_TRACE(file.name + " (" + file.kind + ")");
      CompileRealList(bytes);
      ++runs;
    }
    for (const std::string& processor : ProcessorsFor(file.kind)) {
      SCOPED_TRACE(file.name + " (" + file.kind + ") as " + processor);
      IndexRealAreas(bytes, processor);
      ++runs;
    }
  }
  EXPECT_GT(runs, 0);
  RecordProperty("runs", runs);
}

// The same lists with LF line ends made CR LF, so that their lines are lines to the programs too.
TEST(RealFilesTest, RealListsWithDosLineEndsMatchTheLineModel) {
  const std::vector<RealFile> files = Manifest();
  if (files.empty()) GTEST_SKIP() << "no real-data folder at " << RealDataDir();
  for (const RealFile& file : files) {
    if (!IsEchoList(file.kind) && ProcessorsFor(file.kind).empty()) continue;
    std::string bytes;
    ASSERT_TRUE(ReadHostFile(RealDataDir() + "/" + file.name, &bytes)) << file.name;
    std::string dos;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
      if (bytes[i] == '\n' && (i == 0 || bytes[i - 1] != '\r')) dos += '\r';
      dos += bytes[i];
    }
    if (IsEchoList(file.kind)) {
      SCOPED_TRACE(file.name + " with CR LF");
      CompileRealList(dos);
    }
    for (const std::string& processor : ProcessorsFor(file.kind)) {
      SCOPED_TRACE(file.name + " with CR LF as " + processor);
      IndexRealAreas(dos, processor);
    }
  }
}

}  // namespace
