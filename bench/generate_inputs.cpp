// Writes the benchmark inputs, the same bytes for the same arguments on every machine.
//
//   generate_inputs LINES DIRECTORY
//
// Files written into DIRECTORY, each with CR LF line ends and LINES distinct echo tags of 4 to 40
// characters (the same tags in every file):
//   ECHOES.TXT  raw echo list: one tag a line, blanks, a description of 10 to 120 characters
//   SQUISH.CFG  Squish areas file: a comment line, then "EchoArea tag path options nodes"
//   AREAS.BBS   AREAS.BBS-style file: a title line, then "board tag nodes"
//   JMAIL.CFG   JMail areas file: a comment line, then "$path tag nodes", some with "O path" or a
//               trailing comment, readable with every message base kind
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"

namespace {

const std::string kWords[] = {"FidoNet", "echo",     "for",  "the",    "discussion", "of",
                              "local",   "sysops",   "and",  "users",  "software",   "BBS",
                              "mail",    "network",  "news", "ham",    "radio",      "games",
                              "Amiga",   "chat",     "help", "public", "international"};

std::string Description(bench::Random& random) {
  int length = random.Between(10, 120);
  std::string text;
  while (static_cast<int>(text.size()) < length) {
    if (!text.empty()) text += ' ';
    text += kWords[random.Next() % std::size(kWords)];
  }
  text.resize(static_cast<std::size_t>(length));
  if (text.back() == ' ') text.back() = '.';
  return text;
}

// 1 to 8 nodes, most of them written against the address before them.
std::string NodeList(bench::Random& random) {
  std::string nodes;
  int count = random.Between(1, 8);
  for (int i = 0; i < count; ++i) {
    nodes += ' ';
    int form = random.Between(0, 9);
    if (i == 0 || form == 0) {
      nodes += std::to_string(random.Between(1, 4)) + ":" + std::to_string(random.Between(1, 999)) +
               "/" + std::to_string(random.Between(1, 999));
    } else if (form == 1) {
      nodes += std::to_string(random.Between(1, 999)) + "/" + std::to_string(random.Between(1, 999));
    } else if (form == 2) {
      nodes += std::to_string(random.Between(1, 999)) + "." + std::to_string(random.Between(1, 9));
    } else {
      nodes += std::to_string(random.Between(1, 999));
    }
  }
  return nodes;
}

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

std::string Blanks(bench::Random& random, int lo, int hi) {
  return std::string(static_cast<std::size_t>(random.Between(lo, hi)), ' ');
}

void WriteEchoList(const std::string& directory, const std::vector<std::string>& tags) {
  bench::Random random(1);
  Output out(directory, "ECHOES.TXT");
  for (const std::string& tag : tags) out.Line(tag + Blanks(random, 1, 8) + Description(random));
}

void WriteSquish(const std::string& directory, const std::vector<std::string>& tags) {
  bench::Random random(2);
  Output out(directory, "SQUISH.CFG");
  out.Line("; Squish 1.0 areas of the benchmark system");
  static const char* kOptions[] = {"", " -$", " -0 -$", " -$m200", " -$ -X1:234/6"};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    out.Line("EchoArea " + tags[i] + Blanks(random, 1, 4) + "C:\\SQUISH\\A" + std::to_string(i) +
             kOptions[random.Next() % std::size(kOptions)] + NodeList(random));
  }
}

void WriteAreasBbs(const std::string& directory, const std::vector<std::string>& tags) {
  bench::Random random(3);
  Output out(directory, "AREAS.BBS");
  out.Line("Benchmark BBS ! Sysop Name");
  for (std::size_t i = 0; i < tags.size(); ++i) {
    out.Line(std::to_string(i + 1) + " " + tags[i] + NodeList(random));
  }
}

void WriteJMail(const std::string& directory, const std::vector<std::string>& tags) {
  bench::Random random(4);
  Output out(directory, "JMAIL.CFG");
  out.Line("; JMail areas of the benchmark system");
  for (std::size_t i = 0; i < tags.size(); ++i) {
    int form = random.Between(0, 19);
    std::string place = form == 0 ? "O D:\\MAIL\\PASS" : "$D:\\MAIL\\A" + std::to_string(i);
    std::string comment = form == 1 ? " ; ask the moderator first" : "";
    out.Line(place + " " + tags[i] + NodeList(random) + comment);
  }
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
  WriteEchoList(directory, tags);
  WriteSquish(directory, tags);
  WriteAreasBbs(directory, tags);
  WriteJMail(directory, tags);
  return 0;
}
