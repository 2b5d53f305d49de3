// Deterministic inputs shared by the benchmark generator and the benchmark cases: a fixed-seed
// splitmix64 (never the standard library's engines, whose distributions differ between library
// versions) and distinct upper-case echo tags of 4 to 40 characters.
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

}  // namespace bench

#endif  // BENCH_BENCH_INPUTS_H_
