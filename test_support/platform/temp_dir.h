// Test support: a scratch directory per test and small helpers to write and read whole files.
#ifndef TEST_SUPPORT_PLATFORM_TEMP_DIR_H_
#define TEST_SUPPORT_PLATFORM_TEMP_DIR_H_

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace testing_support {

// A fresh directory under the system's temporary directory, removed with everything in it when
// the object goes away.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;

  const std::string& path() const { return path_; }
  // path() + "/" + name
  std::string Path(std::string_view name) const;

  // Writes, reads and inspects files below the directory, by host names.
  void WriteFile(std::string_view name, std::string_view bytes) const;
  std::string ReadFile(std::string_view name) const;
  bool Has(std::string_view name) const;
  // The names of the entries of the directory, sorted; "." and ".." left out.
  std::vector<std::string> Entries(std::string_view subdirectory = "") const;
  // Every entry of the directory itself with its bytes, by name.
  std::map<std::string, std::string> Files() const;
  void MakeDirectory(std::string_view name) const;

 private:
  std::string path_;
};

}  // namespace testing_support

#endif  // TEST_SUPPORT_PLATFORM_TEMP_DIR_H_
