/*
 * Turns DOS-style names into host paths on a case-sensitive tree. Resolve walks a name part by
 * part and asks MatchEntry for the existing spelling of each, which falls back on a directory
 * listing cached by ListingOf. Verbatim skips the matching and only converts separators.
 */
#include "platform/posix_names.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/dos_name.h"

namespace platform {
namespace {

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string Join(const std::string& directory, const std::string& part) {
  if (directory.empty()) return part;
  if (directory.back() == '/') return directory + part;
  return directory + "/" + part;
}

struct DirCloser {
  void operator()(DIR* dir) const { closedir(dir); }
};

// Uses lstat, so a symbolic link counts as an entry even if its target is gone.
bool EntryExists(const std::string& directory, const std::string& part) {
  struct stat info;
  return lstat(Join(directory, part).c_str(), &info) == 0;
}

}  // namespace

// Tries the typed spelling, then upper case, then the listing, so the directory is read only when
// both direct checks fail. Without a match the part comes back as typed, ready for a new file.
std::string HostNames::MatchEntry(const std::string& directory, const std::string& part) const {
  if (part == "." || part == "..") return part;
  if (EntryExists(directory, part)) return part;
  std::string upper = UpperCaseName(part);
  if (upper != part && EntryExists(directory, upper)) return upper;
  const Listing* listing = ListingOf(directory);
  if (listing == nullptr) return part;
  auto found = listing->spellings.find(upper);
  return found == listing->spellings.end() ? part : found->second;
}

const HostNames::Listing* HostNames::ListingOf(const std::string& directory) const {
  // Taken before the directory is read, so a change during the reading leaves an older time in the
  // cache and the next call reads again.
  struct stat info;
  if (stat(directory.c_str(), &info) != 0) return nullptr;
  auto known = listings_.find(directory);
  if (known != listings_.end() && known->second.device == info.st_dev &&
      known->second.inode == info.st_ino && known->second.modified.tv_sec == info.st_mtim.tv_sec &&
      known->second.modified.tv_nsec == info.st_mtim.tv_nsec) {
    return &known->second;
  }
  std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (!dir) return nullptr;
  Listing listing{info.st_dev, info.st_ino, info.st_mtim, {}};
  while (const dirent* entry = readdir(dir.get())) {
    std::string candidate = entry->d_name;
    auto [spelling, added] = listing.spellings.try_emplace(UpperCaseName(candidate), candidate);
    // readdir has no fixed order; keeping the smallest spelling in byte order makes the choice
    // repeatable.
    if (!added && candidate < spelling->second) spelling->second = candidate;
  }
  return &(listings_[directory] = std::move(listing));
}

bool AnyEntryMatches(const std::string& directory, std::string_view pattern) {
  std::unique_ptr<DIR, DirCloser> dir(opendir(directory.c_str()));
  if (!dir) return false;
  while (const dirent* entry = readdir(dir.get())) {
    std::string_view candidate = entry->d_name;
    // Skipped so that a pattern such as *.* finds nothing in an empty directory.
    if (candidate == "." || candidate == "..") continue;
    if (WildcardMatch(pattern, candidate)) return true;
  }
  return false;
}

std::string HostNames::CurrentDirectory() const {
  return current_directory_.empty() ? std::string(".") : current_directory_;
}

std::string HostNames::Verbatim(std::string_view name) const {
  if (name.empty() || HasDrivePrefix(name) || name.find('\0') != std::string_view::npos) return "";
  std::string path(name);
  for (char& c : path) {
    if (c == '\\') c = '/';
  }
  return path.front() == '/' ? path : Join(current_directory_, path);
}

// With /w current and lists/echoes.txt in it, `LISTS\ECHOES.TXT` gives the path
// /w/lists/echoes.txt, the spelling `lists\echoes.txt` and the directory /w/lists.
bool HostNames::Resolve(std::string_view name, HostName* resolved) const {
  // No host call can take a NUL byte: the name would reach the file before it.
  if (HasDrivePrefix(name) || name.find('\0') != std::string_view::npos) return false;
  *resolved = HostName{};
  if (name.empty()) return true;  // an empty path, which names nothing
  bool absolute = !name.empty() && IsSeparator(name.front());
  std::string path = absolute ? "/" : current_directory_;
  resolved->directory = absolute ? "/" : CurrentDirectory();
  std::size_t at = 0;
  while (at < name.size()) {
    if (IsSeparator(name[at])) {
      resolved->spelled += name[at++];
      continue;
    }
    std::size_t end = name.find_first_of("\\/", at);
    if (end == std::string_view::npos) end = name.size();
    std::string part(name.substr(at, end - at));
    std::string directory = path.empty() ? std::string(".") : path;
    std::string entry = MatchEntry(directory, part);
    resolved->directory = directory;
    // Kept as typed, not as matched, because callers test it for wildcards.
    resolved->last_part = part;
    resolved->spelled += entry;
    path = Join(path, entry);
    at = end;
  }
  resolved->path = path;
  return true;
}

}  // namespace platform
