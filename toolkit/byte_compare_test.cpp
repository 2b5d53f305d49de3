#include "toolkit/byte_compare.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

namespace toolkit {

namespace {

int Sign(int value) { return (value > 0) - (value < 0); }

// Against memcmp, which compares unsigned bytes too: every length from 0 to 40, the first
// difference at every place, and bytes on both sides of 0x80.
TEST(CompareBytesTest, OrdersAsMemcmpDoes) {
  std::mt19937 random(76);
  for (int round = 0; round < 20000; ++round) {
    std::size_t n = random() % 41;
    std::string a(n, '\0');
    for (char& c : a) c = static_cast<char>(random() % 256);
    std::string b = a;
    if (n > 0 && random() % 4 != 0) b[random() % n] = static_cast<char>(random() % 256);
    const auto* x = reinterpret_cast<const unsigned char*>(a.data());
    const auto* y = reinterpret_cast<const unsigned char*>(b.data());
    ASSERT_EQ(Sign(CompareBytes(x, y, n)), Sign(n == 0 ? 0 : std::memcmp(x, y, n)))
        << testing::PrintToString(a) << " vs " << testing::PrintToString(b);
  }
}

}  // namespace

}  // namespace toolkit
