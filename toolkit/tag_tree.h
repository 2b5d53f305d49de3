// The tag search tree: a plain binary search tree of tags, never rebalanced, with a data area of a
// fixed size in every node, and its efficiency rating.
//
// Smaller keys go left, greater or equal keys right, so equal keys form chains to the right and a
// lookup finds the first of them inserted. The tree owns every node, key and data area from
// TreeInsert until TreeClear (or its destruction); the caller reads and writes a data area through
// the pointer it was given. Census and release are iterative: a tree may be as high as its count.
// A node is its two child links with its data area and its key right behind them, in one piece, so
// that a step reads one place in memory; it decides most steps on the key's first eight bytes
// taken as one number.
#ifndef TOOLKIT_TAG_TREE_H_
#define TOOLKIT_TAG_TREE_H_

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

namespace toolkit {

struct TreeNode;

// A visit of one node: its key and its data area, with the context the caller passed along.
using TreeVisitor = void (*)(void* context, std::string_view key, void* data);

class TagTree {
 public:
  TagTree() = default;
  ~TagTree();
  TagTree(const TagTree&) = delete;
  TagTree& operator=(const TagTree&) = delete;

  std::int16_t data_size() const { return data_size_; }
  // Nodes inserted since TreeInit or TreeClear; it stays at 32,767 once it gets there.
  std::int16_t node_count() const { return node_count_; }
  // The root's key and the current node's key (the node last inserted or found); empty if none.
  std::string_view root_key() const;
  std::string_view current_key() const;
  // The number of levels, counted without recursion (0 for an empty tree).
  int Height() const;

 private:
  friend void TreeInit(TagTree&, std::int16_t);
  friend void* TreeInsert(TagTree&, std::string_view);
  friend void* TreeFind(TagTree&, std::string_view);
  friend void TreeFindEach(TagTree&, const std::string_view*, std::size_t, void**);
  friend void TreeClear(TagTree&);
  friend std::int16_t TreeEfficiency(const TagTree&);
  friend std::int32_t TreeCount(const TagTree&, std::string_view);
  friend void TreeForEachInserted(TagTree&, TreeVisitor, void*);
  friend void TreeForEachInOrder(TagTree&, TreeVisitor, void*);

  // A node with a copy of the key (its first 255 bytes) and a data area of data_size_ bytes.
  TreeNode* NewNode(std::string_view key);
  // `size` bytes at a multiple of `alignment`, from the last block or a new one.
  void* Carve(std::size_t size, std::size_t alignment);
  void* CarveFromLastBlock(std::size_t size, std::size_t alignment);

  // A node on the path of the last insertion, with the bounds of the keys its subtree takes: at
  // least `low`'s key and below `high`'s (null for no bound).
  struct PathStep {
    TreeNode* node;
    const TreeNode* low;
    const TreeNode* high;
  };

  std::int16_t data_size_ = 0;
  std::int16_t node_count_ = 0;
  // An insertion starts at the deepest node of the last one's path whose subtree takes its key,
  // which is where a walk from the root would arrive too; a key file's median-first lines mostly
  // go right below the last line inserted.
  std::vector<PathStep> path_;
  TreeNode* root_ = nullptr;
  TreeNode* current_ = nullptr;
  // Storage: nodes and the bytes of keys and data areas are carved from blocks the tree owns, in
  // the order inserted; block_ends_ holds the bytes used of every block but the last.
  std::vector<std::unique_ptr<unsigned char[]>> blocks_;
  std::vector<std::size_t> block_ends_;
  std::size_t block_used_ = 0;
  std::size_t block_size_ = 0;
};

// Sets the data size (a negative one counts as 0) and leaves the tree empty, releasing any nodes
// it still held. Obtains no storage.
void TreeInit(TagTree& tree, std::int16_t data_size);
// Inserts a copy of the key (at most 255 characters are kept) and returns the new node's data area
// (data size bytes, content undefined until the caller writes it; with a data size of 0 a
// pointer that is not null but holds no bytes).
void* TreeInsert(TagTree& tree, std::string_view key);
// The data area of the node nearest the root that holds the key, or nullptr.
void* TreeFind(TagTree& tree, std::string_view key);
// Looks up keys[0] to keys[count - 1] as that many TreeFind calls in turn would: data[i] receives
// TreeFind's answer for keys[i], and the current node ends as those calls leave it. The walks of
// several keys take their steps in turn, so that the memory reads of one overlap the others'.
void TreeFindEach(TagTree& tree, const std::string_view* keys, std::size_t count, void** data);
// Releases every node with its key and data area; the data size stays.
void TreeClear(TagTree& tree);
// The share of nodes with no child or two children, in whole percent truncated; 101 when empty.
std::int16_t TreeEfficiency(const TagTree& tree);
// How many nodes hold the key (its first 255 bytes). They all lie on the key's search path, since
// an equal key goes right and each of them was placed at the end of that path.
std::int32_t TreeCount(const TagTree& tree, std::string_view key);
// Calls visit(context, key, data) for every node in the order inserted: a walk through storage.
void TreeForEachInserted(TagTree& tree, TreeVisitor visit, void* context);
// Calls visit(context, key, data) for every node in key order, equal keys in the order inserted,
// with a stack of the nodes still to visit instead of recursion.
void TreeForEachInOrder(TagTree& tree, TreeVisitor visit, void* context);

// The same walks with any callable visit(key, data).
template <typename Visit>
void TreeForEachInserted(TagTree& tree, Visit visit) {
  TreeForEachInserted(
      tree, [](void* c, std::string_view k, void* d) { (*static_cast<Visit*>(c))(k, d); }, &visit);
}
template <typename Visit>
void TreeForEachInOrder(TagTree& tree, Visit visit) {
  TreeForEachInOrder(
      tree, [](void* c, std::string_view k, void* d) { (*static_cast<Visit*>(c))(k, d); }, &visit);
}

}  // namespace toolkit

#endif  // TOOLKIT_TAG_TREE_H_
