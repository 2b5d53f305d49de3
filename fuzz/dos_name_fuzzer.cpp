// Fuzz target: the DOS name parts and wildcard matching over any text.
//
// SplitName's three parts must put the name back together and end where the rules say;
// NameComponents must give the separator-free parts in order; WildcardMatch must agree with a
// plain table model. The input holds a pattern and a name, split at the first line feed.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "platform/dos_name.h"

namespace {

constexpr std::size_t kLongestMatched = 64;  // the model costs pattern length times name length

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

void CheckSplitName(std::string_view name) {
  platform::NameParts parts = platform::SplitName(name);
  FUZZ_CHECK(parts.directory + parts.base + parts.extension == name);
  FUZZ_CHECK(parts.directory.empty() ||
             parts.directory.find_last_of("\\/:") == parts.directory.size() - 1);
  std::string rest = parts.base + parts.extension;
  FUZZ_CHECK(rest.find_first_of("\\/:") == std::string::npos);
  FUZZ_CHECK(parts.base.find('.') == std::string::npos);
  FUZZ_CHECK(parts.extension.empty() || parts.extension.front() == '.');
}

void CheckComponents(std::string_view name) {
  bool absolute = false;
  std::vector<std::string> components = platform::NameComponents(name, &absolute);
  FUZZ_CHECK(absolute == (!name.empty() && IsSeparator(name.front())));
  std::string model;
  std::vector<std::string> expected;
  for (char c : name) {
    if (!IsSeparator(c)) {
      model += c;
    } else if (!model.empty()) {
      expected.push_back(model);
      model.clear();
    }
  }
  if (!model.empty()) expected.push_back(model);
  FUZZ_CHECK(components == expected);
}

// matches[i][j]: the first i characters of the pattern match the first j of the name.
bool ModelMatch(std::string_view pattern, std::string_view name) {
  std::vector<std::vector<bool>> matches(pattern.size() + 1, std::vector<bool>(name.size() + 1));
  matches[0][0] = true;
  for (std::size_t i = 1; i <= pattern.size(); ++i) {
    char p = pattern[i - 1];
    for (std::size_t j = 0; j <= name.size(); ++j) {
      if (p == '*') {
        matches[i][j] = matches[i - 1][j] || (j > 0 && matches[i][j - 1]);
      } else if (j > 0 && (p == '?' || Fold(p) == Fold(name[j - 1]))) {
        matches[i][j] = matches[i - 1][j - 1];
      }
    }
  }
  return matches[pattern.size()][name.size()];
}

void CheckWildcards(std::string_view pattern, std::string_view name) {
  pattern = pattern.substr(0, kLongestMatched);
  name = name.substr(0, kLongestMatched);
  FUZZ_CHECK(platform::WildcardMatch(pattern, name) == ModelMatch(pattern, name));
  FUZZ_CHECK(platform::HasWildcards(pattern) ==
             (pattern.find_first_of("?*") != std::string_view::npos));
  if (!platform::HasWildcards(name)) FUZZ_CHECK(platform::WildcardMatch(name, name));
  FUZZ_CHECK(platform::SameNameIgnoringCase(name, name));
  FUZZ_CHECK(platform::SameNameIgnoringCase(pattern, name) ==
             platform::SameNameIgnoringCase(name, pattern));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckSplitName(bytes);
  CheckComponents(bytes);
  std::size_t split = bytes.find('\n');
  std::string_view pattern = bytes.substr(0, split);
  std::string_view name = split == std::string_view::npos ? bytes : bytes.substr(split + 1);
  CheckWildcards(pattern, name);
  if (platform::HasDrivePrefix(bytes)) FUZZ_CHECK(bytes.size() >= 2 && bytes[1] == ':');
  return 0;
}
