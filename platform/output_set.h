// Outputs that replace older files only when a run succeeds.
//
// Each output is written under a temporary name beside its final name. Commit renames them all into
// place; if any rename fails, the outputs already replaced are put back, so the older files stay
// byte for byte as they were. Whatever is not committed is erased when the set goes away.
#ifndef PLATFORM_OUTPUT_SET_H_
#define PLATFORM_OUTPUT_SET_H_

#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"

namespace platform {

class OutputSet {
 public:
  explicit OutputSet(FileSystem& fs) : fs_(fs) {}
  // Erases every temporary file that was not committed (failures are not reported here).
  ~OutputSet();
  OutputSet(const OutputSet&) = delete;
  OutputSet& operator=(const OutputSet&) = delete;

  // Registers an output and returns the temporary name to write it under.
  std::string Add(std::string_view final_name);
  // Renames every temporary over its final name (keeping the host spelling of an older file).
  // On a failure the older files are restored and the failure is returned.
  Status Commit();
  // Erases the temporaries now; returns the first failure.
  Status Discard();

 private:
  struct Output {
    std::string final_name;
    std::string temporary_name;
  };

  FileSystem& fs_;
  std::vector<Output> outputs_;
  bool committed_ = false;
};

}  // namespace platform

#endif  // PLATFORM_OUTPUT_SET_H_
