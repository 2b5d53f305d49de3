// Windows host files: the File that stands on an open handle.
//
// Internal to the Windows host file system. Every transfer names its offset, so that reads and
// writes never depend on the handle's own file pointer; the file keeps the current position itself.
// A transfer goes on over partial transfers until the whole buffer is done, the end of the file is
// reached or the host fails.
#ifndef PLATFORM_WIN_FILE_H_
#define PLATFORM_WIN_FILE_H_

#include <memory>
#include <string_view>

#include "platform/file_system.h"
#include "platform/win_host.h"

namespace platform {

// A File on an open handle; `name` is the name as the program spelled it.
std::unique_ptr<File> NewWindowsFile(UniqueHandle handle, std::string_view name);

}  // namespace platform

#endif  // PLATFORM_WIN_FILE_H_
