// The compiled list as a reader sees it: the key file read in place as its tree (KeyFileTree) and
// the records of the description file linked to their tags' lines, both files mapped, not copied.
//
// Loading checks the files before anything of them is used, and fails with a status that names
// the file and what is wrong with it when one is damaged:
// - key file: at most 32,767 lines, each a tag of at most 75 bytes ended by CR LF, the sorted tags
//   in median-first order (KeyFileTree);
// - description file: whole 197-byte records, no more of them than the key file has lines; each
//   tag length 1 to 75 and description length 1 to 120; each record kept has a tag that is a line
//   of the key file, and no tag has more records than the key file has lines of it.
// The description file is checked record by record in one pass. A load for a few tags (a lookup)
// keeps only their records, each asked tag's in a chain of its own, of runs of records that follow
// one another (a tag compiled many times in a row is one run): the others are checked for
// their lengths and passed over. A load of every record (a list) places each record at a rank of
// its tag, the first free one, in record order: one small slot per line.
//
// CompiledList owns the mappings and what links the records to their tags; it copies no line and
// no record. Its views stay valid until the next Load or Clear.
#ifndef PLOVER_COMPILED_LIST_H_
#define PLOVER_COMPILED_LIST_H_

#include <bitset>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/file_system.h"
#include "platform/mapped_file.h"
#include "platform/status.h"
#include "plover/description_record.h"
#include "plover/key_file_tree.h"
#include "toolkit/tag_record.h"

namespace plover {

class CompiledList {
 public:
  // Takes the mapped key file and, when given, the mapped description file (a key file that
  // kestrel wrote has none) and checks them. With `only_tags`, only the records of those tags are
  // kept. On a failure the list is left empty.
  platform::Status Load(std::unique_ptr<platform::MappedFile> key_file,
                        std::unique_ptr<platform::MappedFile> description_file,
                        const std::vector<std::string>* only_tags = nullptr);

  // Leaves the list empty, as before the first Load.
  void Clear();

  std::size_t tag_count() const { return static_cast<std::size_t>(tree_.line_count()); }
  // The records kept.
  std::size_t record_count() const { return kept_records_; }

  // False when no line of the key file holds the tag; else calls visit(description) for each
  // record kept of the tag, in record order. After a load for some tags, only those are asked.
  template <typename Visit>
  bool ForEachDescription(std::string_view tag, Visit visit) const;

  // Calls visit(tag, description) for every line of the key file, in tag order, equal tags
  // included; among equal tags the first lines take the tag's records in record order, and a
  // line without one gets an empty description. Only after a load of every record.
  template <typename Visit>
  void ForEachEcho(Visit visit) const;

 private:
  static constexpr std::int16_t kNoRecord = -1;

  // A tag asked for: where its lines begin, how many there are, and its chain of records.
  struct AskedTag {
    std::string_view tag;
    KeyFileTree::Place place;
    std::int32_t lines;
    std::int32_t records;
    std::int32_t first;  // in matches_, -1 for none
    std::int32_t last;
  };
  // A run of records of one asked tag that follow one another in the file (most tags have one).
  struct Match {
    std::int32_t record;  // the first
    std::int32_t records;
    std::int32_t next;  // in matches_, -1 for none
  };
  // A record of a tag's chain: the run and the record's place in it.
  struct MatchCursor {
    std::int32_t match;
    std::int32_t offset;
  };
  // What a list keeps for one rank: the record placed there, and, at the first rank of a tag,
  // how many records of that tag are placed.
  struct Slot {
    std::int16_t record;
    std::int16_t placed;
  };

  platform::Status CheckDescriptions(const std::vector<std::string>* only_tags);
  // Adds record `number` to the end of the asked tag's chain: to its last run when it follows it.
  void Link(AskedTag& asked, std::int32_t number);
  // The record pass of a lookup: each record's lengths, and the records of the asked tags.
  platform::Status KeepAskedRecords();
  // The record pass of a list: each record's lengths, and each record placed.
  platform::Status PlaceEveryRecord();
  // Places record `number`, whose tag's first rank is at `place`, at the tag's first free rank.
  platform::Status PlaceAt(KeyFileTree::Place place, std::int32_t number);
  void AskFor(const std::vector<std::string>& tags);
  // The tag's entry in asked_, or asked_.size() when it was not asked for.
  std::size_t Asked(std::string_view tag) const;

  // How far ahead of the record it checks a pass asks for the memory of the records.
  static constexpr std::size_t kRecordsAhead = 32;

  StoredRecord Record(std::size_t number) const {
    return StoredRecord(records_.data() + number * kDescriptionRecordSize);
  }
  // Asks early for the bytes of both lengths of record `number`, if there is one: memory, not
  // work, is what a record pass waits for.
  void PrefetchRecord(std::size_t number) const {
    if (number >= records_.size() / kDescriptionRecordSize) return;
    const char* bytes = records_.data() + number * kDescriptionRecordSize;
    __builtin_prefetch(bytes);
    __builtin_prefetch(bytes + sizeof(toolkit::TagRecord));
  }

  void PrefetchDescription(std::int32_t record) const {
    const char* bytes = records_.data() + static_cast<std::size_t>(record) * kDescriptionRecordSize;
    for (std::size_t at = sizeof(toolkit::TagRecord); at < kDescriptionRecordSize; at += 64) {
      __builtin_prefetch(bytes + at);
    }
    __builtin_prefetch(bytes + kDescriptionRecordSize - 1);
  }
  // The record after the cursor's in its tag's chain; `match` is -1 past the last.
  MatchCursor NextRecord(MatchCursor at) const {
    const Match& match = matches_[static_cast<std::size_t>(at.match)];
    if (at.offset + 1 < match.records) return {at.match, at.offset + 1};
    return {match.next, 0};
  }
  std::int32_t RecordAt(MatchCursor at) const {
    return matches_[static_cast<std::size_t>(at.match)].record + at.offset;
  }

  std::string_view RecordDescription(std::int32_t record) const {
    return StoredRecord(records_.data() + static_cast<std::size_t>(record) * kDescriptionRecordSize)
        .description();
  }

  std::unique_ptr<platform::MappedFile> key_file_;
  std::unique_ptr<platform::MappedFile> description_file_;
  KeyFileTree tree_;
  std::string_view records_;  // the description file's whole records
  std::size_t kept_records_ = 0;
  std::vector<std::string> asked_texts_;
  std::vector<AskedTag> asked_;  // sorted by tag, each tag once
  std::bitset<toolkit::TagRecord::kCapacity + 1> asked_lengths_;
  std::vector<Match> matches_;  // the asked tags' chains of runs
  std::vector<Slot> slots_;  // by rank, for a list
};

// Maps NAME.KEY and, when it is there, NAME.RDM, and loads them (Load). A missing description
// file is no failure; a missing key file is. On a failure the list is left empty.
platform::Status OpenCompiledList(platform::FileSystem& fs, std::string_view short_name,
                                  CompiledList* list,
                                  const std::vector<std::string>* only_tags = nullptr);

template <typename Visit>
bool CompiledList::ForEachDescription(std::string_view tag, Visit visit) const {
  if (const std::size_t index = Asked(tag); index < asked_.size()) {
    const AskedTag& asked = asked_[index];
    if (!asked.place.found) return false;
    // The records are far apart in the file: the description some matches ahead is asked for
    // while this one is written.
    MatchCursor ahead{asked.first, 0};
    for (std::size_t i = 0; i < kRecordsAhead && ahead.match >= 0; ++i) ahead = NextRecord(ahead);
    for (MatchCursor at{asked.first, 0}; at.match >= 0; at = NextRecord(at)) {
      if (ahead.match >= 0) {
        PrefetchDescription(RecordAt(ahead));
        ahead = NextRecord(ahead);
      }
      visit(RecordDescription(RecordAt(at)));
    }
    return true;
  }
  const KeyFileTree::Place place = tree_.Find(tag);
  if (!place.found) return false;
  if (slots_.empty()) return true;
  const auto first = static_cast<std::size_t>(place.rank);
  for (std::size_t i = 0; i < static_cast<std::size_t>(slots_[first].placed); ++i) {
    visit(RecordDescription(slots_[first + i].record));
  }
  return true;
}

template <typename Visit>
void CompiledList::ForEachEcho(Visit visit) const {
  tree_.ForEachInOrder([&](std::string_view tag, std::int32_t rank) {
    if (slots_.empty()) {
      visit(tag, std::string_view());
      return;
    }
    // The records stand in the order of the raw list, not of the tags: the description of a
    // rank ahead is asked for while this one is written.
    const auto ahead = static_cast<std::size_t>(rank) + kRecordsAhead;
    if (ahead < slots_.size() && slots_[ahead].record != kNoRecord) {
      PrefetchDescription(slots_[ahead].record);
    }
    std::int16_t record = slots_[static_cast<std::size_t>(rank)].record;
    visit(tag, record == kNoRecord ? std::string_view() : RecordDescription(record));
  });
}

}  // namespace plover

#endif  // PLOVER_COMPILED_LIST_H_
