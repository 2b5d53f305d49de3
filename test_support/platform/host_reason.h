// Test support: the host's own words for a failure, as the error lines of the host file system
// give them, so that one test holds on either host.
#ifndef TEST_SUPPORT_PLATFORM_HOST_REASON_H_
#define TEST_SUPPORT_PLATFORM_HOST_REASON_H_

#include <string>

namespace testing_support {

// Why a file that does not exist cannot be opened: "No such file or directory" on POSIX, the
// system's message for a file that is not found on Windows.
std::string MissingFileReason();
// Why a file in a directory that does not exist cannot be opened: "No such file or directory" on
// POSIX, the system's message for a path that is not found on Windows.
std::string MissingDirectoryReason();

}  // namespace testing_support

#endif  // TEST_SUPPORT_PLATFORM_HOST_REASON_H_
