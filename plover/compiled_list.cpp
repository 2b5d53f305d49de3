#include "plover/compiled_list.h"

#include <algorithm>
#include <bitset>
#include <cstring>
#include <memory>
#include <new>

#include "platform/io_buffer.h"
#include "plover/raw_list.h"
#include "toolkit/byte_compare.h"
#include "toolkit/key_file.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_record.h"

namespace plover {

namespace {

constexpr std::size_t kMaxLines = toolkit::kSortMaxItems;
constexpr std::size_t kLineEndSize = 2;
constexpr std::uint64_t kMaxKeyFileSize = kMaxLines * (toolkit::TagRecord::kCapacity + kLineEndSize);
constexpr std::size_t kTagLengthAt = 0;
constexpr std::size_t kDescriptionLengthAt = sizeof(toolkit::TagRecord);
constexpr std::size_t kDescriptionCapacity = DescriptionText::kCapacity;
// The key file is read this many bytes at a time, the description file this many records.
constexpr std::size_t kKeyBytesPerRead = 1 << 16;
constexpr std::size_t kRecordsPerRead = 333;

platform::Status Damaged(const std::string& name, const std::string& reason) {
  return platform::Status::Failure(platform::StatusKind::kDamaged, "read", name, reason);
}

std::string LineText(std::size_t index) { return "line " + std::to_string(index + 1); }

std::string RecordText(std::int64_t number) {
  return "record " + std::to_string(number) + " (at byte " +
         std::to_string(number * static_cast<std::int64_t>(kDescriptionRecordSize)) + ")";
}

std::string_view TagOf(const char* record) {
  return std::string_view(record + kTagLengthAt + 1,
                          static_cast<unsigned char>(record[kTagLengthAt]));
}

// Reads up to `size` bytes, as many reads as it takes; fewer only at the end of the file.
platform::Status ReadFull(platform::File& file, char* buffer, std::size_t size,
                          std::size_t* have) {
  *have = 0;
  while (*have < size) {
    std::size_t transferred = 0;
    platform::Status status = file.Read(buffer + *have, size - *have, &transferred);
    if (!status.ok()) return status;
    if (transferred == 0) break;
    *have += transferred;
  }
  return platform::Status::Ok();
}

// Whether both lengths of a record are in range; decided without building a status, since
// nearly every record passes.
bool RecordLengthsFit(const char* record) {
  auto tag_length = static_cast<unsigned char>(record[kTagLengthAt]);
  auto description_length = static_cast<unsigned char>(record[kDescriptionLengthAt]);
  return tag_length != 0 && tag_length <= toolkit::TagRecord::kCapacity &&
         description_length != 0 && description_length <= kDescriptionCapacity;
}

// The damage report of a record whose lengths do not fit.
platform::Status CheckRecordLengths(const std::string& name, const char* record,
                                    std::int64_t number) {
  auto tag_length = static_cast<unsigned char>(record[kTagLengthAt]);
  auto description_length = static_cast<unsigned char>(record[kDescriptionLengthAt]);
  if (tag_length == 0 || tag_length > toolkit::TagRecord::kCapacity) {
    return Damaged(name, RecordText(number) + " has a tag length of " +
                             std::to_string(tag_length) + ", not 1 to 75");
  }
  if (description_length == 0 || description_length > kDescriptionCapacity) {
    return Damaged(name, RecordText(number) + " has a description length of " +
                             std::to_string(description_length) + ", not 1 to 120");
  }
  return platform::Status::Ok();
}

// Which records a load keeps: all of them, or those of the tags asked for. Most records of a
// lookup are passed over on their tag's length alone.
class RecordFilter {
 public:
  explicit RecordFilter(const std::vector<std::string>* tags) : all_(tags == nullptr) {
    if (all_) return;
    tags_.assign(tags->begin(), tags->end());
    std::sort(tags_.begin(), tags_.end());
    for (std::string_view tag : tags_) {
      if (tag.size() <= toolkit::TagRecord::kCapacity) lengths_.set(tag.size());
    }
  }
  bool Keeps(std::string_view tag) const {
    if (all_) return true;
    return lengths_.test(tag.size()) && std::binary_search(tags_.begin(), tags_.end(), tag);
  }

 private:
  bool all_;
  std::vector<std::string_view> tags_;
  std::bitset<toolkit::TagRecord::kCapacity + 1> lengths_;
};

platform::Status CloseBoth(platform::File& first, platform::File* second,
                           const platform::Status& status) {
  platform::Status closed = first.Close();
  platform::Status closed_second = second != nullptr ? second->Close() : platform::Status::Ok();
  if (!status.ok()) return status;
  return closed.ok() ? closed_second : closed;
}

}  // namespace

platform::Status CompiledList::Load(platform::File& key_file, platform::File* description_file,
                                    const std::vector<std::string>* only_tags) {
  Clear();
  platform::Status status = LoadKeyFile(key_file);
  if (status.ok() && description_file != nullptr) {
    status = LoadDescriptionFile(*description_file, only_tags);
  }
  status = CloseBoth(key_file, description_file, status);
  if (!status.ok()) Clear();
  return status;
}

platform::Status CompiledList::LoadKeyFile(platform::File& file) {
  const std::string& name = file.name();
  std::uint64_t size = 0;
  platform::Status status = file.Size(&size);
  if (!status.ok()) return status;
  if (size > kMaxKeyFileSize) {
    return Damaged(name, "the file is larger than a key file of 32767 tags");
  }
  toolkit::TreeInit(tree_, static_cast<std::int16_t>(sizeof(std::int32_t)));
  platform::IoBuffer buffer(kKeyBytesPerRead);
  std::size_t kept = 0;  // the bytes of an unfinished line, at the start of the buffer
  for (;;) {
    std::size_t have = 0;
    status = ReadFull(file, buffer.data() + kept, buffer.size() - kept, &have);
    if (!status.ok()) return status;
    std::size_t used = 0;
    status = InsertKeyLines(name, std::string_view(buffer.data(), kept + have), have == 0, &used);
    if (!status.ok() || have == 0) break;
    kept += have - used;
    std::memmove(buffer.data(), buffer.data() + used, kept);
  }
  return status.ok() ? CheckMedianFirst(name) : status;
}

platform::Status CompiledList::InsertKeyLines(const std::string& name, std::string_view bytes,
                                              bool at_end, std::size_t* used) {
  std::size_t at = 0;
  for (;;) {
    std::size_t feed = bytes.find('\n', at);
    std::size_t end = feed == std::string_view::npos ? bytes.size() : feed;
    if (end - at > toolkit::TagRecord::kCapacity + 1) {
      return Damaged(name, LineText(line_count_) + " is longer than 75 characters");
    }
    if (feed == std::string_view::npos && (!at_end || at == bytes.size())) break;
    std::string_view line = bytes.substr(at, end - at);
    if (line.find('\x1a') != std::string_view::npos) {
      return Damaged(name, LineText(line_count_) + " holds a byte 0x1A");
    }
    if (feed == std::string_view::npos || line.empty() || line.find('\r') != line.size() - 1) {
      return Damaged(name, LineText(line_count_) + " does not end with CR LF");
    }
    if (line_count_ == kMaxLines) return Damaged(name, "the file has more than 32767 lines");
    new (toolkit::TreeInsert(tree_, line.substr(0, line.size() - 1))) std::int32_t(-1);
    ++line_count_;
    at = feed + 1;
  }
  *used = at;
  return platform::Status::Ok();
}

// The lines are median-first exactly when placing each at its rank gives a sorted sequence: when
// each line, placed as ForEachBalanced places it, is not below the nearest line placed before it
// at a lower rank nor above the nearest one at a higher rank. The ranges still to place are kept
// with those two bounds; the tree holds its nodes in file order, so the check reads it once
// through, and the line reported is the first in file order that is out of place.
platform::Status CompiledList::CheckMedianFirst(const std::string& name) {
  // No tag sorts below the empty one, so an empty floor bounds nothing; a ceiling without bytes
  // (a null one, which no key in the tree is) stands for none.
  struct Range {
    std::int32_t low;
    std::int32_t high;
    std::string_view floor;
    std::string_view ceiling;
  };
  std::vector<Range> ranges;
  ranges.reserve(64);
  if (line_count_ > 0) ranges.push_back({0, static_cast<std::int32_t>(line_count_) - 1, {}, {}});
  std::size_t line = 0;
  bool in_order = true;
  toolkit::TreeForEachInserted(tree_, [&](std::string_view key, void*) {
    if (!in_order || ranges.empty()) return;
    const Range range = ranges.back();
    ranges.pop_back();
    if (toolkit::CompareTexts(key, range.floor) < 0 ||
        (range.ceiling.data() != nullptr && toolkit::CompareTexts(key, range.ceiling) > 0)) {
      in_order = false;
      return;
    }
    std::int32_t mid = toolkit::BalancedMiddle(range.low, range.high);
    // The upper part goes on the stack first, so the lower part comes out next.
    if (mid < range.high) ranges.push_back({mid + 1, range.high, key, range.ceiling});
    if (range.low < mid) ranges.push_back({range.low, mid - 1, range.floor, key});
    ++line;
  });
  if (in_order) return platform::Status::Ok();
  return Damaged(name, "the lines are not the sorted tags in median-first order (" +
                           LineText(line) + ")");
}

platform::Status CompiledList::LoadDescriptionFile(platform::File& file,
                                                   const std::vector<std::string>* only_tags) {
  const std::string& name = file.name();
  std::uint64_t size = 0;
  platform::Status status = file.Size(&size);
  if (!status.ok()) return status;
  const char* too_many = "the file has more records than the key file has lines";
  if (size / kDescriptionRecordSize > line_count_) return Damaged(name, too_many);
  const RecordFilter filter(only_tags);
  platform::IoBuffer buffer(kRecordsPerRead * kDescriptionRecordSize);
  std::int64_t number = 0;
  for (;;) {
    std::size_t have = 0;
    status = ReadFull(file, buffer.data(), buffer.size(), &have);
    if (!status.ok()) return status;
    for (std::size_t at = 0; at + kDescriptionRecordSize <= have;
         at += kDescriptionRecordSize, ++number) {
      if (number == static_cast<std::int64_t>(line_count_)) return Damaged(name, too_many);
      const char* record = buffer.data() + at;
      if (!RecordLengthsFit(record)) return CheckRecordLengths(name, record, number);
      if (!filter.Keeps(TagOf(record))) continue;
      status = KeepRecord(name, record, number);
      if (!status.ok()) return status;
    }
    if (have % kDescriptionRecordSize != 0) {
      return Damaged(name, "the file ends inside record " + std::to_string(number));
    }
    if (have < buffer.size()) return platform::Status::Ok();
  }
}

platform::Status CompiledList::KeepRecord(const std::string& name, const char* record,
                                          std::int64_t number) {
  std::string_view tag = TagOf(record);
  std::int32_t* chain_number = Find(tag);
  if (chain_number == nullptr) {
    return Damaged(name, RecordText(number) + " has a tag the key file lacks");
  }
  const auto kept = static_cast<std::int32_t>(next_record_.size());
  if (*chain_number < 0) {
    *chain_number = static_cast<std::int32_t>(chains_.size());
    chains_.push_back(Chain{kept, kept, 0});
  }
  Chain& chain = chains_[static_cast<std::size_t>(*chain_number)];
  if (chain.records > 0 && chain.records == toolkit::TreeCount(tree_, tag)) {  // a tag found has a line at least
    return Damaged(name, RecordText(number) + " is one more record of its tag than the key " +
                             "file has lines of it");
  }
  if (chain.records > 0) next_record_[static_cast<std::size_t>(chain.last)] = kept;
  chain.last = kept;
  ++chain.records;
  record_bytes_.append(record, kDescriptionRecordSize);
  next_record_.push_back(-1);
  return platform::Status::Ok();
}

void CompiledList::Clear() {
  line_count_ = 0;
  record_bytes_.clear();
  next_record_.clear();
  chains_.clear();
  toolkit::TreeClear(tree_);
}

std::string_view CompiledList::RecordDescription(std::int32_t record) const {
  const char* bytes =
      record_bytes_.data() + static_cast<std::size_t>(record) * kDescriptionRecordSize;
  return std::string_view(bytes + kDescriptionLengthAt + 1,
                          static_cast<unsigned char>(bytes[kDescriptionLengthAt]));
}

std::int32_t* CompiledList::Find(std::string_view tag) {
  return static_cast<std::int32_t*>(toolkit::TreeFind(tree_, tag));
}

platform::Status OpenCompiledList(platform::FileSystem& fs, std::string_view short_name,
                                  CompiledList* list, const std::vector<std::string>* only_tags) {
  list->Clear();
  std::string base(short_name);
  std::unique_ptr<platform::File> key_file;
  platform::Status status = fs.OpenRead(base + ".KEY", &key_file);
  if (!status.ok()) return status;
  std::unique_ptr<platform::File> description_file;
  status = fs.OpenRead(base + ".RDM", &description_file);
  if (!status.ok() && status.kind() != platform::StatusKind::kNotFound) {
    (void)key_file->Close();  // the open failure is what the caller needs to see
    return status;
  }
  return list->Load(*key_file, description_file.get(), only_tags);
}

}  // namespace plover
