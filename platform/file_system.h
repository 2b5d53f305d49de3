// The host's files, in the terms the programs use them.
//
// FileSystem and File are the only way the programs and the toolkit reach the host's files. Names
// are given as the user typed them ("\" or "/" between directories) and are resolved by the host's
// rules. On POSIX each part matches an entry spelled exactly as given, else the one spelled in
// upper case, as the programs spell names, else the first one in byte order that differs only in
// letter case; a part that matches nothing stays as given, and a drive prefix such as "C:" names
// nothing. On Windows the host itself resolves names and ignores letter case, drive letters are
// real, and a reserved device name (CON, NUL, COM1, ...) names nothing. On both a name with a NUL
// byte, which no host name can hold, names nothing. Relative names are relative to the file
// system's current directory. No name is cut to a DOS length.
//
// Every operation reports failure with a Status that names the operation, the file as the host
// knows it (each part in the spelling it resolved to) and the host's reason. Two host
// implementations stand behind this interface, POSIX (posix_file_system.cpp) and Windows
// (win_file_system.cpp), and the build takes the one of its host. Tests that do not test the host
// run on the in-memory MemoryFileSystem, which keeps the POSIX rules, and wrap either in
// FaultyFileSystem to fail any single operation on demand (both in test_support/platform/).
#ifndef PLATFORM_FILE_SYSTEM_H_
#define PLATFORM_FILE_SYSTEM_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dos_stamp.h"
#include "platform/mapped_file.h"
#include "platform/status.h"

namespace platform {

// What a name reaches, its last part not followed when it is a symbolic link. Outputs replace only
// a regular file or nothing.
enum class EntryKind { kMissing, kRegular, kDirectory, kSymbolicLink, kFifo, kDevice, kSocket };

// The identity of an open file, the same under every name and link that reaches it.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t index = 0;
  friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The block in which the host caches file data. Buffered writers hand whole blocks over, so that
// every write but the last starts and ends at a block boundary, which the host copies fastest.
inline constexpr std::size_t kDiskBlockSize = 4096;

// An open host file. Reads and writes are unbuffered; TextReader, TextWriter and RecordFile add the
// buffering. The destructor closes the file but cannot report a failure: call Close().
class File {
 public:
  virtual ~File() = default;

  // The file's name as the host knows it: the name it was opened under, each part resolved.
  virtual const std::string& name() const = 0;

  // Reads up to `size` bytes at the current position and moves it on. *transferred is 0 at the end
  // of the file; fewer bytes than asked for are not an error.
  virtual Status Read(void* buffer, std::size_t size, std::size_t* transferred) = 0;
  // Reads up to `size` bytes at `offset`; the current position does not move.
  virtual Status ReadAt(std::uint64_t offset, void* buffer, std::size_t size,
                        std::size_t* transferred) = 0;
  // Writes the bytes at the current position and moves it on. Anything short of the whole buffer
  // (a full disk) is an error; *transferred tells how much did reach the file.
  virtual Status Write(const void* buffer, std::size_t size, std::size_t* transferred) = 0;
  // Writes at `offset`; the current position does not move. Short writes are errors, as above.
  virtual Status WriteAt(std::uint64_t offset, const void* buffer, std::size_t size,
                         std::size_t* transferred) = 0;
  virtual Status Size(std::uint64_t* size) = 0;

  // The file's modification date and time as a DOS stamp, and setting it.
  virtual Status GetStamp(DosStamp* stamp) = 0;
  virtual Status SetStamp(DosStamp stamp) = 0;
  // The file's identity, so that a reader knows a file it has opened before under another name.
  virtual Status GetIdentity(FileIdentity* identity) = 0;

  // Closes the file; later calls do nothing and return ok.
  virtual Status Close() = 0;
};

// Held while a run owns its current directory; the destructor releases it.
class DirectoryLock {
 public:
  virtual ~DirectoryLock() = default;
};

class FileSystem {
 public:
  virtual ~FileSystem() = default;

  // Opens an existing file for reading. A directory is refused. The open never waits for long: a
  // FIFO is waited on for a writer a few seconds at most, and then reads as a pipe does.
  virtual Status OpenRead(std::string_view name, std::unique_ptr<File>* file) = 0;
  // Opens an existing regular file and gives its whole bytes as one read-only view (MappedFile);
  // a file of more than `largest` bytes gives its size and no bytes. The open never waits: a FIFO,
  // a socket or a device is refused, and so is a directory. This default reads the file through
  // OpenRead (ReadWholeFile); the host file systems map it.
  virtual Status OpenMapped(std::string_view name, std::uint64_t largest,
                            std::unique_ptr<MappedFile>* file);
  // Creates a file for reading and writing, empty. The existing file that the name resolves to is
  // replaced; otherwise the file gets the name as spelled. An existing entry that is no regular
  // file (a device, a FIFO) is refused and left as it is.
  virtual Status Create(std::string_view name, std::unique_ptr<File>* file) = 0;
  virtual Status Erase(std::string_view name) = 0;
  // Renames the file `from` over `to`, replacing the file `to` resolves to in one step. A
  // directory is refused at either end.
  virtual Status Rename(std::string_view from, std::string_view to) = 0;
  // Renames the file `from` to the host name `host_name` (as ResolveName gives it) taken exactly as
  // spelled: no part of it is matched against other spellings, so the file of that spelling, and
  // no other, is replaced, whether or not it exists at the time.
  virtual Status RenameOnto(std::string_view from, std::string_view host_name) = 0;
  // Makes the bytes of the named file, or the entries of the named directory, durable on the disk,
  // so that a commit can order its steps across a power cut. A host that cannot sync a directory
  // makes its renames durable as they happen and takes a directory's sync as done.
  virtual Status Sync(std::string_view name) = 0;
  // Syncs every named file as Sync does and returns the first failure. A host may hand the writes
  // of all of them to the disk before it waits for the first, so that their transfers overlap;
  // this one syncs them in turn.
  virtual Status SyncFiles(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
      if (Status status = Sync(name); !status.ok()) return status;
    }
    return Status::Ok();
  }

  // What the name reaches (a last part that is a symbolic link is not followed); kMissing when
  // nothing, or when the name names nothing.
  virtual EntryKind KindOf(std::string_view name) = 0;

  // The DOS presence search with attribute mask 0x3F: true when an entry matches, a directory,
  // hidden or read-only file included; "?" and "*" in the last part match as wildcards, letter case
  // ignored. Any failure of the search counts as no match.
  virtual bool Exists(std::string_view pattern) = 0;

  // Takes the exclusive lock on the current directory that keeps two runs from sharing its work
  // files. Fails at once, without waiting, when another run holds it.
  virtual Status LockCurrentDirectory(std::unique_ptr<DirectoryLock>* lock) = 0;

  // True when both names reach one existing file (directories included), however they are
  // spelled: so a run can refuse an input that it would overwrite with a work file or an output.
  // A name that reaches nothing is no file.
  virtual bool SameFile(std::string_view name, std::string_view other_name) = 0;

  // The name as the host spells it: each part that matches an existing entry (by the host's rules
  // above) takes that entry's spelling, the rest stays as given. Relative names stay relative. Opening,
  // creating or renaming under the result reaches the same file as the name.
  virtual std::string ResolveName(std::string_view name) = 0;

  // A name, unique to this process, beside `final_name` in its directory, under which an output is
  // written before it is renamed into place. Once created, the temporary is erased if the run is
  // interrupted (interrupt.h), until it is renamed or erased.
  virtual std::string TemporaryName(std::string_view final_name) = 0;
  // Marks a work file of the run: once this file system creates it, it is erased if the run is
  // interrupted, as a temporary is, until it is erased.
  virtual void MarkWorkFile(std::string_view name) = 0;
  // The created file stays if the run is interrupted: a commit journal kept for the next run, and
  // the temporaries it names.
  virtual void KeepAfterInterrupt(std::string_view name) = 0;
};

// The host's file system with `current_directory` as the directory of relative names ("" for the
// process's own current directory).
std::unique_ptr<FileSystem> NewHostFileSystem(std::string current_directory = "");

}  // namespace platform

#endif  // PLATFORM_FILE_SYSTEM_H_
