/*
 * Holds the less frequent work of the line writer: large numbers, the check of finished writes and
 * the growth of the buffer.
 */
#include "toolkit/line_writer.h"

#include <algorithm>
#include <charconv>
#include <cstdlib>

namespace toolkit {

namespace {

constexpr std::size_t kFirstRoom = 4096;

}  // namespace

char* PutLargeNumber(char* out, long long value) {
  return std::to_chars(out, out + kNumberRoom, value).ptr;
}

void LineWriter::Commit(char* end) {
  if (end < buffer_.data() + used_ || end > reserved_end_) std::abort();
  used_ = static_cast<std::size_t>(end - buffer_.data());
}

void LineWriter::Grow(std::size_t bytes) {
  // Doubling may not be enough: with 1 byte used of 4096, a request for 10000 needs 10001, not
  // 8192.
  buffer_.resize(std::max({kFirstRoom, buffer_.size() * 2, used_ + bytes}));
}

}  // namespace toolkit
