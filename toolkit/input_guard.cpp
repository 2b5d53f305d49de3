/*
 * Asks the file system whether the input is the same file as each run file, in list order, and
 * turns the first match into a refusal.
 */
#include "toolkit/input_guard.h"

#include <string>

namespace toolkit {

platform::Status GuardInput(platform::FileSystem& fs, std::string_view input_name,
                            std::string_view input_kind, std::initializer_list<RunFile> files) {
  for (const RunFile& file : files) {
    if (!fs.SameFile(input_name, file.name)) continue;
    return platform::Status::Failure(
        platform::StatusKind::kRefused, "create", file.name,
        "the " + std::string(file.kind) + " would replace the " + std::string(input_kind));
  }
  return platform::Status::Ok();
}

}  // namespace toolkit
