// Test support: whole files written and read through a FileSystem, with every step checked.
#ifndef TEST_SUPPORT_PLATFORM_HOST_FILES_H_
#define TEST_SUPPORT_PLATFORM_HOST_FILES_H_

#include <string>
#include <string_view>

#include "platform/file_system.h"

namespace testing_support {

// The whole content of a file (up to 4096 bytes) opened through the file system; "" and a test
// failure when it cannot be read.
std::string ReadAll(platform::FileSystem& fs, std::string_view name);

// Creates the file through the file system with these bytes; a test failure when it cannot.
void WriteAll(platform::FileSystem& fs, std::string_view name, std::string_view bytes);

// The DOS stamp of a file opened through the file system; 0 and a test failure when it cannot.
platform::DosStamp StampOf(platform::FileSystem& fs, std::string_view name);

}  // namespace testing_support

#endif  // TEST_SUPPORT_PLATFORM_HOST_FILES_H_
