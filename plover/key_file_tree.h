// KeyFileTree: a key file's bytes read in place as the balanced tree that their order describes.
//
// A key file holds its n sorted tags in median-first order: line 0 is the tag of rank mid of the
// ranks 0 to n - 1 (BalancedMiddle), then come the lines of the lower ranks in that order, then
// those of the upper ranks. So the order of the lines is a fixed function of n, and the file is
// itself a search tree: a node's left child is the line after it, its right child the line after
// its whole left part, whose size n gives. The tree searches, counts equal tags and lists the tags
// in order over the bytes themselves, with no copy of a line and no storage that grows with n.
//
// Load checks the bytes first, in a census of their LF, CR and 0x1A bytes and one pass over their
// lines, and refuses a damaged key file with a status that names the file, the first line at fault
// and what is wrong with it (a file that the fast passes do not accept is checked again line by
// line, so that the first fault is the one reported):
// - at most 32,767 lines; each a tag of at most 75 bytes ended by CR LF, with no other CR, no LF
//   and no 0x1A in it;
// - the lines are the sorted tags in median-first order. The pass compares each line with its
//   neighbours in sorted order only where they are its ancestors or, in the tree's last levels, its
//   children (a line with no lower part against the nearest line below it, one with no upper part
//   against the nearest above): n - 1 comparisons, one for each neighbouring pair, nearly all
//   decided by the tags' first eight bytes. When one fails, a second pass finds the first line in
//   file order that lies outside the bounds its ancestors set, which is the line reported.
// The pass keeps the tags of the tree's top levels (where each stands and its first eight bytes),
// so that a search reaches any node by skipping at most seven lines, and, for every rank, whether
// its tag equals the one before.
// The bytes are the caller's; they must stay valid and unchanged while the tree is used.
#ifndef PLOVER_KEY_FILE_TREE_H_
#define PLOVER_KEY_FILE_TREE_H_

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/status.h"
#include "toolkit/byte_compare.h"
#include "toolkit/key_file.h"
#include "toolkit/sort_engine.h"

namespace plover {

// The failure of a compile's file whose bytes are damaged: "read failed for NAME: REASON".
platform::Status DamagedFile(const std::string& name, const std::string& reason);

class KeyFileTree {
 public:
  static constexpr std::int32_t kMaxLines = toolkit::kSortMaxItems;
  // The largest key file: 32,767 tags of 75 characters with their CR LF.
  static constexpr std::uint64_t kMaxFileSize = std::uint64_t{kMaxLines} * 77;

  // Checks the bytes of the key file `name` and takes them as the tree. On a failure the tree is
  // left empty.
  platform::Status Load(const std::string& name, std::string_view bytes);

  // Leaves the tree empty, as before the first Load.
  void Clear() {
    bytes_ = {};
    count_ = 0;
  }

  std::int32_t line_count() const { return count_; }

  // The rank of the first tag in sorted order that is not below `tag` (line_count() when none),
  // and whether it is `tag` itself.
  struct Place {
    std::int32_t rank;
    bool found;
  };
  Place Find(std::string_view tag) const;
  // Find for each of `count` tags (at most kFindBatch), the searches taking their steps in turn,
  // so that their waits for memory overlap.
  static constexpr std::size_t kFindBatch = 16;
  void FindEach(const std::string_view* tags, std::size_t count, Place* places) const;

  // How many lines hold the tag whose first line in sorted order has rank `rank`.
  std::int32_t EqualLines(std::int32_t rank) const;
  // Whether the tag of rank `rank` (1 or more) equals the tag of the rank before.
  bool SameAsBefore(std::int32_t rank) const {
    return same_as_before_.test(static_cast<std::size_t>(rank));
  }

  // Calls visit(tag, rank) for every line, in sorted order: the tree walked in order.
  template <typename Visit>
  void ForEachInOrder(Visit visit) const;

 private:
  // The levels of the tree whose tags are kept: enough that below them a subtree of the
  // largest file has at most seven lines.
  static constexpr int kKeptLevels = 12;
  static constexpr std::size_t kKeptNodes = std::size_t{1} << kKeptLevels;  // by heap index
  static constexpr int kMaxLevels = 16;

  enum class Pass { kAccepted, kMalformed, kOutOfOrder };

  // The first eight bytes of the `length` bytes at `at` in `bytes` as one big-endian number, zeros
  // past their end; no byte past `bytes` is read. Where two such numbers differ they order the
  // texts as toolkit::CompareTexts does (the first differing byte lies in both texts, or one text
  // ends there and is a beginning of the other), so most comparisons take one step and no branch
  // on the bytes. Inlined: it runs once for every line of the checking pass.
  [[gnu::always_inline]] static std::uint64_t PrefixOf(std::string_view bytes, std::size_t at,
                                                       std::size_t length) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.data() + at);
    std::uint64_t word = 0;
    if (bytes.size() - at >= 8) {
      word = toolkit::byte_compare_detail::BigEndianWord(p);
    } else {
      for (std::size_t i = 0; i < bytes.size() - at; ++i)
        word |= std::uint64_t{p[i]} << (56 - 8 * i);
    }
    return word & PrefixMask(length);
  }
  // The bits of a prefix that the first `length` bytes of a text fill.
  static std::uint64_t PrefixMask(std::size_t length) {
    return length >= 8 ? ~std::uint64_t{0} : ~(~std::uint64_t{0} >> (8 * length));
  }

  // A tag with its prefix (PrefixOf).
  struct TagKey {
    std::string_view text;
    std::uint64_t prefix = 0;

    static TagKey Of(std::string_view text) { return TagKey{text, PrefixOf(text, 0, text.size())}; }
    int Compare(const TagKey& other) const {
      if (prefix != other.prefix) return prefix < other.prefix ? -1 : 1;
      return toolkit::CompareTexts(text, other.text);
    }
  };

  // A line's tag as the checking pass and the kept levels hold it: its prefix, and where it
  // stands in the file.
  struct LineTag {
    std::uint64_t prefix;
    std::uint32_t at;
    std::uint32_t length;
  };
  LineTag LineTagAt(std::size_t at, std::size_t length) const {
    return LineTag{PrefixOf(bytes_, at, length), static_cast<std::uint32_t>(at),
                   static_cast<std::uint32_t>(length)};
  }
  TagKey KeyOf(const LineTag& line) const {
    return TagKey{std::string_view(bytes_.data() + line.at, line.length), line.prefix};
  }
  int CompareLines(const LineTag& a, const LineTag& b) const {
    if (a.prefix != b.prefix) return a.prefix < b.prefix ? -1 : 1;
    return KeyOf(a).Compare(KeyOf(b));
  }

  // The tag of the line that begins at `at`, which is a whole line ended by CR LF.
  std::string_view TagAt(std::size_t at) const;
  // Where the line after `count` lines from `at` begins.
  std::size_t SkipLines(std::size_t at, std::int32_t count) const;

  // A search on its way down: the ranks still possible, the node's heap index and where its
  // line begins, and the best place found so far.
  struct Descent {
    std::int32_t low;
    std::int32_t high;
    std::size_t heap;
    std::size_t at;
    TagKey wanted;
    Place place;
  };
  Descent StartDescent(std::string_view tag) const {
    return Descent{0, count_ - 1, 1, 0, TagKey::Of(tag), Place{count_, false}};
  }
  // Takes the descent one level down; false when it has arrived.
  bool Step(Descent& descent) const;

  class LineBatch;
  // The median-first check of the lines of ranks `rank` - 1 and `rank`: they must be in order, and
  // when they are equal `rank` is the same as before.
  struct Order {
    KeyFileTree* tree;
    bool in_order;
    [[gnu::always_inline]] void operator()(const LineTag& lower, const LineTag& upper,
                                           std::int32_t rank) {
      if (lower.prefix >= upper.prefix) [[unlikely]] Slow(lower, upper, rank);
    }
    void Slow(const LineTag& lower, const LineTag& upper, std::int32_t rank);
  };
  void Keep(std::size_t heap, const LineTag& tag) {
    if (heap < kKeptNodes) kept_[heap] = tag;
  }
  Pass CheckedPass(std::int32_t lines);
  platform::Status FirstMalformedLine(const std::string& name) const;
  platform::Status FirstLineOutOfOrder(const std::string& name, std::int32_t lines) const;

  std::string_view bytes_;
  std::int32_t count_ = 0;
  std::array<LineTag, kKeptNodes> kept_;  // the top levels' lines by heap index, set by Load
  std::bitset<kMaxLines + 1> same_as_before_;
};

template <typename Visit>
void KeyFileTree::ForEachInOrder(Visit visit) const {
  // The nodes whose lower part is being walked. When a node's lower part is done, every line
  // before the end of that part in the file has been reached, and no line after it: the furthest
  // line end reached is where the node's upper part begins.
  struct Pending {
    std::int32_t rank;
    std::int32_t high;
    std::string_view tag;
  };
  std::array<Pending, kMaxLevels> pending;
  std::size_t depth = 0;
  std::size_t furthest = 0;
  std::int32_t low = 0;
  std::int32_t high = count_ - 1;
  std::size_t at = 0;
  for (;;) {
    while (low <= high) {
      std::int32_t mid = toolkit::BalancedMiddle(low, high);
      std::string_view tag = TagAt(at);
      pending[depth++] = {mid, high, tag};
      at = static_cast<std::size_t>(tag.data() - bytes_.data()) + tag.size() + 2;
      if (at > furthest) furthest = at;
      high = mid - 1;
    }
    if (depth == 0) return;
    const Pending node = pending[--depth];
    visit(node.tag, node.rank);
    low = node.rank + 1;
    high = node.high;
    at = furthest;
  }
}

}  // namespace plover

#endif  // PLOVER_KEY_FILE_TREE_H_
