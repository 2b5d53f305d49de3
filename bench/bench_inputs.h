// Deterministic inputs shared by the benchmark generator and the benchmark cases: a fixed-seed
// splitmix64 (never the standard library's engines, whose distributions differ between library
// versions), distinct upper-case echo tags of 4 to 40 characters, and the lines of the raw echo
// list and of the areas files built on them.
#ifndef BENCH_BENCH_INPUTS_H_
#define BENCH_BENCH_INPUTS_H_

#include <cstdint>
#include <string>
#include <unordered_set>
#include <vector>

namespace bench {

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
  }
  // A whole number from lo to hi, both included.
  int Between(int lo, int hi) {
    return lo + static_cast<int>(Next() % static_cast<std::uint64_t>(hi - lo + 1));
  }
  char Pick(const std::string& alphabet) { return alphabet[Next() % alphabet.size()]; }

 private:
  std::uint64_t state_;
};

inline const std::string kTagFirst = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
inline const std::string kTagRest = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789_.-";

// `count` distinct tags in the order drawn: a letter, then letters, digits, "_", "." and "-".
inline std::vector<std::string> DistinctTags(Random& random, int count) {
  std::vector<std::string> tags;
  std::unordered_set<std::string> seen;
  while (static_cast<int>(tags.size()) < count) {
    std::string tag(1, random.Pick(kTagFirst));
    int length = random.Between(4, 40);
    while (static_cast<int>(tag.size()) < length) tag += random.Pick(kTagRest);
    if (seen.insert(tag).second) tags.push_back(tag);
  }
  return tags;
}

inline const std::string kWords[] = {"FidoNet", "echo",    "for",    "the",   "discussion",
                                     "of",      "local",   "sysops", "and",   "users",
                                     "software", "BBS",    "mail",   "network", "news",
                                     "ham",     "radio",   "games",  "Amiga", "chat",
                                     "help",    "public",  "international"};

inline std::string Description(Random& random) {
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
inline std::string NodeList(Random& random) {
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

inline std::string Blanks(Random& random, int lo, int hi) {
  return std::string(static_cast<std::size_t>(random.Between(lo, hi)), ' ');
}

// The lines of each input file, without their line ends: the raw echo list, then the areas files
// (each with a first line that is never an area) of Squish, AREAS.BBS style and JMail.
inline std::vector<std::string> EchoListLines(const std::vector<std::string>& tags) {
  Random random(1);
  std::vector<std::string> lines;
  for (const std::string& tag : tags) lines.push_back(tag + Blanks(random, 1, 8) + Description(random));
  return lines;
}

// A raw echo list of `count` lines of one tag, each with a description of its own: valid input
// that a reader whose cost grows with the square of a tag's lines takes seconds over.
inline const std::string kRepeatedTag = "FIDO.REPEATED";
inline std::vector<std::string> RepeatedTagLines(int count) {
  Random random(5);
  std::vector<std::string> lines;
  for (int i = 0; i < count; ++i) lines.push_back(kRepeatedTag + " " + Description(random));
  return lines;
}

inline std::vector<std::string> SquishLines(const std::vector<std::string>& tags) {
  Random random(2);
  std::vector<std::string> lines = {"; Squish 1.0 areas of the benchmark system"};
  static const char* kOptions[] = {"", " -$", " -0 -$", " -$m200", " -$ -X1:234/6"};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    lines.push_back("EchoArea " + tags[i] + Blanks(random, 1, 4) + "C:\\SQUISH\\A" +
                    std::to_string(i) + kOptions[random.Next() % std::size(kOptions)] +
                    NodeList(random));
  }
  return lines;
}

inline std::vector<std::string> AreasBbsLines(const std::vector<std::string>& tags) {
  Random random(3);
  std::vector<std::string> lines = {"Benchmark BBS ! Sysop Name"};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    lines.push_back(std::to_string(i + 1) + " " + tags[i] + NodeList(random));
  }
  return lines;
}

inline std::vector<std::string> JMailLines(const std::vector<std::string>& tags) {
  Random random(4);
  std::vector<std::string> lines = {"; JMail areas of the benchmark system"};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    int form = random.Between(0, 19);
    std::string place = form == 0 ? "O D:\\MAIL\\PASS" : "$D:\\MAIL\\A" + std::to_string(i);
    std::string comment = form == 1 ? " ; ask the moderator first" : "";
    lines.push_back(place + " " + tags[i] + NodeList(random) + comment);
  }
  return lines;
}

inline constexpr int kHuskyAreaFiles = 8;

// The area files of a fidoconfig, AREAS1.CFG to AREAS8.CFG, each with an eighth of the tags as
// "EchoArea tag path options links" lines: tab-separated, some continued on a second line, a
// comment line now and then.
inline std::vector<std::vector<std::string>> HuskyAreaFiles(const std::vector<std::string>& tags) {
  Random random(5);
  std::vector<std::vector<std::string>> files(kHuskyAreaFiles);
  static const char* kOptions[] = {"-b Squish", "-b Squish -g A", "-b Jam -dupeCheck move",
                                   "-b Squish -p 14 -dupeHistory 11", "-pass"};
  for (std::size_t i = 0; i < tags.size(); ++i) {
    std::vector<std::string>& lines = files[i * kHuskyAreaFiles / tags.size()];
    if (random.Between(0, 15) == 0) lines.push_back("# areas linked by request");
    std::string area = "EchoArea\t" + tags[i] + "\t[base]/a" + std::to_string(i) + "\t" +
                       kOptions[random.Next() % std::size(kOptions)];
    if (random.Between(0, 9) == 0) {
      lines.push_back(area + " \\");
      area = "        ";
    }
    lines.push_back(area + NodeList(random));
  }
  return files;
}

// The main fidoconfig CONFIG: system lines, a variable, and the includes of the area files from
// its own directory.
inline std::vector<std::string> HuskyConfigLines() {
  std::vector<std::string> lines = {"# fidoconfig of the benchmark system", "Address 2:5020/9696",
                                    "Sysop Benchmark Sysop", "set base=/var/spool/fido/echo",
                                    "NetmailArea NETMAIL /var/spool/fido/netmail -b Squish",
                                    "BadArea BAD /var/spool/fido/bad -b Squish",
                                    "DupeArea DUPES /var/spool/fido/dupes -b Squish",
                                    "EchoAreaDefaults -b Squish -dupeCheck move"};
  for (int part = 1; part <= kHuskyAreaFiles; ++part) {
    lines.push_back("include [configdir]AREAS" + std::to_string(part) + ".CFG");
  }
  return lines;
}

}  // namespace bench

#endif  // BENCH_BENCH_INPUTS_H_
