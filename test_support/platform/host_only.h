// Test support: marking a test that holds for one host only.
//
// FTN_POSIX_ONLY(feature) at the top of a test skips it on Windows, where the feature it needs does
// not exist (a directory holding several spellings of one name, for instance), and says why.
#ifndef TEST_SUPPORT_PLATFORM_HOST_ONLY_H_
#define TEST_SUPPORT_PLATFORM_HOST_ONLY_H_

#include <gtest/gtest.h>

#ifdef _WIN32
#define FTN_POSIX_ONLY(feature) GTEST_SKIP() << "POSIX only: " << (feature)
#else
#define FTN_POSIX_ONLY(feature) static_cast<void>(0)
#endif

#endif  // TEST_SUPPORT_PLATFORM_HOST_ONLY_H_
