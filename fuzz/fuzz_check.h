// FUZZ_CHECK: a property of a fuzz target. A failed check prints the property and aborts, so that
// libFuzzer keeps the input as a crash and the corpus replay fails as a test.
#ifndef FUZZ_FUZZ_CHECK_H_
#define FUZZ_FUZZ_CHECK_H_

#include <cstdio>
#include <cstdlib>

#define FUZZ_CHECK(condition)                                                               \
  do {                                                                                      \
    if (!(condition)) {                                                                     \
      std::fprintf(stderr, "%s:%d: property failed: %s\n", __FILE__, __LINE__, #condition); \
      std::abort();                                                                         \
    }                                                                                       \
  } while (false)

#endif  // FUZZ_FUZZ_CHECK_H_
