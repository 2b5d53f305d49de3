// Fuzz target: resolving names on the Windows host against a small fixed tree made at start-up.
//
// Windows resolves names itself and ignores letter case, so the tree holds no case variants; every
// file holds its own path in the tree, and a file outside the tree lies beside it. No name may
// crash a run. For a plain relative name (printable ASCII, none of the characters Windows refuses
// in a name, no part that ends in "." or a blank, no device name, no trailing separator), the
// resolved spelling differs from the name only in letter case, the file opened is the one that a
// case-blind model of the tree picks ("." and ".." taken away as the host does, by the text), and
// the presence search finds what the model finds, wildcards in the last part included.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/name_tree.h"
#include "platform/dos_name.h"
#include "platform/file_system.h"

namespace {

// The tree's entries by path, "/" between parts; directories end in "/".
constexpr const char* kTreeEntries[] = {
    "ECHOES.TXT", "areas.bbs", "Mail/", "Mail/squish.cfg", "Mail/Sub/", "Mail/Sub/KEY.KEY",
    "MAIL.TXT",   "caf\xc3\xa9.txt",
};

constexpr std::size_t kLongestName = 512;

using Tree = fuzz_support::NameTree;
using fuzz_support::ReadWhole;

// The entry of the tree directory `directory` ("" or ending in "/") that `part` names, letter
// case ignored; with a trailing "/" for a directory.
std::optional<std::string> ModelEntry(const Tree& tree, const std::string& directory,
                                      std::string_view part) {
  for (const std::string& entry : tree.Entries(directory)) {
    if (!platform::SameNameIgnoringCase(entry, part)) continue;
    std::string path = directory + entry;
    return tree.IsDirectory(path + "/") ? path + "/" : path;
  }
  return std::nullopt;
}

bool IsDeviceName(std::string_view part) {
  std::string_view base = part.substr(0, part.find('.'));
  for (std::string_view device : {"CON", "NUL", "AUX", "PRN", "CONIN$", "CONOUT$"}) {
    if (platform::SameNameIgnoringCase(base, device)) return true;
  }
  return base.size() == 4 && base[3] >= '1' && base[3] <= '9' &&
         (platform::SameNameIgnoringCase(base.substr(0, 3), "COM") ||
          platform::SameNameIgnoringCase(base.substr(0, 3), "LPT"));
}

// A relative name that the model speaks for; wildcards only in the last part.
bool IsPlain(std::string_view name) {
  if (name.empty() || name.front() == '\\' || name.front() == '/') return false;
  if (name.back() == '\\' || name.back() == '/') return false;
  for (char c : name) {
    if (c < 0x20 || c > 0x7E || std::string_view("<>:\"|").find(c) != std::string_view::npos) {
      return false;
    }
  }
  std::vector<std::string> parts = platform::NameComponents(name, nullptr);
  for (std::size_t i = 0; i < parts.size(); ++i) {
    const std::string& part = parts[i];
    if (IsDeviceName(part) || (i + 1 < parts.size() && platform::HasWildcards(part))) return false;
    if (part != "." && part != ".." && (part.back() == '.' || part.back() == ' ')) return false;
  }
  return true;
}

// The parts with "." dropped and ".." taking the part before it away, by the text; none when the
// name leaves the tree.
std::optional<std::vector<std::string>> Collapsed(std::string_view name) {
  std::vector<std::string> parts;
  for (std::string& part : platform::NameComponents(name, nullptr)) {
    if (part == ".") continue;
    if (part == "..") {
      if (parts.empty()) return std::nullopt;
      parts.pop_back();
      continue;
    }
    parts.push_back(std::move(part));
  }
  return parts;
}

// The tree entry that the parts name (a directory ends in "/"), or none.
std::optional<std::string> ModelResolve(const Tree& tree, const std::vector<std::string>& parts) {
  std::string path;
  for (const std::string& part : parts) {
    if (!path.empty() && path.back() != '/') return std::nullopt;
    std::optional<std::string> entry = ModelEntry(tree, path, part);
    if (!entry) return std::nullopt;
    path = *entry;
  }
  return path;
}

bool ModelExists(const Tree& tree, const std::vector<std::string>& parts) {
  if (parts.empty()) return true;  // the tree's root
  if (!platform::HasWildcards(parts.back())) return ModelResolve(tree, parts).has_value();
  std::optional<std::string> directory =
      ModelResolve(tree, std::vector<std::string>(parts.begin(), parts.end() - 1));
  if (!directory || !tree.IsDirectory(*directory)) return false;
  for (const std::string& entry : tree.Entries(*directory)) {
    if (platform::WildcardMatch(parts.back(), entry)) return true;
  }
  return false;
}

void CheckName(const Tree& tree, platform::FileSystem& fs, std::string_view name) {
  std::string resolved = fs.ResolveName(name);
  bool exists = fs.Exists(name);
  std::optional<std::string> opened = ReadWhole(fs, name);
  if (!IsPlain(name)) return;
  FUZZ_CHECK(platform::SameNameIgnoringCase(resolved, name));
  std::optional<std::vector<std::string>> parts = Collapsed(name);
  if (!parts) return;  // the name leaves the tree
  std::optional<std::string> file = ModelResolve(tree, *parts);
  bool is_file = file && !file->empty() && file->back() != '/' &&
                 !platform::HasWildcards(parts->back());
  FUZZ_CHECK(opened.has_value() == is_file);
  if (opened) FUZZ_CHECK(*opened == *file);
  FUZZ_CHECK(exists == ModelExists(tree, *parts));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const Tree tree(kTreeEntries);
  static const std::unique_ptr<platform::FileSystem> fs = platform::NewHostFileSystem(tree.root());
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckName(tree, *fs, bytes.substr(0, kLongestName));
  return 0;
}
