// TagList: tags held in memory in the order they were added, packed end to end.
//
// A run keeps the tags it has just written to a file here, so that a later stage can take them
// from memory instead of reading the file back. It owns one text buffer and one table of ends;
// tags keep their bytes exactly (any byte, up to 255 of them), and a view stays valid until the
// next Add or Clear.
#ifndef TOOLKIT_TAG_LIST_H_
#define TOOLKIT_TAG_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace toolkit {

class TagList {
 public:
  void Add(std::string_view tag) {
    text_.append(tag);
    ends_.push_back(static_cast<std::uint32_t>(text_.size()));
  }
  // Makes room for `count` tags of `bytes` bytes in all.
  void Reserve(std::size_t count, std::size_t bytes) {
    ends_.reserve(count);
    text_.reserve(bytes);
  }
  void Clear() {
    text_.clear();
    ends_.clear();
  }

  std::size_t size() const { return ends_.size(); }
  bool empty() const { return ends_.empty(); }
  std::string_view operator[](std::size_t i) const {
    std::uint32_t begin = i == 0 ? 0 : ends_[i - 1];
    return std::string_view(text_.data() + begin, ends_[i] - begin);
  }

 private:
  std::string text_;
  std::vector<std::uint32_t> ends_;  // one past the last byte of each tag in text_
};

}  // namespace toolkit

#endif  // TOOLKIT_TAG_LIST_H_
