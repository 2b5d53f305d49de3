/*
 * Gives a test a real directory on the host's disk. The constructor makes it, the helpers reach
 * files by joining their names to its path, and the destructor removes the tree. Trouble in the
 * constructor, WriteFile or ReadFile marks the running test as failed but does not stop it.
 */
#include "test_support/platform/temp_dir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <cstdio>
#include <random>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace testing_support {

namespace fs = std::filesystem;

// A directory of a new random name is made, so that no other process shares it; on either host.
TempDir::TempDir() {
  static std::mt19937_64 random{std::random_device{}()};
  std::error_code error;
  fs::path base = fs::temp_directory_path(error);
  // create_directory returns false without an error when the name is taken, which leads to another
  // try; a real error ends the loop, and path_ stays empty.
  for (int attempt = 0; attempt < 100 && !error; ++attempt) {
    char name[32];
    // 9 characters of prefix, 16 hex digits and the NUL take 26 of the 32 bytes.
    std::snprintf(name, sizeof name, "ftn_test_%016llx",
                  static_cast<unsigned long long>(random()));
    if (fs::create_directory(base / name, error)) {
      path_ = (base / name).string();
      return;
    }
  }
  ADD_FAILURE() << "cannot make a temporary directory: " << error.message();
}

TempDir::~TempDir() {
  std::error_code ignored;
  fs::remove_all(path_, ignored);
}

std::string TempDir::Path(std::string_view name) const { return path_ + "/" + std::string(name); }

void TempDir::WriteFile(std::string_view name, std::string_view bytes) const {
  std::ofstream out(Path(name), std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  if (!out) ADD_FAILURE() << "cannot write " << Path(name);
}

std::string TempDir::ReadFile(std::string_view name) const {
  std::ifstream in(Path(name), std::ios::binary);
  if (!in) {
    ADD_FAILURE() << "cannot read " << Path(name);
    return std::string();
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

bool TempDir::Has(std::string_view name) const {
  std::error_code ignored;
  // symlink_status does not follow links, so a link whose target is gone still counts as present.
  return fs::exists(fs::symlink_status(Path(name), ignored));
}

std::vector<std::string> TempDir::Entries(std::string_view subdirectory) const {
  std::vector<std::string> names;
  std::error_code ignored;
  // A directory that cannot be opened gives an empty list.
  for (const auto& entry : fs::directory_iterator(Path(subdirectory), ignored)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

std::map<std::string, std::string> TempDir::Files() const {
  std::map<std::string, std::string> files;
  for (const std::string& name : Entries()) files[name] = ReadFile(name);
  return files;
}

void TempDir::MakeDirectory(std::string_view name) const { fs::create_directories(Path(name)); }

}  // namespace testing_support
