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

std::string LineText(std::size_t index) { return "line " + std::to_string(index + 1); }

// The LF bytes among the 64 at `p` as bits, the lowest for p[0]: sixteen bytes compared at once
// where the processor can. Inlined: it runs for every 64 bytes of the checking pass.
[[gnu::always_inline]] inline std::uint64_t LineFeedBits(const char* p) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i feeds = _mm_set1_epi8('\n');
  for (std::size_t part = 0; part < 4; ++part) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * part));
    const auto found = static_cast<std::uint16_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, feeds)));
    bits |= std::uint64_t{found} << (16 * part);
  }
#else
  for (std::size_t i = 0; i < 64; ++i) bits |= std::uint64_t{p[i] == '\n'} << i;
#endif
  return bits;
}

// The offset of the first LF among the `limit` bytes at `p`, `limit` when none is there. A key
// line is short, and a library search costs more to start than to run: 64 bytes in one step when
// there are as many (nearly every line), then sixteen or eight at a time.
// Inlined: it runs once for every step of a search.
[[gnu::always_inline]] inline std::size_t LineFeedWithin(const char* p, std::size_t limit) {
  std::size_t at = 0;
  if (limit >= 64) {
    if (const std::uint64_t found = LineFeedBits(p); found != 0) {
      return static_cast<std::size_t>(std::countr_zero(found));
    }
    at = 64;
  }
#if defined(__SSE2__)
  const __m128i feeds = _mm_set1_epi8('\n');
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

// The sixteen byte-wide counters of `lanes`, added up.
template <typename Lanes>
std::size_t LaneSum(Lanes lanes) {
  static_assert(sizeof lanes == 16);
  std::uint64_t words[2];
  std::memcpy(words, &lanes, sizeof words);
  constexpr std::uint64_t kEvenBytes = 0x00FF00FF00FF00FFu;
  std::uint64_t sum = 0;
  for (std::uint64_t word : words) {
    // Pairs of bytes as 16-bit sums, then the four of them in the top 16 bits.
    const std::uint64_t pairs = (word & kEvenBytes) + ((word >> 8) & kEvenBytes);
    sum += (pairs * 0x0001000100010001u) >> 48;
  }
  return static_cast<std::size_t>(sum);
}

// The bytes of a key file that its lines' checks are about, counted in one pass.
struct ByteCensus {
  std::size_t line_feeds = 0;
  std::size_t carriage_returns = 0;
  bool end_of_file_byte = false;
};

// The LF and CR bytes are counted 64 at a time in byte-wide counters, which are added up before
// they can run over; the library's search finds a 0x1A. The pass runs at the speed of memory.
ByteCensus TakeCensus(std::string_view bytes) {
  using Lanes = unsigned char __attribute__((vector_size(16)));
  constexpr std::size_t kWidth = sizeof(Lanes);
  constexpr std::size_t kStep = 4 * kWidth;
  constexpr std::size_t kStepsPerSum = 63;  // a counter gains at most four a step: 252 at most
  ByteCensus census;
  census.end_of_file_byte = bytes.find('\x1a') != std::string_view::npos;
  const auto* data = reinterpret_cast<const unsigned char*>(bytes.data());
  std::size_t at = 0;
  while (bytes.size() - at >= kStep) {
    const std::size_t steps = std::min((bytes.size() - at) / kStep, kStepsPerSum);
    Lanes feeds = {}, returns = {};
    for (std::size_t step = 0; step < steps; ++step, at += kStep) {
      for (std::size_t part = 0; part < 4; ++part) {
        Lanes lanes;
        std::memcpy(&lanes, data + at + part * kWidth, kWidth);
        // A lane of a comparison is all ones where it holds: subtracting it adds one.
        feeds -= __builtin_bit_cast(Lanes, lanes == '\n');
        returns -= __builtin_bit_cast(Lanes, lanes == '\r');
      }
    }
    census.line_feeds += LaneSum(feeds);
    census.carriage_returns += LaneSum(returns);
  }
  for (; at < bytes.size(); ++at) {
    census.line_feeds += data[at] == '\n';
    census.carriage_returns += data[at] == '\r';
  }
  return census;
}

}  // namespace

platform::Status DamagedFile(const std::string& name, const std::string& reason) {
  return platform::Status::Failure(platform::StatusKind::kDamaged, "read", name, reason);
}

// The lines of a key file one after another, found by the bits of their LF bytes 64 bytes at a
// time and taken in batches, so that the loop over the bits stays apart from the tree's walk. Each
// line is checked as it is found: a tag of at most 75 bytes ended by CR LF. The file holds no
// other CR and no 0x1A (its census tells), so that is the whole of the line checks.
class KeyFileTree::LineBatch {
 public:
  explicit LineBatch(std::string_view bytes) : bytes_(bytes) {}

  // The next line, or false when it breaks the line checks or there is none.
  [[gnu::always_inline]] bool Take(LineTag* tag) {
    if (taken_ == found_ && !Fill()) return false;
    *tag = tags_[taken_++];
    return true;
  }

 private:
  // A 64-byte block holds at most 32 lines (of CR LF alone).
  static constexpr std::size_t kLines = 256;
  static constexpr std::size_t kBlocksPerFill = (kLines - 32) / 32 + 1;

  // Finds the lines of the next few blocks; false when a line breaks the checks or none is left.
  bool Fill() {
    taken_ = 0;
    found_ = 0;
    const char* const data = bytes_.data();
    const std::size_t size = bytes_.size();
    for (std::size_t blocks = 0; blocks < kBlocksPerFill && block_ < size; ++blocks) {
      std::uint64_t feeds;
      if (size - block_ >= 64 + 8) {  // every tag of the block has eight bytes to read
        for (feeds = LineFeedBits(data + block_); feeds != 0; feeds &= feeds - 1) {
          const std::size_t feed = block_ + static_cast<std::size_t>(std::countr_zero(feeds));
          if (!Found(feed)) return false;
        }
      } else {
        char tail[64] = {};  // no LF in the zeros past the end
        std::memcpy(tail, data + block_, std::min<std::size_t>(size - block_, 64));
        for (feeds = LineFeedBits(tail); feeds != 0; feeds &= feeds - 1) {
          const std::size_t feed = block_ + static_cast<std::size_t>(std::countr_zero(feeds));
          if (!Found(feed, /*near_end=*/true)) return false;
        }
      }
      block_ += 64;
    }
    return found_ > 0;
  }

  // The line that ends with the LF at `feed`.
  [[gnu::always_inline]] bool Found(std::size_t feed, bool near_end = false) {
    const std::size_t line = feed - start_;  // the tag and its CR
    if (line - 1 >= kMaxLineBytes || bytes_[feed - 1] != '\r') return false;
    const std::size_t length = line - 1;
    const std::uint64_t prefix =
        near_end ? PrefixOf(bytes_, start_, length)
                 : toolkit::byte_compare_detail::BigEndianWord(
                       reinterpret_cast<const unsigned char*>(bytes_.data() + start_)) &
                       PrefixMask(length);
    tags_[found_++] = {prefix, static_cast<std::uint32_t>(start_),
                       static_cast<std::uint32_t>(length)};
    start_ = feed + 1;
    return true;
  }

  std::string_view bytes_;
  std::size_t block_ = 0;  // the next block to search
  std::size_t start_ = 0;  // where the next line begins
  std::size_t taken_ = 0;
  std::size_t found_ = 0;
  std::array<LineTag, kLines> tags_;
};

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
  platform::Status status = pass == Pass::kMalformed
                                ? FirstMalformedLine(name)
                                : FirstLineOutOfOrder(name, static_cast<std::int32_t>(lines));
  bytes_ = {};
  return status;
}

// The line checks and the median-first check in one pass, with n known. The lines are taken a
// batch at a time (LineBatch), and the pass walks the tree in file order, down the lower parts,
// with the upper parts still to walk on a stack. Each range of ranks is bounded by the lines of
// ranks low - 1 (its floor) and high + 1 (its ceiling), both ancestors of its lines; a range at the
// edge has no bound on that side. A line is compared only with its neighbours in sorted order that
// are its ancestors, or its children in a range of two or three lines, which the pass takes whole:
// n - 1 comparisons, one for each neighbouring pair.
KeyFileTree::Pass KeyFileTree::CheckedPass(std::int32_t lines) {
  struct Range {
    std::int32_t low;
    std::int32_t high;
    std::size_t heap;
    LineTag floor;
    LineTag ceiling;
  };
  std::array<Range, kMaxLevels> stack;
  std::size_t depth = 0;
  if (lines > 0) stack[depth++] = {0, lines - 1, 1, {}, {}};
  const std::int32_t last = lines - 1;
  LineBatch batch(bytes_);
  Order order{this, true};
  while (depth > 0) {
    Range range = stack[--depth];
    LineTag node;
    // Above the last levels: the node, then its lower part, its upper part kept for later.
    while (range.high - range.low >= 3) {
      const std::int32_t mid = toolkit::BalancedMiddle(range.low, range.high);
      if (!batch.Take(&node)) return Pass::kMalformed;
      Keep(range.heap, node);
      stack[depth++] = {mid + 1, range.high, 2 * range.heap + 1, node, range.ceiling};
      range = {range.low, mid - 1, 2 * range.heap, range.floor, node};
    }
    // One, two or three lines: the middle one, then its lower child and its upper one, if any.
    const std::int32_t low = range.low;
    const std::int32_t high = range.high;
    const std::int32_t mid = toolkit::BalancedMiddle(low, high);
    if (!batch.Take(&node)) return Pass::kMalformed;
    Keep(range.heap, node);
    LineTag lowest = node, highest = node;
    if (low < mid) {
      if (!batch.Take(&lowest)) return Pass::kMalformed;
      Keep(2 * range.heap, lowest);
      order(lowest, node, mid);
    }
    if (mid < high) {
      if (!batch.Take(&highest)) return Pass::kMalformed;
      Keep(2 * range.heap + 1, highest);
      order(node, highest, high);
    }
    if (low > 0) order(range.floor, lowest, low);
    if (high < last) order(highest, range.ceiling, high + 1);
  }
  return order.in_order ? Pass::kAccepted : Pass::kOutOfOrder;
}

void KeyFileTree::Order::Slow(const LineTag& lower, const LineTag& upper, std::int32_t rank) {
  const int compared = tree->CompareLines(lower, upper);
  in_order = in_order && compared <= 0;
  if (compared == 0) tree->same_as_before_.set(static_cast<std::size_t>(rank));
}

// The line checks one line after another, in the order of their reports: the first line at fault
// is reported, and of its faults the first of length, 0x1A and line end.
platform::Status KeyFileTree::FirstMalformedLine(const std::string& name) const {
  std::size_t at = 0;
  for (std::size_t line = 0;; ++line) {
    std::size_t feed = bytes_.find('\n', at);
    std::size_t end = feed == std::string_view::npos ? bytes_.size() : feed;
    if (end - at > kMaxLineBytes)
      return DamagedFile(name, LineText(line) + " is longer than 75 characters");
    if (feed == std::string_view::npos && at == bytes_.size()) break;
    std::string_view text = bytes_.substr(at, end - at);
    if (text.find('\x1a') != std::string_view::npos) {
      return DamagedFile(name, LineText(line) + " holds a byte 0x1A");
    }
    if (feed == std::string_view::npos || text.empty() || text.find('\r') != text.size() - 1) {
      return DamagedFile(name, LineText(line) + " does not end with CR LF");
    }
    if (line == static_cast<std::size_t>(kMaxLines)) {
      return DamagedFile(name, "the file has more than 32767 lines");
    }
    at = feed + 1;
  }
  return platform::Status::Ok();
}

// Every line against both bounds of its range, in file order: the first line that lies outside
// them is the first one out of place. The lines are whole and clean.
platform::Status KeyFileTree::FirstLineOutOfOrder(const std::string& name,
                                                  std::int32_t lines) const {
  struct Range {
    std::int32_t low;
    std::int32_t high;
    std::string_view floor;
    std::string_view ceiling;
  };
  std::array<Range, kMaxLevels> ranges;
  std::size_t depth = 0;
  if (lines > 0) ranges[depth++] = {0, lines - 1, {}, {}};
  std::size_t at = 0;
  for (std::int32_t line = 0; line < lines; ++line) {
    const std::string_view tag = TagAt(at);
    const Range range = ranges[--depth];
    if ((range.low > 0 && toolkit::CompareTexts(tag, range.floor) < 0) ||
        (range.high < lines - 1 && toolkit::CompareTexts(tag, range.ceiling) > 0)) {
      return DamagedFile(name, "the lines are not the sorted tags in median-first order (" +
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
  const TagKey line = kept ? KeyOf(kept_[d.heap]) : TagKey{TagAt(d.at), 0};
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
