#include "toolkit/tag_tree.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

#include "toolkit/byte_compare.h"

namespace toolkit {

// A node is followed in its block by its data area (the tree's data size) and then its key block:
// a length byte and the key's bytes, zero-padded to at least kPrefixSize bytes so that the
// key's prefix reads from the block as it stands.
struct TreeNode {
  TreeNode* left;
  TreeNode* right;
};

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kMaxKeyLength = 255;
constexpr std::size_t kDataAlignment = alignof(std::max_align_t);
constexpr std::size_t kPrefixSize = 8;
// Walks that TreeFindEach takes in step: enough to overlap the cache misses of the lower levels.
constexpr std::size_t kFindLanes = 16;
// The data area handed out when the data size is 0: never read or written through.
unsigned char no_data;

const unsigned char* KeyBlockOf(const TreeNode* node, std::size_t data_size) {
  return reinterpret_cast<const unsigned char*>(node) + sizeof(TreeNode) + data_size;
}

void* DataOf(TreeNode* node, std::size_t data_size) {
  return data_size > 0 ? reinterpret_cast<unsigned char*>(node) + sizeof(TreeNode) : &no_data;
}

// The bytes of a node with its data area and the key block of a key of `key_length` bytes.
std::size_t NodeSize(std::size_t data_size, std::size_t key_length) {
  return sizeof(TreeNode) + data_size + 1 + (key_length > kPrefixSize ? key_length : kPrefixSize);
}

std::string_view KeyOf(const TreeNode* node, std::size_t data_size) {
  const unsigned char* block = KeyBlockOf(node, data_size);
  return std::string_view(reinterpret_cast<const char*>(block + 1), block[0]);
}

// The first eight bytes of a key as a big-endian number, zeros standing in for bytes past its end.
// Where the prefixes of two keys differ, they order the keys as the keys themselves: the first
// differing byte is a byte of both keys, or the shorter key ends there and is a beginning of the
// longer. So a walk decides most steps on one number held in the node.
std::uint64_t KeyPrefix(std::string_view key) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(key.data());
  if (key.size() >= 8) return byte_compare_detail::BigEndianWord(bytes);
  std::uint64_t prefix = 0;
  for (std::size_t i = 0; i < 8; ++i) prefix = (prefix << 8) | (i < key.size() ? bytes[i] : 0u);
  return prefix;
}

// The key order (CompareTexts), decided on the prefixes where they differ. The prefix of the
// node's key is the first kPrefixSize bytes of its zero-padded key block. Inlined into every walk:
// a call per step costs the finds about a tenth.
[[gnu::always_inline]] inline int Compare(std::string_view key, std::uint64_t key_prefix,
                                          const TreeNode* node, std::size_t data_size) {
  const unsigned char* block = KeyBlockOf(node, data_size);
  std::uint64_t node_prefix = byte_compare_detail::BigEndianWord(block + 1);
  if (key_prefix != node_prefix) return key_prefix < node_prefix ? -1 : 1;
  return CompareTexts(key, KeyOf(node, data_size));
}

// Calls visit(node, level) for every node, the root at level 1, with a stack of the nodes still
// to visit instead of recursion.
template <typename Visit>
void ForEachNode(const TreeNode* root, Visit visit) {
  struct Pending {
    const TreeNode* node;
    int level;
  };
  std::vector<Pending> pending;
  if (root != nullptr) pending.push_back({root, 1});
  while (!pending.empty()) {
    Pending next = pending.back();
    pending.pop_back();
    visit(next.node, next.level);
    if (next.node->right != nullptr) pending.push_back({next.node->right, next.level + 1});
    if (next.node->left != nullptr) pending.push_back({next.node->left, next.level + 1});
  }
}

}  // namespace

void* TagTree::Carve(std::size_t size, std::size_t alignment) {
  void* at = CarveFromLastBlock(size, alignment);
  if (at != nullptr) return at;
  if (!blocks_.empty()) block_ends_.push_back(block_used_);
  block_size_ = size + alignment > kBlockSize ? size + alignment : kBlockSize;
  blocks_.push_back(std::make_unique_for_overwrite<unsigned char[]>(block_size_));
  block_used_ = 0;
  return CarveFromLastBlock(size, alignment);
}

void* TagTree::CarveFromLastBlock(std::size_t size, std::size_t alignment) {
  if (blocks_.empty()) return nullptr;
  auto base = reinterpret_cast<std::uintptr_t>(blocks_.back().get());
  std::uintptr_t at = (base + block_used_ + alignment - 1) / alignment * alignment;
  std::size_t end = static_cast<std::size_t>(at - base) + size;
  if (end > block_size_) return nullptr;
  block_used_ = end;
  return reinterpret_cast<void*>(at);
}

TagTree::~TagTree() = default;

std::string_view TagTree::root_key() const {
  return root_ != nullptr ? KeyOf(root_, static_cast<std::size_t>(data_size_))
                          : std::string_view();
}

std::string_view TagTree::current_key() const {
  return current_ != nullptr ? KeyOf(current_, static_cast<std::size_t>(data_size_))
                             : std::string_view();
}

int TagTree::Height() const {
  int height = 0;
  ForEachNode(root_, [&height](const TreeNode*, int level) {
    if (level > height) height = level;
  });
  return height;
}

void TreeInit(TagTree& tree, std::int16_t data_size) {
  TreeClear(tree);
  tree.data_size_ = data_size > 0 ? data_size : 0;
}

// The node, its data area and its key block in one piece carved at once: the node first, so that
// the data area right behind it keeps the node's alignment, then the key.
TreeNode* TagTree::NewNode(std::string_view key) {
  static_assert(sizeof(TreeNode) % kDataAlignment == 0, "the data area follows the node aligned");
  if (key.size() > kMaxKeyLength) key = key.substr(0, kMaxKeyLength);
  auto data_size = static_cast<std::size_t>(data_size_);
  std::size_t size = NodeSize(data_size, key.size());
  auto* place = static_cast<unsigned char*>(Carve(size, kDataAlignment));
  unsigned char* key_block = place + sizeof(TreeNode) + data_size;
  key_block[0] = static_cast<unsigned char>(key.size());
  if (!key.empty()) std::memcpy(key_block + 1, key.data(), key.size());
  unsigned char* key_end = key_block + 1 + key.size();
  std::memset(key_end, 0, static_cast<std::size_t>(place + size - key_end));
  return new (place) TreeNode{nullptr, nullptr};
}

void* TreeInsert(TagTree& tree, std::string_view key) {
  auto data_size = static_cast<std::size_t>(tree.data_size_);
  TreeNode* node = tree.NewNode(key);
  std::string_view own_key = KeyOf(node, data_size);
  std::uint64_t prefix = KeyPrefix(own_key);
  auto takes = [&](const TagTree::PathStep& step) {
    return (step.low == nullptr || Compare(own_key, prefix, step.low, data_size) >= 0) &&
           (step.high == nullptr || Compare(own_key, prefix, step.high, data_size) < 0);
  };
  while (!tree.path_.empty() && !takes(tree.path_.back())) tree.path_.pop_back();
  TagTree::PathStep step{tree.root_, nullptr, nullptr};
  if (!tree.path_.empty()) {
    step = tree.path_.back();
    tree.path_.pop_back();
  }
  TreeNode* parent = nullptr;
  bool goes_left = false;
  for (TreeNode* at = step.node; at != nullptr; at = goes_left ? at->left : at->right) {
    parent = at;
    tree.path_.push_back({at, step.low, step.high});
    goes_left = Compare(own_key, prefix, at, data_size) < 0;
    (goes_left ? step.high : step.low) = at;
  }
  tree.path_.push_back({node, step.low, step.high});
  if (parent == nullptr) {
    tree.root_ = node;
  } else if (goes_left) {
    parent->left = node;
  } else {
    parent->right = node;
  }
  tree.current_ = node;
  // The count is 16-bit; it stays at its largest value rather than turning negative.
  if (tree.node_count_ < std::numeric_limits<std::int16_t>::max()) ++tree.node_count_;
  return DataOf(node, data_size);
}

namespace {

// Asks the cache for the node and the start of its key, which follows it in its block.
void PrefetchNode(const TreeNode* node) {
#if defined(__GNUC__)
  __builtin_prefetch(node);
  __builtin_prefetch(reinterpret_cast<const char*>(node) + 64);
#else
  (void)node;
#endif
}

// Up to kFindLanes lookups in step: each round moves every walk still under way one level down.
// *found is the node of the last key that was found, or unchanged when none was.
void FindLanes(TreeNode* root, std::size_t data_size, const std::string_view* keys,
               std::size_t lanes, void** data, TreeNode** found) {
  TreeNode* at[kFindLanes];
  bool walking[kFindLanes];
  std::string_view key[kFindLanes];
  std::uint64_t prefix[kFindLanes];
  for (std::size_t l = 0; l < lanes; ++l) {
    key[l] = keys[l].substr(0, kMaxKeyLength);
    prefix[l] = KeyPrefix(key[l]);
    at[l] = root;
    walking[l] = root != nullptr;
  }
  for (std::size_t under_way = lanes; under_way > 0;) {
    under_way = 0;
    for (std::size_t l = 0; l < lanes; ++l) {
      if (!walking[l]) continue;
      int order = Compare(key[l], prefix[l], at[l], data_size);
      TreeNode* next = order == 0 ? at[l] : (order < 0 ? at[l]->left : at[l]->right);
      if (order == 0 || next == nullptr) {
        walking[l] = false;
        if (order != 0) at[l] = nullptr;
        continue;
      }
      PrefetchNode(next);
      at[l] = next;
      ++under_way;
    }
  }
  for (std::size_t l = 0; l < lanes; ++l) {
    data[l] = at[l] != nullptr ? DataOf(at[l], data_size) : nullptr;
    if (at[l] != nullptr) *found = at[l];
  }
}

}  // namespace

void TreeFindEach(TagTree& tree, const std::string_view* keys, std::size_t count, void** data) {
  for (std::size_t first = 0; first < count; first += kFindLanes) {
    std::size_t lanes = count - first < kFindLanes ? count - first : kFindLanes;
    FindLanes(tree.root_, static_cast<std::size_t>(tree.data_size_), keys + first, lanes,
              data + first, &tree.current_);
  }
}

void* TreeFind(TagTree& tree, std::string_view key) {
  if (key.size() > kMaxKeyLength) key = key.substr(0, kMaxKeyLength);
  std::uint64_t prefix = KeyPrefix(key);
  TreeNode* at = tree.root_;
  while (at != nullptr) {
    int order = Compare(key, prefix, at, static_cast<std::size_t>(tree.data_size_));
    if (order == 0) break;
    at = order < 0 ? at->left : at->right;
  }
  if (at == nullptr) return nullptr;
  tree.current_ = at;
  return DataOf(at, static_cast<std::size_t>(tree.data_size_));
}

void TreeClear(TagTree& tree) {
  // Every node, key and data area lies in the tree's blocks, so releasing the blocks releases all.
  tree.blocks_.clear();
  tree.block_ends_.clear();
  tree.path_.clear();
  tree.block_used_ = 0;
  tree.block_size_ = 0;
  tree.node_count_ = 0;
  tree.root_ = nullptr;
  tree.current_ = nullptr;
}

std::int32_t TreeCount(const TagTree& tree, std::string_view key) {
  if (key.size() > kMaxKeyLength) key = key.substr(0, kMaxKeyLength);
  std::uint64_t prefix = KeyPrefix(key);
  std::int32_t count = 0;
  for (const TreeNode* at = tree.root_; at != nullptr;) {
    int order = Compare(key, prefix, at, static_cast<std::size_t>(tree.data_size_));
    if (order == 0) ++count;
    at = order < 0 ? at->left : at->right;
  }
  return count;
}

// Nodes lie in their blocks in the order carved, each at the first multiple of the alignment
// after the one before, and a node that does not fit a block's rest starts the next block.
void TreeForEachInserted(TagTree& tree, TreeVisitor visit, void* context) {
  auto data_size = static_cast<std::size_t>(tree.data_size_);
  for (std::size_t b = 0; b < tree.blocks_.size(); ++b) {
    unsigned char* block = tree.blocks_[b].get();
    auto base = reinterpret_cast<std::uintptr_t>(block);
    std::size_t end = b < tree.block_ends_.size() ? tree.block_ends_[b] : tree.block_used_;
    std::size_t at = 0;
    for (;;) {
      at = static_cast<std::size_t>((base + at + kDataAlignment - 1) / kDataAlignment *
                                    kDataAlignment - base);
      if (at >= end) break;
      auto* node = reinterpret_cast<TreeNode*>(block + at);
      std::string_view key = KeyOf(node, data_size);
      visit(context, key, DataOf(node, data_size));
      at += NodeSize(data_size, key.size());
    }
  }
}

void TreeForEachInOrder(TagTree& tree, TreeVisitor visit, void* context) {
  auto data_size = static_cast<std::size_t>(tree.data_size_);
  std::vector<TreeNode*> pending;  // the nodes whose left subtree is under way
  TreeNode* at = tree.root_;
  while (at != nullptr || !pending.empty()) {
    for (; at != nullptr; at = at->left) pending.push_back(at);
    TreeNode* node = pending.back();
    pending.pop_back();
    visit(context, KeyOf(node, data_size), DataOf(node, data_size));
    at = node->right;
  }
}

std::int16_t TreeEfficiency(const TagTree& tree) {
  std::int32_t total = 0;
  std::int32_t full = 0;
  ForEachNode(tree.root_, [&total, &full](const TreeNode* node, int) {
    ++total;
    if ((node->left == nullptr) == (node->right == nullptr)) ++full;
  });
  if (total == 0) return 101;
  double share = static_cast<double>(full) / static_cast<double>(total);
  return static_cast<std::int16_t>(share * 100.0);
}

}  // namespace toolkit
