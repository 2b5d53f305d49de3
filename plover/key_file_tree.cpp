#include "plover/key_file_tree.h"

#include <algorithm>
#include <bit>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "toolkit/byte_compare.h"
#include "toolkit/tag_record.h"

namespace plover {

namespace {

// A line of at most this many bytes before its LF: a tag of 75 and its CR.
constexpr std::size_t kMaxLineBytes = toolkit::TagRecord::kCapacity + 1;

platform::Status Damaged(const std::string& name, const std::string& reason) {
  return platform::Status::Failure(platform::StatusKind::kDamaged, "read", name, reason);
}

std::string LineText(std::size_t index) { return "line " + std::to_string(index + 1); }

// The offset of the first LF among the `limit` bytes at `p`, `limit` when none is there. A key
// line is short, and a library search costs more to start than to run: sixteen bytes a step where
// the processor compares them at once, else eight.
// Inlined: it runs once for every line of the checking pass and every step of a search.
[[gnu::always_inline]] inline std::size_t LineFeedWithin(const char* p, std::size_t limit) {
  std::size_t at = 0;
#if defined(__SSE2__)
  const __m128i feeds = _mm_set1_epi8('\n');
  if (limit >= 64) {  // one step for nearly every line, so that the step count is no guess
    std::uint64_t found = 0;
    for (std::size_t part = 0; part < 4; ++part) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
      found |=
          std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feeds)))}
          << (16 * part);
    }
    if (found != 0) return static_cast<std::size_t>(std::countr_zero(found));
    at = 64;
  }
  for (; at + 16 <= limit; at += 16) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + at));
    const int found = _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feeds));
    if (found != 0)
      return at + static_cast<std::size_t>(std::countr_zero(static_cast<unsigned>(found)));
  }
#else
  if constexpr (std::endian::native == std::endian::little) {
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kHighs = 0x8080808080808080u;
    for (; at + sizeof(std::uint64_t) <= limit; at += sizeof(std::uint64_t)) {
      std::uint64_t word;
      std::memcpy(&word, p + at, sizeof word);
      const std::uint64_t x = word ^ (kOnes * '\n');  // a zero byte where an LF is
      // The lowest byte flagged is the first zero byte: a borrow reaches only bytes after it.
      const std::uint64_t zeros = (x - kOnes) & ~x & kHighs;
      if (zeros != 0) return at + static_cast<std::size_t>(std::countr_zero(zeros)) / 8;
    }
  }
#endif
  for (; at < limit; ++at) {
    if (p[at] == '\n') return at;
  }
  return limit;
}

// The bytes of a key file that its lines' checks are about, counted in one pass.
struct ByteCensus {
  std::size_t line_feeds = 0;
  std::size_t carriage_returns = 0;
  bool end_of_file_byte = false;
};

// Sixteen bytes at a time, in byte-wide counters that are added up before they can run over:
// the pass runs at the speed of memory, a fraction of a millisecond for the largest key file.
ByteCensus TakeCensus(std::string_view bytes) {
  using Lanes = unsigned char __attribute__((vector_size(16)));
  using Masks = signed char __attribute__((vector_size(16)));  // what comparing Lanes gives
  constexpr std::size_t kWidth = sizeof(Lanes);
  constexpr std::size_t kRunsPerSum = 127;  // a lane counts up to 127 before it is added up
  ByteCensus census;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 0;
  while (bytes.size() - at >= kWidth) {
    const std::size_t runs = std::min((bytes.size() - at) / kWidth, kRunsPerSum);
    Masks feeds = {}, returns = {}, ends = {};
    for (std::size_t run = 0; run < runs; ++run, at += kWidth) {
      Lanes lanes;
      std::memcpy(&lanes, data + at, kWidth);
      feeds -= lanes == '\n';  // a mask lane is -1 where the comparison holds
      returns -= lanes == '\r';
      ends |= lanes == '\x1a';
    }
    for (std::size_t lane = 0; lane < kWidth; ++lane) {
      census.line_feeds += static_cast<std::size_t>(feeds[lane]);
      census.carriage_returns += static_cast<std::size_t>(returns[lane]);
      census.end_of_file_byte = census.end_of_file_byte || ends[lane] != 0;
    }
  }
  for (; at < bytes.size(); ++at) {
    census.line_feeds += data[at] == '\n';
    census.carriage_returns += data[at] == '\r';
    census.end_of_file_byte = census.end_of_file_byte || data[at] == 0x1a;
  }
  return census;
}

}  // namespace

platform::Status KeyFileTree::Load(const std::string& name, std::string_view bytes) {
  count_ = 0;
  same_as_before_.reset();
  bytes_ = bytes;
  const ByteCensus census = TakeCensus(bytes);
  const std::size_t lines = census.line_feeds;
  Pass pass = Pass::kMalformed;
  // Past these the lines are not all whole and clean. With them, a line whose LF has a CR right
  // before it has no other CR: each LF takes a CR of its own, and there are no more of them.
  if (lines <= static_cast<std::size_t>(kMaxLines) && (bytes.empty() || bytes.back() == '\n') &&
      !census.end_of_file_byte && census.carriage_returns == lines) {
    pass = CheckedPass(static_cast<std::int32_t>(lines));
  }
  if (pass == Pass::kAccepted) {
    count_ = static_cast<std::int32_t>(lines);
    return platform::Status::Ok();
  }
  platform::Status status =
      pass == Pass::kMalformed ? FirstMalformedLine(name) : FirstLineOutOfOrder(name);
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
    std::size_t heap;
    TagKey floor;
    TagKey ceiling;
  };
  std::array<Range, kMaxLevels> ranges;
  std::size_t depth = 0;
  if (lines > 0) ranges[depth++] = {0, lines - 1, 1, {}, {}};
  const char* const data = bytes_.data();
  bool in_order = true;
  std::size_t at = 0;
  for (std::int32_t line = 0; line < lines; ++line) {
    const char* start = data + at;
    const std::size_t limit = std::min(bytes_.size() - at, kMaxLineBytes + 1);
    const std::size_t length = LineFeedWithin(start, limit);
    if (length == limit || length == 0 || start[length - 1] != '\r') return Pass::kMalformed;
    const TagKey tag = TagKey::Of(bytes_, at, length - 1);
    Range& range = ranges[--depth];
    const std::int32_t low = range.low;
    const std::int32_t high = range.high;
    const std::size_t heap = range.heap;
    const std::int32_t mid = toolkit::BalancedMiddle(low, high);
    if (mid == low && low > 0) {  // no lower part: the floor is the rank before
      const int order = tag.Compare(range.floor);
      in_order = in_order && order >= 0;
      if (order == 0) same_as_before_.set(static_cast<std::size_t>(mid));
    }
    if (mid == high && high < lines - 1) {  // no upper part: the ceiling is the rank after
      const int order = tag.Compare(range.ceiling);
      in_order = in_order && order <= 0;
      if (order == 0) same_as_before_.set(static_cast<std::size_t>(mid) + 1);
    }
    if (heap < kKeptNodes) {
      kept_[heap] = {tag.prefix, static_cast<std::uint32_t>(at),
                     static_cast<std::uint32_t>(length - 1)};
    }
    // The upper part goes on the stack first, so the lower part comes out next; the popped range
    // is read whole before its slot takes the upper part.
    const TagKey floor = range.floor;
    if (mid < high) ranges[depth++] = {mid + 1, high, 2 * heap + 1, tag, range.ceiling};
    if (low < mid) ranges[depth++] = {low, mid - 1, 2 * heap, floor, tag};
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
    if (end - at > kMaxLineBytes)
      return Damaged(name, LineText(line) + " is longer than 75 characters");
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
  const auto lines = static_cast<std::int32_t>(TakeCensus(bytes_).line_feeds);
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

std::string_view KeyFileTree::TagAt(std::size_t at) const {
  const std::size_t limit = std::min(bytes_.size() - at, kMaxLineBytes + 1);
  return bytes_.substr(at, LineFeedWithin(bytes_.data() + at, limit) - 1);
}

std::size_t KeyFileTree::SkipLines(std::size_t at, std::int32_t count) const {
  for (std::int32_t i = 0; i < count; ++i) at += TagAt(at).size() + 2;
  return at;
}

bool KeyFileTree::Step(Descent& d) const {
  if (d.low > d.high) return false;
  const std::int32_t mid = toolkit::BalancedMiddle(d.low, d.high);
  const bool kept = d.heap < kKeptNodes;
  const TagKey line = kept ? KeptTag(d.heap) : TagKey{TagAt(d.at), 0};
  const int order = kept ? line.Compare(d.wanted) : toolkit::CompareTexts(line.text, d.wanted.text);
  const std::size_t next =
      static_cast<std::size_t>(line.text.data() - bytes_.data()) + line.text.size() + 2;
  if (order < 0) {  // the right child: its line follows the whole lower part
    const std::int32_t lower_part = mid - d.low;
    d.low = mid + 1;
    d.heap = 2 * d.heap + 1;
    if (d.low <= d.high && d.heap >= kKeptNodes) d.at = SkipLines(next, lower_part);
  } else {
    d.place = {mid, order == 0};
    d.high = mid - 1;
    d.heap = 2 * d.heap;
    d.at = next;
  }
  if (d.heap >= kKeptNodes) __builtin_prefetch(bytes_.data() + d.at);
  return d.low <= d.high;
}

KeyFileTree::Place KeyFileTree::Find(std::string_view tag) const {
  Descent descent = StartDescent(tag);
  while (Step(descent)) {
  }
  return descent.place;
}

void KeyFileTree::FindEach(const std::string_view* tags, std::size_t count, Place* places) const {
  std::array<Descent, kFindBatch> descents;
  for (std::size_t i = 0; i < count; ++i) descents[i] = StartDescent(tags[i]);
  for (bool going = count > 0; going;) {
    going = false;
    for (std::size_t i = 0; i < count; ++i) going = Step(descents[i]) || going;
  }
  for (std::size_t i = 0; i < count; ++i) places[i] = descents[i].place;
}

std::int32_t KeyFileTree::EqualLines(std::int32_t rank) const {
  std::int32_t end = rank + 1;
  while (end < count_ && SameAsBefore(end)) ++end;
  return end - rank;
}

}  // namespace plover
