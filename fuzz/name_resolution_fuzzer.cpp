// Fuzz target: resolving names on the host against a small fixed tree made at start-up.
//
// The tree holds case variants of one name (files and directories), a file whose name holds a "\",
// and a file outside the tree beside it; every file holds its own path in the tree. For any name,
// the resolved spelling differs from the name at most in letter case; a relative name that stays
// inside the tree reaches exactly the file that a plain model of the rules picks (same spelling,
// else the upper-case one, else the first case variant in byte order), and the presence search
// finds what the model finds.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/name_tree.h"
#include "platform/dos_name.h"
#include "platform/file_system.h"
#include "platform/text_file.h"

namespace {

// The tree's entries by path, "/" between parts; directories end in "/".
constexpr const char* kTreeEntries[] = {
    "ECHOES.TXT", "Areas.Bbs",        "areas.bbs", "Mail/",         "Mail/squish.cfg",
    "Mail/Sub/",  "Mail/Sub/KEY.KEY", "mail/",     "mail/ONLY.LOW", "MAIL.TXT",
    "a\\b",       "caf\xc3\xa9.txt",
};

constexpr std::size_t kLongestName = 512;

using Tree = fuzz_support::NameTree;
using fuzz_support::ReadWhole;

// A relative name's parts with "." dropped and ".." taken back; none when it leaves the tree.
// *dotted tells that it held either, which the host follows only after a directory.
std::optional<std::vector<std::string>> PartsInTree(std::string_view name, bool* dotted) {
  bool absolute = false;
  std::vector<std::string> parts;
  for (std::string& part : platform::NameComponents(name, &absolute)) {
    if (part == "." || part == "..") *dotted = true;
    if (part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  if (absolute) return std::nullopt;
  return parts;
}

// The entry of `directory` that `part` names: the same spelling, else the upper-case one, else
// the first case variant.
std::optional<std::string> ModelEntry(const Tree& tree, const std::string& directory,
                                      const std::string& part) {
  std::vector<std::string> entries = tree.Entries(directory);
  for (const std::string& spelling : {part, platform::UpperCaseName(part)}) {
    if (std::find(entries.begin(), entries.end(), spelling) != entries.end()) return spelling;
  }
  for (const std::string& entry : entries) {
    if (platform::SameNameIgnoringCase(entry, part)) return entry;
  }
  return std::nullopt;
}

// The tree path (directories with a trailing "/") the parts name, or none.
std::optional<std::string> ModelResolve(const Tree& tree, const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty() && !tree.IsDirectory(path)) return std::nullopt;
    std::optional<std::string> entry = ModelEntry(tree, path, part);
    if (!entry) return std::nullopt;
    path += *entry;
    if (tree.IsDirectory(path + "/")) path += "/";
  }
  return path;
}

bool ModelExists(const Tree& tree, std::string_view name, const std::vector<std::string>& parts) {
  if (name.empty() || parts.empty()) return !name.empty();
  if (!platform::HasWildcards(parts.back())) return ModelResolve(tree, parts).has_value();
  std::vector<std::string> parent(parts.begin(), parts.end() - 1);
  std::optional<std::string> directory = ModelResolve(tree, parent);
  if (!directory || !tree.IsDirectory(*directory)) return false;
  for (const std::string& entry : tree.Entries(*directory)) {
    if (platform::WildcardMatch(parts.back(), entry)) return true;
  }
  return false;
}

void CheckName(const Tree& tree, platform::FileSystem& fs, std::string_view name) {
  if (!platform::HasDrivePrefix(name)) {
    FUZZ_CHECK(platform::SameNameIgnoringCase(fs.ResolveName(name), name));
  }
  bool exists = fs.Exists(name);
  std::optional<std::string> opened = ReadWhole(fs, name);
  bool dotted = false;
  std::optional<std::vector<std::string>> parts = PartsInTree(name, &dotted);
  if (!parts || platform::HasDrivePrefix(name)) return;  // the name itself leaves the tree
  std::optional<std::string> file = ModelResolve(tree, *parts);
  bool is_file =
      file && !file->empty() && file->back() != '/' && !platform::HasWildcards(parts->back());
  if (opened) FUZZ_CHECK(is_file && *opened == *file);
  if (exists) FUZZ_CHECK(ModelExists(tree, name, *parts));
  if (dotted) return;  // the model does not know what stands before a "." or ".."
  FUZZ_CHECK(opened.has_value() == is_file);
  FUZZ_CHECK(exists == ModelExists(tree, name, *parts));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tree tree(kTreeEntries);
  static const std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(tree.root());
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckName(tree, *fs, bytes.substr(0, kLongestName));
  return 0;
}
