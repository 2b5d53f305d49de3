// The guard that keeps a run from destroying its own input.
//
// A run replaces its work files (fixed names in the current directory) and its outputs. An input
// that is one of them, under whatever spelling, would be overwritten and then erased or replaced
// by the run, so a run asks the guard before it touches any file and stops with the guard's
// failure.
#ifndef TOOLKIT_INPUT_GUARD_H_
#define TOOLKIT_INPUT_GUARD_H_

#include <initializer_list>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"

namespace toolkit {

// A file that the run creates, and what it is to the run ("key file", "sort work file", ...).
struct RunFile {
  std::string_view name;
  std::string_view kind;
};

// Ok when the input is none of the files; else the failure to create the first one that it is:
// "create failed for NAME: the KIND would replace the INPUT_KIND".
platform::Status GuardInput(platform::FileSystem& fs, std::string_view input_name,
                            std::string_view input_kind, std::initializer_list<RunFile> files);

}  // namespace toolkit

#endif  // TOOLKIT_INPUT_GUARD_H_
