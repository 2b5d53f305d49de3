#include "plover/tree_load.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "platform/record_file.h"
#include "platform/text_file.h"
#include "plover/raw_list.h"
#include "toolkit/key_file.h"
#include "toolkit/tag_record.h"

namespace {

constexpr std::size_t kLookupBatch = 256;

void StoreRecordNumber(void* data, std::int64_t number) {
  RecordNumber stored = static_cast<RecordNumber>(number);
  if (data != nullptr) std::memcpy(data, &stored, sizeof stored);
}

platform::Status StoreRecordNumbers(platform::RecordFile& file, std::string_view name,
                                    TagTree& tree, std::int32_t* loaded) {
  std::int64_t count = 0;
  platform::Status status = file.SizeInRecords(&count);
  unsigned char record[kDescriptionRecordSize];
  for (std::int64_t number = 0; status.ok() && number < count; ++number) {
    std::size_t transferred = 0;
    status = file.Read(record, 1, &transferred);
    if (status.ok() && transferred != 1) {
      return platform::Status::Error("read", name, "the file ended early");
    }
    if (!status.ok()) break;
    ++*loaded;
    StoreRecordNumber(TreeFind(tree, TagRecord::FromBytes(record).view()), number);
  }
  return status;
}

}  // namespace

platform::Status LoadTags(platform::FileSystem& fs, std::string_view key_file_name, TagTree& tree,
                          std::int32_t* loaded) {
  *loaded = 0;
  std::unique_ptr<platform::TextReader> reader;
  platform::Status status = platform::TextReader::Open(fs, key_file_name, &reader);
  if (!status.ok()) return status;
  std::string_view line;
  while (reader->ReadLine(&line)) {
    TreeInsert(tree, line);
    ++*loaded;
  }
  return reader->Close();
}

void LoadTags(const TagList& sorted, TagTree& tree, std::int32_t* loaded) {
  *loaded = 0;
  ForEachKeyFileLine(sorted, [&](std::string_view line) {
    TreeInsert(tree, line);
    ++*loaded;
  });
}

platform::Status LoadDescriptions(platform::FileSystem& fs, std::string_view description_file_name,
                                  TagTree& tree, std::int32_t* loaded) {
  *loaded = 0;
  std::unique_ptr<platform::RecordFile> file;
  platform::Status status =
      platform::RecordFile::OpenRead(fs, description_file_name, kDescriptionRecordSize, &file);
  if (!status.ok()) return status;
  status = StoreRecordNumbers(*file, description_file_name, tree, loaded);
  platform::Status closed = file->Close();
  return status.ok() ? closed : status;
}

void LoadDescriptions(const TagList& described, TagTree& tree, std::int32_t* loaded) {
  *loaded = 0;
  std::string_view keys[kLookupBatch];
  void* data[kLookupBatch];
  for (std::size_t first = 0; first < described.size(); first += kLookupBatch) {
    std::size_t count = std::min(kLookupBatch, described.size() - first);
    for (std::size_t i = 0; i < count; ++i) keys[i] = described[first + i];
    TreeFindEach(tree, keys, count, data);
    // In record order, so that among equal tags the last record's number stays.
    for (std::size_t i = 0; i < count; ++i) {
      StoreRecordNumber(data[i], static_cast<std::int64_t>(first + i));
    }
    *loaded += static_cast<std::int32_t>(count);
  }
}
