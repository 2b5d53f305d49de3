// The compiled list as a reader sees it: the key file loaded line by line, in file order, into
// the tag search tree, and the records of the description file attached to their tags.
//
// Loading checks the files before anything of them is used, and fails with a status that names
// the file and what is wrong with it when one is damaged:
// - key file: at most 32,767 lines; each a tag of at most 75 bytes ended by CR LF, with no other
//   CR, no LF and no 0x1A in it; the lines are the sorted tags in median-first order;
// - description file: whole 197-byte records, no more of them than the key file has lines; each
//   tag length 1 to 75 and description length 1 to 120; each record kept has a tag that is a line
//   of the key file, and no tag has more records than the key file has lines of it.
// A load for a few tags (a lookup) keeps only their records: the others are checked for their
// lengths and passed over. Both files are read a buffer at a time, their sizes checked first, and
// nothing is read past a file's bytes or a field's capacity.
//
// CompiledList owns the bytes of the kept records, the tree (with its copies of the key lines) and
// the tables that link the records of one tag. A node's data area holds the number of its tag's
// Chain, or -1 while the tag has no record kept; among equal tags the node found is the first
// inserted, and it carries the records of all of them, in record order.
#ifndef PLOVER_COMPILED_LIST_H_
#define PLOVER_COMPILED_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/status.h"
#include "toolkit/tag_tree.h"

namespace plover {

class CompiledList {
 public:
  // Loads the key file and, when given, the description file (a key file that kestrel wrote has
  // none). With `only_tags`, only the records of those tags are kept. On a failure the list is
  // left empty.
  platform::Status Load(platform::File& key_file, platform::File* description_file,
                        const std::vector<std::string>* only_tags = nullptr);

  // Leaves the list empty, as before the first Load.
  void Clear();

  std::size_t tag_count() const { return line_count_; }
  // The records kept.
  std::size_t record_count() const { return next_record_.size(); }
  toolkit::TagTree& tree() { return tree_; }

  // False when no line of the key file holds the tag; else calls visit(description) for each
  // record of the tag, in record order.
  template <typename Visit>
  bool ForEachDescription(std::string_view tag, Visit visit);

  // Calls visit(tag, description) for every line of the key file, in tag order, equal tags
  // included; among equal tags the first lines take the tag's records in record order, and a
  // line without one gets an empty description.
  template <typename Visit>
  void ForEachEcho(Visit visit);

 private:
  // The records kept of one tag: the numbers of the first and the last, and how many.
  struct Chain {
    std::int32_t first;
    std::int32_t last;
    std::int32_t records;
  };

  // Reads the key file a buffer at a time and inserts each line into the tree as it is read.
  platform::Status LoadKeyFile(platform::File& file);
  // Inserts the whole lines at the start of `bytes`; *used is the bytes they took. At the end of
  // the file every byte must belong to a whole line.
  platform::Status InsertKeyLines(const std::string& name, std::string_view bytes, bool at_end,
                                  std::size_t* used);
  // Checks that the lines in the tree are the sorted tags in median-first order.
  platform::Status CheckMedianFirst(const std::string& name);
  platform::Status LoadDescriptionFile(platform::File& file,
                                       const std::vector<std::string>* only_tags);
  // Keeps the record that is number `number` of the file, linked to its tag's entry.
  platform::Status KeepRecord(const std::string& name, const char* record, std::int64_t number);

  std::string_view RecordDescription(std::int32_t record) const;
  // The chain number in the data area of the tag's first node; null when no line holds the tag.
  std::int32_t* Find(std::string_view tag);
  // The first record kept of the tag whose chain number is at `chain`, -1 for none.
  std::int32_t FirstRecord(const std::int32_t* chain) const {
    return *chain >= 0 ? chains_[static_cast<std::size_t>(*chain)].first : -1;
  }

  std::size_t line_count_ = 0;
  std::string record_bytes_;               // the kept records, 197 bytes each
  std::vector<std::int32_t> next_record_;  // the next kept record of the same tag, -1 for none
  std::vector<Chain> chains_;
  toolkit::TagTree tree_;
};

// Opens NAME.KEY and, when it is there, NAME.RDM, and loads them (Load). A missing description
// file is no failure; a missing key file is. On a failure the list is left empty.
platform::Status OpenCompiledList(platform::FileSystem& fs, std::string_view short_name,
                                  CompiledList* list,
                                  const std::vector<std::string>* only_tags = nullptr);

template <typename Visit>
bool CompiledList::ForEachDescription(std::string_view tag, Visit visit) {
  const std::int32_t* chain = Find(tag);
  if (chain == nullptr) return false;
  for (std::int32_t r = FirstRecord(chain); r >= 0; r = next_record_[static_cast<std::size_t>(r)]) {
    visit(RecordDescription(r));
  }
  return true;
}

template <typename Visit>
void CompiledList::ForEachEcho(Visit visit) {
  // Equal tags are neighbours in key order, the first inserted first: its node has the chain.
  std::string_view tag;
  std::int32_t record = -1;
  bool first = true;
  toolkit::TreeForEachInOrder(tree_, [&](std::string_view key, void* data) {
    if (first || key != tag) record = FirstRecord(static_cast<const std::int32_t*>(data));
    first = false;
    tag = key;
    visit(key, record >= 0 ? RecordDescription(record) : std::string_view());
    if (record >= 0) record = next_record_[static_cast<std::size_t>(record)];
  });
}

}  // namespace plover

#endif  // PLOVER_COMPILED_LIST_H_
