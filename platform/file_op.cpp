/*
 * Turns file operations and entry kinds into the words of error lines. NotARegularFile takes its
 * operation word from FileOpName, so refusals and other failures share one wording.
 */
#include "platform/file_op.h"

#include <cerrno>

namespace platform {

const char* FileOpName(FileOp op) {
  switch (op) {
    case FileOp::kSearch: return "search";
    case FileOp::kOpen: return "open";
    case FileOp::kCreate: return "create";
    case FileOp::kRead: return "read";
    case FileOp::kWrite: return "write";
    case FileOp::kSize: return "size";
    case FileOp::kGetStamp: return "read date";
    case FileOp::kSetStamp: return "set date";
    case FileOp::kClose: return "close";
    case FileOp::kErase: return "erase";
    case FileOp::kRename: return "rename";
    case FileOp::kLock: return "lock";
    case FileOp::kSync: return "sync";
  }
  // Reached only by a value outside the enumerators, since each of them returns above.
  return "file operation";
}

Status NotARegularFile(FileOp op, std::string_view name, EntryKind kind) {
  const char* what = "not a regular file";
  switch (kind) {
    // A directory has an errno value of its own, so it returns here; the other kinds go on to the
    // kRefused status below.
    case EntryKind::kDirectory: return Status::FromErrno(FileOpName(op), name, EISDIR);
    case EntryKind::kSymbolicLink: what = "a symbolic link, not a regular file"; break;
    case EntryKind::kFifo: what = "a FIFO, not a regular file"; break;
    case EntryKind::kDevice: what = "a device, not a regular file"; break;
    case EntryKind::kSocket: what = "a socket, not a regular file"; break;
    // These two kinds keep the general wording set before the switch.
    case EntryKind::kMissing:
    case EntryKind::kRegular: break;
  }
  return Status::Failure(StatusKind::kRefused, FileOpName(op), name, what);
}

std::string RenameText(std::string_view from, std::string_view to) {
  return std::string(from) + " to " + std::string(to);
}

}  // namespace platform
