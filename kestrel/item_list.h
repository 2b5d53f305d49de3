// The item list: a doubly linked list of items with one cursor.
//
// The list owns its nodes and their items. It is set up once with ListInit and grows only at its
// end; ListAppend makes the new node current, ListFirst and ListNext move the cursor. Each list has
// its own cursor, so two lists can be walked one inside the other, but not one list twice at once;
// ListForEach reads a list without its cursor.
// ListRelease (also run on destruction) gives the nodes back in a loop, however long the list is.
#ifndef KESTREL_ITEM_LIST_H_
#define KESTREL_ITEM_LIST_H_

#include <cstdint>
#include <memory>
#include <utility>

namespace kestrel {

template <typename Item>
class ItemList {
 public:
  ItemList() = default;
  ~ItemList() { ListRelease(*this); }
  ItemList(const ItemList&) = delete;
  ItemList& operator=(const ItemList&) = delete;

  // Bytes in each item: sizeof(Item) once set up, 0 before ListInit and after ListRelease.
  std::int16_t item_size() const { return item_size_; }
  // Number of items; counted wide, so long lists do not wrap.
  std::int32_t count() const { return count_; }

  // Sets up a list that has no nodes.
  friend void ListInit(ItemList& list) {
    list.item_size_ = static_cast<std::int16_t>(sizeof(Item));
  }

  // Adds a node at the end, makes it current and returns its item, value-initialised, for the
  // caller to fill.
  friend Item* ListAppend(ItemList& list) {
    auto node = std::make_unique<Node>();
    Node* added = node.get();
    added->previous = list.last_;
    (list.last_ != nullptr ? list.last_->next : list.first_) = std::move(node);
    list.last_ = list.current_ = added;
    ++list.count_;
    return &added->item;
  }

  // Makes the first node current and returns its item; none for a list without nodes.
  friend Item* ListFirst(ItemList& list) {
    list.current_ = list.first_.get();
    return list.CurrentItem();
  }

  // Moves to the node after the current one and returns its item; none when there is no current
  // node or it was the last (the cursor then stays off the list until ListFirst).
  friend Item* ListNext(ItemList& list) {
    if (list.current_ == nullptr) return nullptr;
    list.current_ = list.current_->next.get();
    return list.CurrentItem();
  }

  friend bool ListIsEmpty(const ItemList& list) { return list.first_ == nullptr; }

  // Calls `visit` with each item, first to last, without moving the cursor: the walk of a list
  // that is only read.
  template <typename Visit>
  friend void ListForEach(const ItemList& list, Visit visit) {
    for (const Node* node = list.first_.get(); node != nullptr; node = node->next.get()) {
      visit(node->item);
    }
  }

  // Gives every node back, first to last, and leaves the list without nodes and not set up.
  friend void ListRelease(ItemList& list) {
    while (list.first_ != nullptr) list.first_ = std::move(list.first_->next);
    list.last_ = list.current_ = nullptr;
    list.count_ = 0;
    list.item_size_ = 0;
  }

 private:
  struct Node {
    Node* previous = nullptr;
    std::unique_ptr<Node> next;
    Item item{};
  };

  Item* CurrentItem() const { return current_ != nullptr ? &current_->item : nullptr; }

  std::int16_t item_size_ = 0;
  std::int32_t count_ = 0;
  std::unique_ptr<Node> first_;
  Node* last_ = nullptr;
  Node* current_ = nullptr;
};

}  // namespace kestrel

#endif  // KESTREL_ITEM_LIST_H_
