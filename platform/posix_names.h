// Resolution of program names to host paths on a POSIX host.
//
// "\" and "/" both separate; each part takes the spelling of the entry spelled exactly as given,
// else of the one spelled in upper case, else of the first entry in byte order that differs only in
// the letter case of a to z, else stays as given. Relative names are relative to the current
// directory given ("" for the process's own). A name with a drive prefix, or with a NUL byte, names
// nothing. Internal to the POSIX host file system.
#ifndef PLATFORM_POSIX_NAMES_H_
#define PLATFORM_POSIX_NAMES_H_

#include <sys/types.h>
#include <time.h>

#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

namespace platform {

struct HostName {
  std::string path;       // for the host's calls
  std::string spelled;    // the name as given, with each resolved part in its host spelling
  std::string directory;  // host path of the directory that holds the last part
  std::string last_part;  // the last part as given
};

class HostNames {
 public:
  explicit HostNames(std::string current_directory)
      : current_directory_(std::move(current_directory)) {}

  // Fills *resolved; false, leaving it unspecified, for a name with a drive prefix or a NUL byte.
  bool Resolve(std::string_view name, HostName* resolved) const;

  // The host path of a name taken exactly as spelled, no part matched against other spellings
  // ("\" separates as "/" does); empty for a name that names nothing (empty, a drive prefix or a
  // NUL byte).
  std::string Verbatim(std::string_view name) const;

  // The current directory as the host path of relative names: "." for the process's own.
  std::string CurrentDirectory() const;

  // Forgets what is known of the directory's entries: the file system changed them.
  void Changed(const std::string& directory) const { listings_.erase(directory); }

 private:
  // A directory's entries by their upper-case spelling, each with the first spelling in byte
  // order, kept while the directory stays as it was read, so that a name in another letter case
  // costs one look-up and not a read of the directory.
  struct Listing {
    dev_t device = 0;
    ino_t inode = 0;
    timespec modified{};
    std::unordered_map<std::string, std::string> spellings;
  };

  // The spelling of the entry of `directory` that `part` names, as the rules above say.
  std::string MatchEntry(const std::string& directory, const std::string& part) const;
  // The directory's listing, read again when the directory changed since; null when it cannot be
  // read.
  const Listing* ListingOf(const std::string& directory) const;

  std::string current_directory_;
  mutable std::unordered_map<std::string, Listing> listings_;
};

// The presence search of a wildcard pattern: true when an entry of `directory` other than "." and
// ".." matches it; false also when the directory cannot be read.
bool AnyEntryMatches(const std::string& directory, std::string_view pattern);

}  // namespace platform

#endif  // PLATFORM_POSIX_NAMES_H_
