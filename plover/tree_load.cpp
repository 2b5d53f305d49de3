/*
 * Stores the number of each description record in the tree node of its tag, batch by batch: keys
 * are gathered, looked up together, then written through the pointers returned.
 */
#include "plover/tree_load.h"

#include <algorithm>
#include <cstring>

namespace plover {

namespace {

constexpr std::size_t kLookupBatch = 256;

void StoreRecordNumber(void* data, std::int64_t number) {
  // Copied bytewise, so the node's data area needs no particular alignment; null means the tag has
  // no node.
  RecordNumber stored = static_cast<RecordNumber>(number);
  if (data != nullptr) std::memcpy(data, &stored, sizeof stored);
}

}  // namespace

void LoadDescriptions(const toolkit::TagList& described, toolkit::TagTree& tree,
                      std::int32_t* loaded) {
  *loaded = 0;
  std::string_view keys[kLookupBatch];
  void* data[kLookupBatch];
  for (std::size_t first = 0; first < described.size(); first += kLookupBatch) {
    // The last batch may be partial: 700 tags give 256, 256 and 188.
    std::size_t count = std::min(kLookupBatch, described.size() - first);
    for (std::size_t i = 0; i < count; ++i) keys[i] = described[first + i];
    toolkit::TreeFindEach(tree, keys, count, data);
    // In record order, so that among equal tags the last record's number stays.
    for (std::size_t i = 0; i < count; ++i) {
      StoreRecordNumber(data[i], static_cast<std::int64_t>(first + i));
    }
    *loaded += static_cast<std::int32_t>(count);
  }
}

}  // namespace plover
