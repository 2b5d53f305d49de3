/*
 * Builds a small directory tree on the host's disk from a list of paths, then answers questions
 * about its layout from that list alone, without asking the disk. That keeps the answers
 * independent of the host's own name rules. The list is held as a span, so the caller's array must
 * outlive the object.
 */
#include "fuzz/name_tree.h"

#include <algorithm>
#include <fstream>
#include <memory>
#include <random>

#include "fuzz/fuzz_check.h"

namespace fuzz_support {
namespace {

namespace fs = std::filesystem;

void WriteFile(const fs::path& path, std::string_view bytes) {
  std::ofstream file(path, std::ios::binary);
  file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  FUZZ_CHECK(file.good());
}

}  // namespace

NameTree::NameTree(std::span<const char* const> entries) : entries_(entries) {
  std::random_device random;
  fs::path base = fs::temp_directory_path() / ("ftn-name-fuzz-" + std::to_string(random()));
  // create_directory gives false for a directory that already exists, so a clash of random names
  // aborts instead of reusing it.
  FUZZ_CHECK(fs::create_directory(base));
  base_ = base;
  root_ = base / "tree";
  fs::create_directory(root_);
  WriteFile(base / "OUTSIDE.TXT", "outside");
  // A directory must be listed before its contents, because create_directory makes one level only.
  for (std::string_view entry : entries_) {
    // The comparison counts as 1 for a directory, which drops its final "/".
    fs::path path = root_ / fs::u8path(entry.substr(0, entry.size() - (entry.back() == '/')));
    if (entry.back() == '/') {
      fs::create_directory(path);
    } else {
      WriteFile(path, entry);
    }
  }
}

NameTree::~NameTree() {
  std::error_code ignored;
  fs::remove_all(base_, ignored);
}

std::vector<std::string> NameTree::Entries(const std::string& directory) const {
  std::vector<std::string> names;
  for (std::string_view entry : entries_) {
    std::string_view path = entry.substr(0, entry.size() - (entry.back() == '/'));
    if (!path.starts_with(directory)) continue;
    std::string_view name = path.substr(directory.size());
    // For "Mail/", the path "Mail/Sub" leaves "Sub" and is kept, while "Mail/Sub/KEY.KEY" still
    // holds a "/" and is skipped.
    if (!name.empty() && name.find('/') == std::string_view::npos) names.emplace_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

bool NameTree::IsDirectory(const std::string& path) const {
  if (path.empty()) return true;
  return std::find(entries_.begin(), entries_.end(), path) != entries_.end();
}

std::optional<std::string> ReadWhole(platform::FileSystem& fs, std::string_view name) {
  std::unique_ptr<platform::File> file;
  if (!fs.OpenRead(name, &file).ok()) return std::nullopt;
  std::string bytes(64, '\0');
  std::size_t got = 0;
  FUZZ_CHECK(file->Read(bytes.data(), bytes.size(), &got).ok());
  FUZZ_CHECK(file->Close().ok());
  bytes.resize(got);
  return bytes;
}

}  // namespace fuzz_support
