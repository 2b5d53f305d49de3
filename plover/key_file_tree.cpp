#include "plover/key_file_tree.h"

#include <algorithm>

#include "toolkit/byte_compare.h"
#include "toolkit/tag_record.h"

namespace plover {

namespace {

// A line of at most this many bytes before its LF: a tag of 75 and its CR.
constexpr std::size_t kMaxLineBytes = toolkit::TagRecord::kCapacity + 1;

platform::Status Damaged(const std::string& name, const std::string& reason) {
  return platform::Status::Error("read", name, reason);
}

std::string LineText(std::size_t index) { return "line " + std::to_string(index + 1); }

std::size_t CountLineFeeds(std::string_view bytes) {
  return static_cast<std::size_t>(std::count(bytes.begin(), bytes.end(), '\n'));
}

}  // namespace

platform::Status KeyFileTree::Load(const std::string& name, std::string_view bytes) {
  count_ = 0;
  same_as_before_.reset();
  bytes_ = bytes;
  const std::size_t lines = CountLineFeeds(bytes);
  Pass pass = Pass::kMalformed;
  // Past these three the lines are not all whole and clean; the line pass needs n to know them.
  if (lines <= static_cast<std::size_t>(kMaxLines) && (bytes.empty() || bytes.back() == '\n') &&
      bytes.find('\x1a') == std::string_view::npos) {
    pass = CheckedPass(static_cast<std::int32_t>(lines));
  }
  if (pass == Pass::kAccepted) {
    count_ = static_cast<std::int32_t>(lines);
    return platform::Status::Ok();
  }
  platform::Status status = pass == Pass::kMalformed
                                ? FirstMalformedLine(name)
                                : FirstLineOutOfOrder(name);
  bytes_ = {};
  return status;
}

// The line checks and the median-first check in one pass, with n known. Each range still to place
// is bounded by the lines of ranks low - 1 (its floor) and high + 1 (its ceiling), both ancestors
// of its nodes; a range at the edge has no bound on that side.
KeyFileTree::Pass KeyFileTree::CheckedPass(std::int32_t lines) {
  struct Range {
    std::int32_t low;
    std::int32_t high;
    std::string_view floor;
    std::string_view ceiling;
    std::size_t heap;
  };
  std::array<Range, kMaxLevels> ranges;
  std::size_t depth = 0;
  if (lines > 0) ranges[depth++] = {0, lines - 1, {}, {}, 1};
  const char* const data = bytes_.data();
  bool in_order = true;
  std::size_t at = 0;
  for (std::int32_t line = 0; line < lines; ++line) {
    const char* start = data + at;
    const void* feed = std::memchr(start, '\n', std::min(bytes_.size() - at, kMaxLineBytes + 1));
    if (feed == nullptr) return Pass::kMalformed;
    const auto length = static_cast<std::size_t>(static_cast<const char*>(feed) - start);
    if (length == 0 || start[length - 1] != '\r' || std::memchr(start, '\r', length - 1)) {
      return Pass::kMalformed;
    }
    const std::string_view tag(start, length - 1);
    const Range range = ranges[--depth];
    const std::int32_t mid = toolkit::BalancedMiddle(range.low, range.high);
    if (mid == range.low && range.low > 0) {  // no lower part: the floor is the rank before
      int order = toolkit::CompareTexts(tag, range.floor);
      in_order = in_order && order >= 0;
      if (order == 0) same_as_before_.set(static_cast<std::size_t>(mid));
    }
    if (mid == range.high && range.high < lines - 1) {  // no upper part: the ceiling is after
      int order = toolkit::CompareTexts(tag, range.ceiling);
      in_order = in_order && order <= 0;
      if (order == 0) same_as_before_.set(static_cast<std::size_t>(mid) + 1);
    }
    if (range.heap < kKeptNodes) kept_[range.heap] = static_cast<std::uint32_t>(at << kLengthBits | tag.size());
    // The upper part goes on the stack first, so the lower part comes out next.
    if (mid < range.high) ranges[depth++] = {mid + 1, range.high, tag, range.ceiling, 2 * range.heap + 1};
    if (range.low < mid) ranges[depth++] = {range.low, mid - 1, range.floor, tag, 2 * range.heap};
    at += length + 1;
  }
  return in_order ? Pass::kAccepted : Pass::kOutOfOrder;
}

// The line checks one line after another, in the order of their reports: the first line at fault
// is reported, and of its faults the first of length, 0x1A and line end.
platform::Status KeyFileTree::FirstMalformedLine(const std::string& name) const {
  std::size_t at = 0;
  for (std::size_t line = 0;; ++line) {
    std::size_t feed = bytes_.find('\n', at);
    std::size_t end = feed == std::string_view::npos ? bytes_.size() : feed;
    if (end - at > kMaxLineBytes) return Damaged(name, LineText(line) + " is longer than 75 characters");
    if (feed == std::string_view::npos && at == bytes_.size()) break;
    std::string_view text = bytes_.substr(at, end - at);
    if (text.find('\x1a') != std::string_view::npos) {
      return Damaged(name, LineText(line) + " holds a byte 0x1A");
    }
    if (feed == std::string_view::npos || text.empty() || text.find('\r') != text.size() - 1) {
      return Damaged(name, LineText(line) + " does not end with CR LF");
    }
    if (line == static_cast<std::size_t>(kMaxLines)) {
      return Damaged(name, "the file has more than 32767 lines");
    }
    at = feed + 1;
  }
  return platform::Status::Ok();
}

// Every line against both bounds of its range, in file order: the first line that lies outside
// them is the first one out of place. The lines are whole and clean.
platform::Status KeyFileTree::FirstLineOutOfOrder(const std::string& name) const {
  struct Range {
    std::int32_t low;
    std::int32_t high;
    std::string_view floor;
    std::string_view ceiling;
  };
  const auto lines = static_cast<std::int32_t>(CountLineFeeds(bytes_));
  std::array<Range, kMaxLevels> ranges;
  std::size_t depth = 0;
  if (lines > 0) ranges[depth++] = {0, lines - 1, {}, {}};
  std::size_t at = 0;
  for (std::int32_t line = 0; line < lines; ++line) {
    const std::string_view tag = TagAt(at);
    const Range range = ranges[--depth];
    if ((range.low > 0 && toolkit::CompareTexts(tag, range.floor) < 0) ||
        (range.high < lines - 1 && toolkit::CompareTexts(tag, range.ceiling) > 0)) {
      return Damaged(name, "the lines are not the sorted tags in median-first order (" +
                               LineText(static_cast<std::size_t>(line)) + ")");
    }
    const std::int32_t mid = toolkit::BalancedMiddle(range.low, range.high);
    if (mid < range.high) ranges[depth++] = {mid + 1, range.high, tag, range.ceiling};
    if (range.low < mid) ranges[depth++] = {range.low, mid - 1, range.floor, tag};
    at += tag.size() + 2;
  }
  return platform::Status::Ok();
}

std::size_t KeyFileTree::SkipLines(std::size_t at, std::int32_t count) const {
  for (std::int32_t i = 0; i < count; ++i) {
    at = static_cast<std::size_t>(
             static_cast<const char*>(std::memchr(bytes_.data() + at, '\n', bytes_.size() - at)) -
             bytes_.data()) + 1;
  }
  return at;
}

KeyFileTree::Place KeyFileTree::Find(std::string_view tag) const {
  Place place{count_, false};
  std::int32_t low = 0;
  std::int32_t high = count_ - 1;
  std::size_t heap = 1;
  std::size_t at = 0;
  while (low <= high) {
    const std::int32_t mid = toolkit::BalancedMiddle(low, high);
    const std::string_view line = NodeTag(heap, at);
    const int order = toolkit::CompareTexts(line, tag);
    const std::size_t next = static_cast<std::size_t>(line.data() - bytes_.data()) + line.size() + 2;
    if (order < 0) {  // the right child: its line follows the whole lower part
      const std::int32_t lower_part = mid - low;
      low = mid + 1;
      heap = 2 * heap + 1;
      if (low <= high) {
        at = heap < kKeptNodes ? kept_[heap] >> kLengthBits : SkipLines(next, lower_part);
      }
    } else {
      place = {mid, order == 0};
      high = mid - 1;
      heap = 2 * heap;
      at = next;
    }
  }
  return place;
}

std::int32_t KeyFileTree::EqualLines(std::int32_t rank) const {
  std::int32_t end = rank + 1;
  while (end < count_ && SameAsBefore(end)) ++end;
  return end - rank;
}

}  // namespace plover
