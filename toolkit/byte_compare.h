// The unsigned byte order of texts, compared eight bytes at a time.
//
// Both the sort's less function and the tag search tree compare short texts millions of times per
// run; this does it inline, without a library call, and reads no byte outside the n given.
#ifndef TOOLKIT_BYTE_COMPARE_H_
#define TOOLKIT_BYTE_COMPARE_H_

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace toolkit {

namespace byte_compare_detail {

// The eight bytes at p as a number whose most significant byte is p[0].
inline std::uint64_t BigEndianWord(const unsigned char* p) {
  return (std::uint64_t{p[0]} << 56) | (std::uint64_t{p[1]} << 48) | (std::uint64_t{p[2]} << 40) |
         (std::uint64_t{p[3]} << 32) | (std::uint64_t{p[4]} << 24) | (std::uint64_t{p[5]} << 16) |
         (std::uint64_t{p[6]} << 8) | std::uint64_t{p[7]};
}

inline int CompareWords(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (a > b ? 1 : 0); }

}  // namespace byte_compare_detail

// Below 0, 0 or above 0 as the n bytes at a sort before, equal or after the n bytes at b, each
// byte taken as an unsigned value.
inline int CompareBytes(const unsigned char* a, const unsigned char* b, std::size_t n) {
  using byte_compare_detail::BigEndianWord;
  using byte_compare_detail::CompareWords;
  if (n < 8) {
    for (std::size_t i = 0; i < n; ++i) {
      if (a[i] != b[i]) return a[i] < b[i] ? -1 : 1;
    }
    return 0;
  }
  std::size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    std::uint64_t wa = BigEndianWord(a + i);
    std::uint64_t wb = BigEndianWord(b + i);
    if (wa != wb) return CompareWords(wa, wb);
  }
  // The last word overlaps bytes already found equal, so only the rest can differ in it.
  if (i < n) return CompareWords(BigEndianWord(a + n - 8), BigEndianWord(b + n - 8));
  return 0;
}

// The order of texts: unsigned bytes over the shorter length, then the shorter first. Below 0, 0 or
// above 0 as a sorts before, with or after b.
inline int CompareTexts(std::string_view a, std::string_view b) {
  std::size_t common = a.size() < b.size() ? a.size() : b.size();
  int order = CompareBytes(reinterpret_cast<const unsigned char*>(a.data()),
                           reinterpret_cast<const unsigned char*>(b.data()), common);
  return order != 0 ? order : (a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0));
}

}  // namespace toolkit

#endif  // TOOLKIT_BYTE_COMPARE_H_
