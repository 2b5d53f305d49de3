// Loading the compile's tag search tree: the key file's lines in file order, then the number of
// every description record stored in the node of its tag.
//
// A node's data area holds one RecordNumber, written only for tags that have a description record.
// Among equal tags the node found is the first inserted, so it receives the numbers of all their
// records and keeps the last one read.
//
// Each stage can read its file, or take the same lines and tags from what the run holds: the
// sorted tags the key file was written from, and the tags of the description records in record
// order. Both give the same tree.
#ifndef PLOVER_TREE_LOAD_H_
#define PLOVER_TREE_LOAD_H_

#include <cstdint>
#include <string_view>

#include "platform/file_system.h"
#include "platform/status.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_tree.h"

using RecordNumber = std::int16_t;
inline constexpr std::int16_t kTreeDataSize = sizeof(RecordNumber);

// Inserts every line of the key file into the tree; *loaded counts the lines inserted.
platform::Status LoadTags(platform::FileSystem& fs, std::string_view key_file_name, TagTree& tree,
                          std::int32_t* loaded);

// Inserts the lines of the key file written from `sorted` (BalanceKeyFile) in file order.
void LoadTags(const TagList& sorted, TagTree& tree, std::int32_t* loaded);

// Reads the description file's records in order, looks each one's tag up and stores the record's
// number (from 0) in the node found; a tag not in the tree gets nothing. *loaded counts the
// records.
platform::Status LoadDescriptions(platform::FileSystem& fs, std::string_view description_file_name,
                                  TagTree& tree, std::int32_t* loaded);
// The same with the records' tags, in record order; the lookups go several at a time.
void LoadDescriptions(const TagList& described, TagTree& tree, std::int32_t* loaded);

#endif  // PLOVER_TREE_LOAD_H_
