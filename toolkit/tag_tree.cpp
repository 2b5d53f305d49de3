#include "toolkit/tag_tree.h"

#include <cstdint>
#include <cstring>
#include <limits>
#include <new>

#include "toolkit/byte_compare.h"

namespace toolkit {

struct TreeNode {
  TreeNode* parent;
  TreeNode* left;
  TreeNode* right;
  const unsigned char* key;  // length byte, then the key's bytes: exactly length + 1 bytes
  void* data;
  std::uint64_t prefix;  // KeyPrefix of the key
};

namespace {

constexpr std::size_t kBlockSize = 64 * 1024;
constexpr std::size_t kMaxKeyLength = 255;
constexpr std::size_t kDataAlignment = alignof(std::max_align_t);
// Walks that TreeFindEach takes in step: enough to overlap the cache misses of the lower levels.
constexpr std::size_t kFindLanes = 16;
// The data area handed out when the data size is 0: never read or written through.
unsigned char no_data;

std::string_view KeyOf(const TreeNode* node) {
  return std::string_view(reinterpret_cast<const char*>(node->key + 1), node->key[0]);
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

// The key order: unsigned bytes over the shorter length, then the shorter first. Below 0, 0 or
// above 0 as the key sorts before, with or after the node's key.
int CompareWithNode(std::string_view key, const TreeNode* node) {
  const auto* mine = reinterpret_cast<const unsigned char*>(key.data());
  const unsigned char* theirs = node->key + 1;
  std::size_t my_length = key.size();
  std::size_t their_length = node->key[0];
  std::size_t common = my_length < their_length ? my_length : their_length;
  int order = CompareBytes(mine, theirs, common);
  return order != 0 ? order : static_cast<int>(my_length) - static_cast<int>(their_length);
}

// CompareWithNode, decided on the prefixes where they differ.
int Compare(std::string_view key, std::uint64_t key_prefix, const TreeNode* node) {
  if (key_prefix != node->prefix) return key_prefix < node->prefix ? -1 : 1;
  return CompareWithNode(key, node);
}

// The node that comes after `node` in pre-order (node, left subtree, right subtree), walking the
// parent links instead of a stack; *depth follows the level. nullptr after the last node.
const TreeNode* NextInPreOrder(const TreeNode* node, int* depth) {
  if (node->left != nullptr || node->right != nullptr) {
    ++*depth;
    return node->left != nullptr ? node->left : node->right;
  }
  // Climb until a node is a left child with a right sibling; the sibling is on the same level.
  for (const TreeNode* parent = node->parent; parent != nullptr; parent = parent->parent) {
    if (parent->left == node && parent->right != nullptr) return parent->right;
    node = parent;
    --*depth;
  }
  return nullptr;
}

// Calls visit(node, level) for every node, the root at level 1, with no recursion.
template <typename Visit>
void ForEachNode(const TreeNode* root, Visit visit) {
  int depth = 1;
  for (const TreeNode* node = root; node != nullptr; node = NextInPreOrder(node, &depth)) {
    visit(node, depth);
  }
}

}  // namespace

void* TagTree::Carve(std::size_t size, std::size_t alignment) {
  void* at = CarveFromLastBlock(size, alignment);
  if (at != nullptr) return at;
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
  return root_ != nullptr ? KeyOf(root_) : std::string_view();
}

std::string_view TagTree::current_key() const {
  return current_ != nullptr ? KeyOf(current_) : std::string_view();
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
  auto* place = static_cast<unsigned char*>(
      Carve(sizeof(TreeNode) + data_size + key.size() + 1, kDataAlignment));
  void* data = data_size > 0 ? place + sizeof(TreeNode) : &no_data;
  unsigned char* key_block = place + sizeof(TreeNode) + data_size;
  key_block[0] = static_cast<unsigned char>(key.size());
  if (!key.empty()) std::memcpy(key_block + 1, key.data(), key.size());
  return new (place) TreeNode{nullptr, nullptr, nullptr, key_block, data, KeyPrefix(key)};
}

void* TreeInsert(TagTree& tree, std::string_view key) {
  TreeNode* node = tree.NewNode(key);
  std::string_view own_key = KeyOf(node);
  TreeNode* parent = nullptr;
  bool goes_left = false;
  for (TreeNode* at = tree.root_; at != nullptr; at = goes_left ? at->left : at->right) {
    parent = at;
    goes_left = Compare(own_key, node->prefix, at) < 0;
  }
  node->parent = parent;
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
  return node->data;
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
void FindLanes(TreeNode* root, const std::string_view* keys, std::size_t lanes, void** data,
               TreeNode** found) {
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
      int order = Compare(key[l], prefix[l], at[l]);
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
    data[l] = at[l] != nullptr ? at[l]->data : nullptr;
    if (at[l] != nullptr) *found = at[l];
  }
}

}  // namespace

void TreeFindEach(TagTree& tree, const std::string_view* keys, std::size_t count, void** data) {
  for (std::size_t first = 0; first < count; first += kFindLanes) {
    std::size_t lanes = count - first < kFindLanes ? count - first : kFindLanes;
    FindLanes(tree.root_, keys + first, lanes, data + first, &tree.current_);
  }
}

void* TreeFind(TagTree& tree, std::string_view key) {
  if (key.size() > kMaxKeyLength) key = key.substr(0, kMaxKeyLength);
  std::uint64_t prefix = KeyPrefix(key);
  TreeNode* at = tree.root_;
  while (at != nullptr) {
    int order = Compare(key, prefix, at);
    if (order == 0) break;
    at = order < 0 ? at->left : at->right;
  }
  if (at == nullptr) return nullptr;
  tree.current_ = at;
  return at->data;
}

void TreeClear(TagTree& tree) {
  // Every node, key and data area lies in the tree's blocks, so releasing the blocks releases all.
  tree.blocks_.clear();
  tree.block_used_ = 0;
  tree.block_size_ = 0;
  tree.node_count_ = 0;
  tree.root_ = nullptr;
  tree.current_ = nullptr;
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
