// The kinds of file operation, and the one set of plain words that error lines use for them.
//
// The host file system and FaultyFileSystem name operations with these words, so that a failure
// reads the same whether the host or a test produced it.
#ifndef PLATFORM_FILE_OP_H_
#define PLATFORM_FILE_OP_H_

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
};

// "search", "open", "create", "read", "write", "size", "read date", "set date", "close", "erase",
// "rename", "lock".
const char* FileOpName(FileOp op);

}  // namespace platform

#endif  // PLATFORM_FILE_OP_H_
