// MemoryFileSystem: the FileSystem interface over files held in memory, for the unit tests that do
// not test the host's own behaviour and for the fuzz targets: faster than the disk, and the same on
// every host.
//
// It keeps the name rules of the POSIX host (file_system.h): names resolve part by part, each to
// the entry of the same spelling, else the upper-case one, else the first case variant in byte
// order; "\" and "/" separate; a drive prefix or a NUL byte names nothing; Create replaces the file
// the name resolves to; the presence search takes "?" and "*" in the last part. Failures name the
// file in its host spelling, with the reasons the host's errno values give. It owns every entry; a
// file that is open keeps its bytes even after an erase, as on a POSIX host. Reads may be made
// short, as a slow host makes them. Not modelled: links, permissions, a full disk (wrap it in
// FaultyFileSystem for failures, and to log the operations). The files it hands out refer to it and
// must not outlive it. The helpers for tests take host names (the entries' own spelling, "/"
// between parts).
#ifndef TEST_SUPPORT_PLATFORM_MEMORY_FILE_SYSTEM_H_
#define TEST_SUPPORT_PLATFORM_MEMORY_FILE_SYSTEM_H_

#include <cstddef>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_stamp.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace testing_support {

class MemoryFileSystem : public platform::FileSystem {
 public:
  platform::Status OpenRead(std::string_view name, std::unique_ptr<platform::File>* file) override;
  // The in-memory twin of a mapping: a copy of the file's bytes, of exactly their size.
  platform::Status OpenMapped(std::string_view name, std::uint64_t largest,
                              std::unique_ptr<platform::MappedFile>* file) override;
  platform::Status Create(std::string_view name, std::unique_ptr<platform::File>* file) override;
  platform::Status Erase(std::string_view name) override;
  platform::Status Rename(std::string_view from, std::string_view to) override;
  platform::Status RenameOnto(std::string_view from, std::string_view host_name) override;
  // Memory is as durable as it gets: a sync of a file or directory that is there succeeds.
  platform::Status Sync(std::string_view name) override;
  platform::EntryKind KindOf(std::string_view name) override;
  bool Exists(std::string_view pattern) override;
  platform::Status LockCurrentDirectory(std::unique_ptr<platform::DirectoryLock>* lock) override;
  bool SameFile(std::string_view name, std::string_view other_name) override;
  std::string ResolveName(std::string_view name) override;
  std::string TemporaryName(std::string_view final_name) override;
  // No run in memory is interrupted: nothing to mark.
  void MarkWorkFile(std::string_view) override {}
  void KeepAfterInterrupt(std::string_view) override {}

  // The stamp a file gets when it is created or written (0 unless set).
  void SetNow(platform::DosStamp stamp) { settings_.now = stamp; }
  // From now on each read of a file hands over at most `bytes` bytes (at least 1), as a slow host
  // may: readers must carry on until the end of the file. Unset, a read takes all it asks for.
  void SetReadChunk(std::size_t bytes) { settings_.read_chunk = bytes > 0 ? bytes : 1; }

  // For tests, by host name: write a whole file (replacing its bytes in place), read one ("" when missing), ask for
  // an entry, list a directory's entry names in byte order, make a directory (and its parents).
  void WriteFile(std::string_view name, std::string_view bytes);
  std::string ReadFile(std::string_view name) const;
  bool Has(std::string_view name) const;
  std::vector<std::string> Entries(std::string_view directory = "") const;
  void MakeDirectory(std::string_view name);

  struct Node {
    bool directory = false;
    std::string bytes;
    platform::DosStamp stamp = 0;
  };
  // What the files it hands out read of it at each operation.
  struct FileSettings {
    platform::DosStamp now = 0;
    std::size_t read_chunk = std::numeric_limits<std::size_t>::max();
  };

 private:
  struct Resolved {
    std::string path;       // host path, parts joined with "/", "" for the current directory
    std::string spelled;    // the name as given, each resolved part in its host spelling
    std::string directory;  // host path of the directory that holds the last part
    std::string last_part;  // the last part as given
  };
  // False for a name that names nothing (a drive prefix, a NUL byte).
  bool Resolve(std::string_view name, Resolved* resolved) const;
  // The entry's spelling in `directory` that `part` names (the part itself when none does).
  std::string MatchEntry(const std::string& directory, const std::string& part) const;
  std::shared_ptr<Node> Find(const std::string& path) const;
  // Moves the entry `source` names to the host path `target`, replacing a file there.
  platform::Status MovePath(const Resolved& source, const std::string& target,
                            const std::string& target_shown);
  bool IsDirectory(const std::string& path) const;
  std::vector<std::string> Children(const std::string& directory) const;

  std::map<std::string, std::shared_ptr<Node>> entries_;  // by host path
  FileSettings settings_;
  bool locked_ = false;
  unsigned long temporaries_ = 0;
};

}  // namespace testing_support

#endif  // TEST_SUPPORT_PLATFORM_MEMORY_FILE_SYSTEM_H_
