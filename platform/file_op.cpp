#include "platform/file_op.h"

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
  }
  return "file operation";
}

std::string RenameText(std::string_view from, std::string_view to) {
  return std::string(from) + " to " + std::string(to);
}

}  // namespace platform
