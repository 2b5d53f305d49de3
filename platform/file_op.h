// The kinds of file operation, and the one set of plain words that error lines use for them.
//
// The host file system and FaultyFileSystem name operations with these words, so that a failure
// reads the same whether the host or a test produced it.
#ifndef PLATFORM_FILE_OP_H_
#define PLATFORM_FILE_OP_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace platform {

enum class FileOp {
  kSearch,    // Exists
  kOpen,      // OpenRead
  kCreate,
  kRead,      // Read, ReadAt
  kWrite,     // Write, WriteAt
  kSize,
  kGetStamp,
  kSetStamp,
  kClose,
  kErase,
  kRename,
  kLock,
  kSync,
};

// "search", "open", "create", "read", "write", "size", "read date", "set date", "close", "erase",
// "rename", "lock", "sync".
const char* FileOpName(FileOp op);

// How the error line of a rename names its files: "FROM to TO".
std::string RenameText(std::string_view from, std::string_view to);

// The failure of `op` on `name`, which reaches an entry of `kind` where only a regular file (or
// nothing) may be: "create failed for /dev/null: a device, not a regular file".
Status NotARegularFile(FileOp op, std::string_view name, EntryKind kind);

}  // namespace platform

#endif  // PLATFORM_FILE_OP_H_
