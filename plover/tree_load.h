// Loading the descriptions into the compile's tag search tree: the number of every description
// record stored in the node of its tag, once the key-file run has loaded the key file's lines.
//
// A node's data area holds one RecordNumber, written only for tags that have a description record.
// Among equal tags the node found is the first inserted, so it receives the numbers of all their
// records and keeps the last one read.
//
// The tags of the description records come from what the run kept while it wrote the description
// file, which is therefore not read back.
#ifndef PLOVER_TREE_LOAD_H_
#define PLOVER_TREE_LOAD_H_

#include <cstdint>

#include "toolkit/tag_list.h"
#include "toolkit/tag_tree.h"

namespace plover {

using RecordNumber = std::int16_t;
inline constexpr std::int16_t kTreeDataSize = sizeof(RecordNumber);

// Looks the tag of each description record up, in record order, and stores the record's number
// (from 0) in the node found; a tag not in the tree gets nothing. *loaded counts the records. The
// lookups go several at a time.
void LoadDescriptions(const toolkit::TagList& described, toolkit::TagTree& tree,
                      std::int32_t* loaded);

}  // namespace plover

#endif  // PLOVER_TREE_LOAD_H_
