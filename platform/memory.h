// The memory figure that the programs hand to the sort engine.
//
// With 76-byte items it gives 11 page slots of 508 blocks (65,024 bytes, 855 items each), so 9,405
// items stay in memory and larger inputs page through the sort work file.
#ifndef PLATFORM_MEMORY_H_
#define PLATFORM_MEMORY_H_

#include <cstdint>

namespace platform {

inline constexpr std::int32_t kSortMemory = 720000;

}  // namespace platform

#endif  // PLATFORM_MEMORY_H_
