/*
 * Moves sorted tags from the sort engine into a work file and a list in memory, then from the list
 * into the key file in median-first order. WriteBalanceWorkFile has to come first, because
 * BalanceKeyFile takes its tags from the list filled there and erases the work file left there.
 * Both report the first failure and still close what they opened.
 */
#include "toolkit/key_file.h"

#include <memory>
#include <utility>

#include "platform/record_file.h"

namespace toolkit {

platform::Status WriteBalanceWorkFile(platform::FileSystem& fs, SortEngine& engine,
                                      TagList& sorted) {
  std::unique_ptr<platform::RecordFile> work;
  platform::Status status =
      platform::RecordFile::Create(fs, kBalanceWorkFileName, kTagRecordSize, &work);
  // The items come a page's run at a time; each becomes its tag record in place.
  constexpr std::size_t kRun = 64;
  unsigned char items[kRun * kTagRecordSize];
  sorted.Clear();
  ReserveSortedTags(sorted);
  while (status.ok() && !engine.SortAtEnd()) {
    std::size_t run = engine.SortGetRun(items, kRun);
    for (std::size_t i = 0; i < run; ++i) NormalizeTagRecord(items + i * kTagRecordSize);
    status = work->Write(items, run);
    // A run is added only after its write succeeded, so the list holds no tag of a failed write.
    // Byte 0 of a record is the tag's length and the text starts at byte 1.
    for (std::size_t i = 0; status.ok() && i < run; ++i) {
      const unsigned char* record = items + i * kTagRecordSize;
      sorted.Add(std::string_view(reinterpret_cast<const char*>(record + 1), record[0]));
    }
  }
  // `work` is null when the create failed. A failed close counts as a failure of the whole step,
  // but does not hide an earlier one.
  if (work != nullptr) {
    platform::Status closed = work->Close();
    if (status.ok()) status = closed;
  }
  if (!status.ok()) {
    engine.SortAbort(status);
    // A work file cut short is of no use to anyone; the failure above is the one reported.
    if (work != nullptr) fs.Erase(kBalanceWorkFileName);
  }
  return status;
}

platform::Status BalanceKeyFile(platform::FileSystem& fs, std::string_view key_file_name,
                                const TagList& sorted) {
  std::unique_ptr<platform::TextWriter> key_file;
  platform::Status status = platform::TextWriter::Create(fs, key_file_name, &key_file);
  // An empty list writes no line and leaves an empty key file.
  if (status.ok() && !sorted.empty()) {
    status = WriteBalanced(sorted, 0, static_cast<std::int32_t>(sorted.size()) - 1, *key_file);
  }
  // BALANCE.WRK is used up either way; a failed erase is reported when nothing failed before it.
  platform::Status erased = fs.Erase(kBalanceWorkFileName);
  if (status.ok()) status = erased;
  if (key_file != nullptr) {
    platform::Status closed = key_file->Close();
    if (status.ok()) status = closed;
  }
  return status;
}

platform::Status WriteBalanced(const TagList& tags, std::int32_t lo, std::int32_t hi,
                               platform::TextWriter& key_file) {
  // An empty range (lo > hi) passes this check and writes nothing.
  if (lo <= hi && (lo < 0 || static_cast<std::size_t>(hi) >= tags.size())) {
    return platform::Status::Failure(platform::StatusKind::kRefused, "write",
                                     key_file.file().name(), "record range outside the work file");
  }
  platform::Status status;
  ForEachBalanced(lo, hi, [&](std::int32_t record) {
    status = key_file.WriteLine(tags[static_cast<std::size_t>(record)]);
    // False ends the walk, so `status` keeps the failure of the first line that could not be
    // written.
    return status.ok();
  });
  return status;
}

std::vector<std::int32_t> BalancedOrder(std::int32_t n) {
  std::vector<std::int32_t> order;
  if (n <= 0) return order;
  order.reserve(static_cast<std::size_t>(n));
  // For n = 5 the order is 2, 1, 0, 4, 3: the middle of 0 to 4 is 2, of 0 to 1 is 1, and of 3 to 4
  // is 4.
  ForEachBalanced(0, n - 1, [&order](std::int32_t record) {
    order.push_back(record);
    return true;
  });
  return order;
}

}  // namespace toolkit
