/*
 * Makes a failed open from a Windows error code or a POSIX status and returns its reason text; on
 * POSIX a missing file and a missing directory give the same one.
 */
#include "test_support/platform/host_reason.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win_host.h"
#else
#include "platform/status.h"
#endif

namespace testing_support {

std::string MissingFileReason() {
#ifdef _WIN32
  return platform::HostFailure("open", "", ERROR_FILE_NOT_FOUND).reason();
#else
  return platform::Status::NoSuchFile("open", "").reason();
#endif
}

std::string MissingDirectoryReason() {
#ifdef _WIN32
  return platform::HostFailure("open", "", ERROR_PATH_NOT_FOUND).reason();
#else
  return platform::Status::NoSuchFile("open", "").reason();
#endif
}

}  // namespace testing_support
