#include "toolkit/key_file.h"

#include <memory>
#include <utility>

#include "platform/record_file.h"

namespace {

// Reads every record of the open work file into *records, in a few large transfers.
platform::Status ReadAllRecords(platform::RecordFile& work, std::vector<TagRecord>* records) {
  std::int64_t count = 0;
  platform::Status status = work.SizeInRecords(&count);
  if (!status.ok()) return status;
  if (count > kSortMaxItems) {
    return platform::Status::Error("read", kBalanceWorkFileName, "more than 32767 tags");
  }
  records->resize(static_cast<std::size_t>(count));
  std::size_t done = 0;
  while (done < records->size()) {
    std::size_t transferred = 0;
    status = work.Read(records->data() + done, records->size() - done, &transferred);
    if (!status.ok()) return status;
    if (transferred == 0) {
      return platform::Status::Error("read", kBalanceWorkFileName, "unexpected end of file");
    }
    done += transferred;
  }
  // A length byte above 75 in a damaged record is clamped, so no tag reads past its record.
  for (TagRecord& record : *records) record = TagRecord::FromBytes(&record);
  return platform::Status::Ok();
}

// Reads BALANCE.WRK and writes its tags median-first to the key file. The work file is closed
// before this returns.
platform::Status WriteKeyFileFromWorkFile(platform::FileSystem& fs, platform::TextWriter& key_file) {
  std::unique_ptr<platform::RecordFile> work;
  platform::Status status =
      platform::RecordFile::OpenRead(fs, kBalanceWorkFileName, kTagRecordSize, &work);
  if (!status.ok()) return status;
  std::vector<TagRecord> records;
  status = ReadAllRecords(*work, &records);
  if (status.ok() && !records.empty()) {
    status = WriteBalanced(records, 0, static_cast<std::int32_t>(records.size()) - 1, key_file);
  }
  platform::Status closed = work->Close();
  return status.ok() ? closed : status;
}

// Creates the key file, lets `write` fill it, erases BALANCE.WRK and closes the key file; returns
// the first failure.
template <typename Write>
platform::Status BalanceWith(platform::FileSystem& fs, std::string_view key_file_name, Write write) {
  std::unique_ptr<platform::TextWriter> key_file;
  platform::Status status = platform::TextWriter::Create(fs, key_file_name, &key_file);
  if (status.ok()) status = write(*key_file);
  // BALANCE.WRK is used up either way; a failed erase is reported when nothing failed before it.
  platform::Status erased = fs.Erase(kBalanceWorkFileName);
  if (status.ok()) status = erased;
  if (key_file != nullptr) {
    platform::Status closed = key_file->Close();
    if (status.ok()) status = closed;
  }
  return status;
}

// Writes the records lo to hi of `records` median-first, after checking that they exist.
template <typename Records>
platform::Status WriteBalancedRange(const Records& records, std::int32_t lo, std::int32_t hi,
                                    platform::TextWriter& key_file) {
  if (lo <= hi && (lo < 0 || static_cast<std::size_t>(hi) >= records.size())) {
    return platform::Status::Error("write", key_file.file().name(),
                                   "record range outside the work file");
  }
  platform::Status status;
  ForEachBalanced(lo, hi, [&](std::int32_t record) {
    status = key_file.WriteLine(std::string_view(records[static_cast<std::size_t>(record)]));
    return status.ok();
  });
  return status;
}

}  // namespace

platform::Status WriteBalanceWorkFile(platform::FileSystem& fs, SortEngine& engine,
                                      TagList* sorted) {
  std::unique_ptr<platform::RecordFile> work;
  platform::Status status =
      platform::RecordFile::Create(fs, kBalanceWorkFileName, kTagRecordSize, &work);
  // The items come a page's run at a time; each becomes its tag record in place.
  constexpr std::size_t kRun = 64;
  unsigned char items[kRun * kTagRecordSize];
  if (sorted != nullptr) ReserveSortedTags(*sorted);
  while (status.ok() && !engine.SortAtEnd()) {
    std::size_t run = engine.SortGetRun(items, kRun);
    for (std::size_t i = 0; i < run; ++i) NormalizeTagRecord(items + i * kTagRecordSize);
    status = work->Write(items, run);
    for (std::size_t i = 0; sorted != nullptr && status.ok() && i < run; ++i) {
      const unsigned char* record = items + i * kTagRecordSize;
      sorted->Add(std::string_view(reinterpret_cast<const char*>(record + 1), record[0]));
    }
  }
  if (work != nullptr) {
    platform::Status closed = work->Close();
    if (status.ok()) status = closed;
  }
  if (!status.ok()) {
    engine.SortAbort();
    // A work file cut short is of no use to anyone; the failure above is the one reported.
    if (work != nullptr) fs.Erase(kBalanceWorkFileName);
  }
  return status;
}

platform::Status BalanceKeyFile(platform::FileSystem& fs, std::string_view key_file_name) {
  return BalanceWith(fs, key_file_name, [&fs](platform::TextWriter& key_file) {
    return WriteKeyFileFromWorkFile(fs, key_file);
  });
}

platform::Status BalanceKeyFile(platform::FileSystem& fs, std::string_view key_file_name,
                                const TagList& sorted) {
  return BalanceWith(fs, key_file_name, [&sorted](platform::TextWriter& key_file) {
    if (sorted.empty()) return platform::Status::Ok();
    return WriteBalanced(sorted, 0, static_cast<std::int32_t>(sorted.size()) - 1, key_file);
  });
}

platform::Status WriteBalanced(const std::vector<TagRecord>& records, std::int32_t lo,
                               std::int32_t hi, platform::TextWriter& key_file) {
  return WriteBalancedRange(records, lo, hi, key_file);
}

platform::Status WriteBalanced(const TagList& tags, std::int32_t lo, std::int32_t hi,
                               platform::TextWriter& key_file) {
  return WriteBalancedRange(tags, lo, hi, key_file);
}

std::vector<std::int32_t> BalancedOrder(std::int32_t n) {
  std::vector<std::int32_t> order;
  if (n <= 0) return order;
  order.reserve(static_cast<std::size_t>(n));
  ForEachBalanced(0, n - 1, [&order](std::int32_t record) {
    order.push_back(record);
    return true;
  });
  return order;
}
