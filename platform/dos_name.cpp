/*
 * Takes DOS-style names apart and compares their parts as plain bytes, without asking the host.
 * Letters are compared through one fold of a to z, so accented bytes match only themselves. The
 * device check builds on the splitting: a drive prefix goes first, then each component is tested
 * by itself. No state is kept between calls.
 */
#include "platform/dos_name.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

char FoldCase(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

NameParts SplitName(std::string_view name) {
  NameParts parts;
  std::size_t last = name.find_last_of("\\/:");
  std::size_t rest = last == std::string_view::npos ? 0 : last + 1;
  parts.directory = name.substr(0, rest);
  // The search starts after the directory, so the dot in "DIR.X\FILE" does not begin an extension.
  std::size_t dot = name.find('.', rest);
  if (dot == std::string_view::npos) dot = name.size();
  parts.base = name.substr(rest, dot - rest);
  parts.extension = name.substr(dot);
  return parts;
}

bool HasDrivePrefix(std::string_view name) {
  if (name.size() < 2 || name[1] != ':') return false;
  char letter = FoldCase(name[0]);
  return letter >= 'A' && letter <= 'Z';
}

std::vector<std::string> NameComponents(std::string_view name, bool* absolute) {
  if (absolute != nullptr) *absolute = !name.empty() && IsSeparator(name.front());
  std::vector<std::string> components;
  std::size_t at = 0;
  while (at < name.size()) {
    std::size_t end = at;
    while (end < name.size() && !IsSeparator(name[end])) ++end;
    if (end > at) components.emplace_back(name.substr(at, end - at));
    // Steps over the separator; after the last part this gives size + 1, which ends the loop as
    // well.
    at = end + 1;
  }
  return components;
}

std::string UpperCaseName(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = FoldCase(c);
  return upper;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (FoldCase(a[i]) != FoldCase(b[i])) return false;
  }
  return true;
}

bool IsDeviceName(std::string_view part) {
  std::string_view base = part.substr(0, part.find_first_of(".:"));
  while (!base.empty() && base.back() == ' ') base.remove_suffix(1);
  static constexpr std::string_view kNames[] = {"CON", "NUL", "AUX", "PRN", "CONIN$", "CONOUT$"};
  for (std::string_view device : kNames) {
    if (SameNameIgnoringCase(base, device)) return true;
  }
  // The length is tested first, so base[3] exists; "COM10" fails here by length and "COM0" by its
  // digit.
  if (base.size() != 4 || base[3] < '1' || base[3] > '9') return false;
  return SameNameIgnoringCase(base.substr(0, 3), "COM") ||
         SameNameIgnoringCase(base.substr(0, 3), "LPT");
}

bool NamesDevice(std::string_view name) {
  // Left in place, the prefix of "C:NUL" would make IsDeviceName cut at the colon and test only
  // "C".
  if (HasDrivePrefix(name)) name.remove_prefix(2);
  for (const std::string& part : NameComponents(name, nullptr)) {
    if (IsDeviceName(part)) return true;
  }
  return false;
}

bool HasWildcards(std::string_view part) { return part.find_first_of("?*") != std::string_view::npos; }

// Greedy matching that remembers only the last "*": on a mismatch the star takes one more
// character. Each step moves forward, so the cost is at most pattern length times name length.
bool WildcardMatch(std::string_view pattern, std::string_view name) {
  std::size_t p = 0, n = 0;
  std::size_t star = std::string_view::npos, star_name = 0;
  while (n < name.size()) {
    // The star is tested before the literal comparison, so a "*" in the name cannot use up the
    // pattern's star as an ordinary character.
    if (p < pattern.size() && pattern[p] == '*') {
      star = p++;
      star_name = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || FoldCase(pattern[p]) == FoldCase(name[n]))) {
      ++p;
      ++n;
    } else if (star != std::string_view::npos) {
      // For "*ab" against "aab", "b" fails on the second "a"; the star then takes the first "a"
      // and matching resumes at name index 1, where "ab" fits.
      p = star + 1;
      n = ++star_name;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

}  // namespace platform
