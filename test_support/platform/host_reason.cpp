#include "test_support/platform/host_reason.h"

#ifdef _WIN32
#include <windows.h>

#include "platform/win_host.h"
#else
#include <cerrno>
#include <cstring>
#endif

namespace testing_support {

std::string MissingFileReason() {
#ifdef _WIN32
  return platform::HostFailure("open", "", ERROR_FILE_NOT_FOUND).reason();
#else
  return std::strerror(ENOENT);
#endif
}

std::string MissingDirectoryReason() {
#ifdef _WIN32
  return platform::HostFailure("open", "", ERROR_PATH_NOT_FOUND).reason();
#else
  return std::strerror(ENOENT);
#endif
}

}  // namespace testing_support
