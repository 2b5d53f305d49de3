// Support of the Google Benchmark cases: a scratch directory on the host's disk and tag records
// made from the deterministic benchmark tags.
#ifndef BENCH_BENCH_SUPPORT_H_
#define BENCH_BENCH_SUPPORT_H_

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "bench/bench_inputs.h"
#include "platform/file_system.h"
#include "toolkit/tag_record.h"

namespace bench {

// A fresh directory under the system's temporary directory with the host file system rooted in
// it; removed with everything in it when the object goes away.
class Scratch {
 public:
  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "ftn-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
    fs_ = platform::NewHostFileSystem(path_);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  platform::FileSystem& fs() { return *fs_; }

 private:
  std::string path_;
  std::unique_ptr<platform::FileSystem> fs_;
};

// `count` distinct tag records in the order drawn, the same ones on every call.
inline std::vector<toolkit::TagRecord> TagRecords(int count) {
  Random random(0x46544E);
  std::vector<toolkit::TagRecord> records;
  for (const std::string& tag : DistinctTags(random, count)) records.emplace_back(tag);
  return records;
}

inline std::vector<toolkit::TagRecord> SortedTagRecords(int count) {
  std::vector<toolkit::TagRecord> records = TagRecords(count);
  std::sort(records.begin(), records.end());
  return records;
}

}  // namespace bench

#endif  // BENCH_BENCH_SUPPORT_H_
