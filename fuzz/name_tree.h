// Fuzz support for the name-resolution targets: a small fixed tree of files on the host.
//
// The tree lies in a fresh temporary directory, removed when the object goes away; a file
// OUTSIDE.TXT lies beside it, outside the tree. Every file of the tree holds its own path in it.
#ifndef FUZZ_NAME_TREE_H_
#define FUZZ_NAME_TREE_H_

#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace fuzz_support {

class NameTree {
 public:
  // `entries` are paths in the tree, "/" between parts (UTF-8); directories end in "/".
  explicit NameTree(std::span<const char* const> entries);
  ~NameTree();
  NameTree(const NameTree&) = delete;
  NameTree& operator=(const NameTree&) = delete;

  std::string root() const { return root_.string(); }

  // The names in a directory of the tree ("" for its root, else its path ending in "/"), in
  // byte order.
  std::vector<std::string> Entries(const std::string& directory) const;
  // True for the root ("") and for each directory's path ending in "/".
  bool IsDirectory(const std::string& path) const;

 private:
  std::span<const char* const> entries_;
  std::filesystem::path base_;
  std::filesystem::path root_;
};

// The first 64 bytes of a file opened through the file system; none when it cannot be opened.
std::optional<std::string> ReadWhole(platform::FileSystem& fs, std::string_view name);

}  // namespace fuzz_support

#endif  // FUZZ_NAME_TREE_H_
