/*
 * Loads a mapped key file and its optional description file, checks both, and links the records to
 * the tags they describe. OpenCompiledList maps the files and hands them to Load, which reads the
 * key file as a tree first, because the tags of the records are looked up there. CheckDescriptions
 * then takes one of two passes: KeepAskedRecords fills asked_ and matches_ for a few tags,
 * PlaceEveryRecord fills slots_ for all. Both passes walk records_, stop at the first damaged
 * record they meet and return a status, on which Load empties the list again.
 */
#include "plover/compiled_list.h"

#include <algorithm>
#include <array>
#include <utility>

#include "toolkit/byte_compare.h"

namespace plover {

namespace {

// The largest description file that is not refused by its size alone: a record for each line
// of the largest key file, and part of one more.
constexpr std::uint64_t kMaxDescriptionFileSize =
    std::uint64_t{KeyFileTree::kMaxLines + 1} * kDescriptionRecordSize - 1;

// Gives the place in bytes as well as the number: record 5001 is at byte 5001 * 197 = 985197.
std::string RecordText(std::int32_t number) {
  return "record " + std::to_string(number) + " (at byte " +
         std::to_string(static_cast<std::int64_t>(number) *
                        static_cast<std::int64_t>(kDescriptionRecordSize)) +
         ")";
}

// The damage report of a record whose lengths do not fit.
platform::Status LengthsFailure(const std::string& name, const StoredRecord& record,
                                std::int32_t number) {
  // The tag length is judged first, so a record with both lengths wrong is reported for its tag.
  // Call this only when LengthsFit() is false, since the last return takes the description length
  // to be the wrong one.
  if (record.tag_length() == 0 || record.tag_length() > toolkit::TagRecord::kCapacity) {
    return DamagedFile(name, RecordText(number) + " has a tag length of " +
                             std::to_string(record.tag_length()) + ", not 1 to 75");
  }
  return DamagedFile(name, RecordText(number) + " has a description length of " +
                           std::to_string(record.description_length()) + ", not 1 to 120");
}

// Shared by both passes, so that a lookup and a list report the same damage in the same words.
platform::Status OneMoreRecord(const std::string& name, std::int32_t number) {
  return DamagedFile(name, RecordText(number) + " is one more record of its tag than the key " +
                           "file has lines of it");
}

platform::Status TagNotInKeyFile(const std::string& name, std::int32_t number) {
  return DamagedFile(name, RecordText(number) + " has a tag the key file lacks");
}

}  // namespace

platform::Status CompiledList::Load(std::unique_ptr<platform::MappedFile> key_file,
                                    std::unique_ptr<platform::MappedFile> description_file,
                                    const std::vector<std::string>* only_tags) {
  Clear();
  key_file_ = std::move(key_file);
  description_file_ = std::move(description_file);
  platform::Status status;
  // The size is compared before bytes() is called, so a file that is too large is refused without
  // a look at its lines.
  if (key_file_->size() > KeyFileTree::kMaxFileSize) {
    status = DamagedFile(key_file_->name(), "the file is larger than a key file of 32767 tags");
  } else {
    status = tree_.Load(key_file_->name(), key_file_->bytes());
  }
  if (status.ok() && description_file_ != nullptr) status = CheckDescriptions(only_tags);
  if (!status.ok()) Clear();
  return status;
}

platform::Status CompiledList::CheckDescriptions(const std::vector<std::string>* only_tags) {
  const std::string& name = description_file_->name();
  const auto lines = static_cast<std::uint64_t>(tree_.line_count());
  // The division drops a partial record: with 7 lines, 7 records and 100 bytes more pass here and
  // are reported below as ending inside record 7. The size also comes before bytes() here.
  if (description_file_->size() / kDescriptionRecordSize > lines) {
    return DamagedFile(name, "the file has more records than the key file has lines");
  }
  const std::string_view bytes = description_file_->bytes();
  const std::size_t count = bytes.size() / kDescriptionRecordSize;
  // Only whole records are in the view, so Record(i) stays inside the mapping for each i below
  // count.
  records_ = bytes.substr(0, count * kDescriptionRecordSize);
  platform::Status status;
  if (only_tags != nullptr) {
    AskFor(*only_tags);
    status = KeepAskedRecords();
  } else {
    slots_.assign(static_cast<std::size_t>(lines), Slot{kNoRecord, 0});
    status = PlaceEveryRecord();
  }
  // The cut-off record is reported last, so damage in a whole record before it is named instead.
  if (status.ok() && bytes.size() % kDescriptionRecordSize != 0) {
    return DamagedFile(name, "the file ends inside record " + std::to_string(count));
  }
  return status;
}

platform::Status CompiledList::KeepAskedRecords() {
  const std::string& name = description_file_->name();
  const std::size_t count = records_.size() / kDescriptionRecordSize;
  std::string_view previous;  // records of one tag often follow one another
  // Goes with `previous`: the entry of that tag in asked_, or asked_.size() when it was not asked
  // for. Tags in records have at least one byte, so the first one compared differs from the empty
  // `previous` and is looked up.
  std::size_t index = asked_.size();
  for (std::size_t i = 0; i < count; ++i) {
    PrefetchRecord(i + kRecordsAhead);
    const StoredRecord record = Record(i);
    const auto number = static_cast<std::int32_t>(i);
    if (!record.LengthsFit()) return LengthsFailure(name, record, number);
    // LengthsFit() has to come first: it keeps the length within the bitset, whose test() throws
    // beyond 75. With DUP and Z asked for, only tags of 3 or 1 bytes go on to the comparison.
    if (!asked_lengths_.test(record.tag_length())) continue;   // most records end here
    if (toolkit::CompareTexts(record.tag(), previous) != 0) {  // inline, for short texts
      previous = record.tag();
      index = Asked(previous);
    }
    if (index == asked_.size()) continue;
    AskedTag& asked = asked_[index];
    if (!asked.place.found) return TagNotInKeyFile(name, number);
    // A tag with 3 lines takes 3 records; the fourth finds both counts at 3 and is refused.
    if (asked.records == asked.lines) return OneMoreRecord(name, number);
    Link(asked, number);
  }
  return platform::Status::Ok();
}

// A batch at a time: the records up to the first whose lengths do not fit, or the batch's end,
// are searched for together and placed in record order; then that record is reported.
platform::Status CompiledList::PlaceEveryRecord() {
  const std::size_t count = records_.size() / kDescriptionRecordSize;
  std::string_view previous;
  KeyFileTree::Place place{};
  for (std::size_t first = 0; first < count; first += KeyFileTree::kFindBatch) {
    const std::size_t end = std::min(count, first + KeyFileTree::kFindBatch);
    std::size_t fit = first;
    for (; fit < end && Record(fit).LengthsFit(); ++fit) PrefetchRecord(fit + kRecordsAhead);
    // Records of one tag often follow one another: the search of the first answers for them.
    std::array<std::string_view, KeyFileTree::kFindBatch> searched;
    std::array<KeyFileTree::Place, KeyFileTree::kFindBatch> found;
    std::size_t searches = 0;
    for (std::size_t i = first; i < fit; ++i) {
      const std::string_view tag = Record(i).tag();
      // Compares with the tag of the record before, which for the first records may belong to the
      // last batch. After a batch that ended in A, the tags A A B B need one search, for B.
      if (tag != (searches > 0 ? searched[searches - 1] : previous)) searched[searches++] = tag;
    }
    tree_.FindEach(searched.data(), searches, found.data());
    std::size_t next = 0;
    for (std::size_t i = first; i < fit; ++i) {
      const std::string_view tag = Record(i).tag();
      // The tag changes here at the same records as in the loop above, so found[next] is the
      // answer for this tag. Both loops must keep the same test, or records get the place of
      // another tag.
      if (tag != previous) place = found[next++];
      previous = tag;
      platform::Status status = PlaceAt(place, static_cast<std::int32_t>(i));
      if (!status.ok()) return status;
    }
    // Reported only after the records before it are placed, so that a failure of one of those,
    // which has a lower number, comes first.
    if (fit < end) {
      return LengthsFailure(description_file_->name(), Record(fit), static_cast<std::int32_t>(fit));
    }
  }
  return platform::Status::Ok();
}

void CompiledList::AskFor(const std::vector<std::string>& tags) {
  // The views in asked_ point into these strings, so they are copied, sorted and stripped of
  // duplicates before the first view is taken, and stay unchanged until Clear. The sorted order is
  // what the binary search in Asked relies on.
  asked_texts_ = tags;
  std::sort(asked_texts_.begin(), asked_texts_.end());
  asked_texts_.erase(std::unique(asked_texts_.begin(), asked_texts_.end()), asked_texts_.end());
  for (const std::string& tag : asked_texts_) {
    const KeyFileTree::Place place = tree_.Find(tag);
    const std::int32_t lines = place.found ? tree_.EqualLines(place.rank) : 0;
    asked_.push_back(AskedTag{tag, place, lines, 0, -1, -1});
    // A longer tag has no bit in the set; Asked returns asked_.size() for it without a search.
    if (tag.size() <= toolkit::TagRecord::kCapacity) asked_lengths_.set(tag.size());
  }
}

std::size_t CompiledList::Asked(std::string_view tag) const {
  if (tag.size() > toolkit::TagRecord::kCapacity || !asked_lengths_.test(tag.size())) {
    return asked_.size();
  }
  auto found = std::lower_bound(asked_.begin(), asked_.end(), tag,
                                [](const AskedTag& a, std::string_view t) { return a.tag < t; });
  if (found == asked_.end() || found->tag != tag) return asked_.size();
  return static_cast<std::size_t>(found - asked_.begin());
}

void CompiledList::Link(AskedTag& asked, std::int32_t number) {
  ++asked.records;
  ++kept_records_;
  if (asked.last >= 0) {
    Match& last = matches_[static_cast<std::size_t>(asked.last)];
    // Records 4, 5 and 9 of a tag make two runs: 5 is 4 + 1 and extends the first, 9 is not 4 + 2
    // and starts another.
    if (last.record + last.records == number) {
      ++last.records;
      return;
    }
  }
  const auto match = static_cast<std::int32_t>(matches_.size());
  matches_.push_back(Match{number, 1, -1});
  // Indexed anew after push_back, which may move the runs; for the same reason the links are
  // indexes and not pointers.
  if (asked.last >= 0) matches_[static_cast<std::size_t>(asked.last)].next = match;
  if (asked.first < 0) asked.first = match;
  asked.last = match;
}

platform::Status CompiledList::PlaceAt(KeyFileTree::Place place, std::int32_t number) {
  const std::string& name = description_file_->name();
  if (!place.found) return TagNotInKeyFile(name, number);
  Slot& first = slots_[static_cast<std::size_t>(place.rank)];
  const std::int32_t rank = place.rank + first.placed;
  // Equal tags have adjacent ranks, so the next rank is free for this tag only while its line
  // equals the one before. The first record needs no such test, as its rank was found by the tag.
  // The end is tested first, so no line past the last is compared.
  if (first.placed > 0 && (rank == tree_.line_count() || !tree_.SameAsBefore(rank))) {
    return OneMoreRecord(name, number);
  }
  // Fits 16 bits: there are no more records than lines, and at most 32,767 lines.
  slots_[static_cast<std::size_t>(rank)].record = static_cast<std::int16_t>(number);
  ++first.placed;
  ++kept_records_;
  return platform::Status::Ok();
}

void CompiledList::Clear() {
  key_file_.reset();
  description_file_.reset();
  tree_.Clear();
  records_ = {};
  kept_records_ = 0;
  asked_texts_.clear();
  asked_.clear();
  asked_lengths_.reset();
  matches_.clear();
  slots_.clear();
}

platform::Status OpenCompiledList(platform::FileSystem& fs, std::string_view short_name,
                                  CompiledList* list, const std::vector<std::string>* only_tags) {
  // Cleared here too, because a failed open returns before Load is reached.
  list->Clear();
  const std::string base(short_name);
  std::unique_ptr<platform::MappedFile> key_file;
  platform::Status status = fs.OpenMapped(base + ".KEY", KeyFileTree::kMaxFileSize, &key_file);
  if (!status.ok()) return status;
  std::unique_ptr<platform::MappedFile> description_file;
  status = fs.OpenMapped(base + ".RDM", kMaxDescriptionFileSize, &description_file);
  // Only a file that is not there counts as missing and goes to Load as null; one that is there
  // but cannot be opened is a failure.
  if (!status.ok() && status.kind() != platform::StatusKind::kNotFound) return status;
  return list->Load(std::move(key_file), std::move(description_file), only_tags);
}

}  // namespace plover
