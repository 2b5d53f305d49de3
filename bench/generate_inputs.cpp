// Writes the benchmark inputs, the same bytes for the same arguments on every machine.
//
//   generate_inputs LINES DIRECTORY
//
// Files written into DIRECTORY, each with CR LF line ends and, but for the last, LINES distinct
// echo tags of 4 to 40 characters (the same tags in every file):
//   ECHOES.TXT  raw echo list: one tag a line, blanks, a description of 10 to 120 characters
//   SQUISH.CFG  Squish areas file: a comment line, then "EchoArea tag path options nodes"
//   AREAS.BBS   AREAS.BBS-style file: a title line, then "board tag nodes"
//   JMAIL.CFG   JMail areas file: a comment line, then "$path tag nodes", some with "O path" or a
//               trailing comment, readable with every message base kind
//   CONFIG      fidoconfig that includes AREAS1.CFG to AREAS8.CFG from its directory, which hold
//               the areas as "EchoArea tag path options links", tab-separated, some continued
//   REPEATED.TXT  raw echo list of LINES lines of the one tag FIDO.REPEATED, each described
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"

namespace {

class Output {
 public:
  Output(const std::string& directory, const char* name) : path_(directory + "/" + name) {
    file_ = std::fopen(path_.c_str(), "wb");
    if (file_ == nullptr) Die("cannot create");
  }
  ~Output() {
    if (file_ != nullptr && std::fclose(file_) != 0) Die("cannot write");
  }
  void Line(const std::string& text) {
    if (std::fputs(text.c_str(), file_) < 0 || std::fputs("\r\n", file_) < 0) Die("cannot write");
  }

 private:
  [[noreturn]] void Die(const char* what) const {
    std::fprintf(stderr, "generate_inputs: %s %s\n", what, path_.c_str());
    std::exit(1);
  }
  std::string path_;
  std::FILE* file_ = nullptr;
};

void WriteLines(const std::string& directory, const char* name,
                const std::vector<std::string>& lines) {
  Output out(directory, name);
  for (const std::string& line : lines) out.Line(line);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: generate_inputs LINES DIRECTORY\n");
    return 2;
  }
  int lines = std::atoi(argv[1]);
  if (lines < 1) {
    std::fprintf(stderr, "generate_inputs: LINES must be a positive number\n");
    return 2;
  }
  std::string directory = argv[2];
  bench::Random random(0x46544E);
  std::vector<std::string> tags = bench::DistinctTags(random, lines);
  WriteLines(directory, "ECHOES.TXT", bench::EchoListLines(tags));
  WriteLines(directory, "SQUISH.CFG", bench::SquishLines(tags));
  WriteLines(directory, "AREAS.BBS", bench::AreasBbsLines(tags));
  WriteLines(directory, "JMAIL.CFG", bench::JMailLines(tags));
  WriteLines(directory, "CONFIG", bench::HuskyConfigLines());
  WriteLines(directory, "REPEATED.TXT", bench::RepeatedTagLines(lines));
  std::vector<std::vector<std::string>> parts = bench::HuskyAreaFiles(tags);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    WriteLines(directory, ("AREAS" + std::to_string(i + 1) + ".CFG").c_str(), parts[i]);
  }
  return 0;
}
