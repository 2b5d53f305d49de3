/*
 * Checks RecordFile against in-memory file systems, from the outside only: each test drives its
 * public calls and compares counts, positions, statuses and final file bytes. A random walk is
 * compared step by step with a plain string model, and fixed cases cover default buffer sizes,
 * partial records and refused arguments. The last tests inject failures to show that a lost write
 * is reported and counted correctly. Buffer sizes vary because they decide whether a transfer is
 * cached, buffered or direct.
 */
#include "platform/record_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <random>
#include <string>

#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/memory_file_system.h"

namespace platform {
namespace {

using testing_support::MemoryFileSystem;

// Small and odd, so that buffers of 1, 4 or 7 bytes don't divide into whole records.
constexpr std::size_t kRecordSize = 3;

// The same file as a string of bytes, and the record position.
struct Model {
  std::string bytes;
  std::int64_t position = 0;

  std::int64_t WholeRecords() const { return static_cast<std::int64_t>(bytes.size() / kRecordSize); }

  std::string Read(std::size_t count) {
    // The position may lie past the end after a seek; the clamp turns the negative remainder into
    // 0, so that such a read gives nothing and leaves the position alone.
    std::int64_t left = std::max<std::int64_t>(0, WholeRecords() - position);
    std::size_t n = std::min<std::size_t>(count, static_cast<std::size_t>(left));
    if (n == 0) return std::string();
    std::string records = bytes.substr(position * kRecordSize, n * kRecordSize);
    position += static_cast<std::int64_t>(n);
    return records;
  }

  void Write(const std::string& records) {
    // An empty write must return before the resize, or it would extend the file when the position
    // is past the end.
    if (records.empty()) return;
    std::size_t at = static_cast<std::size_t>(position) * kRecordSize;
    // A write past the end fills the gap with zero bytes: with one record present and the position
    // at 3, a single record goes to byte 9, the string grows to 12, and records 1 and 2 are zeros.
    if (bytes.size() < at + records.size()) bytes.resize(at + records.size(), '\0');
    bytes.replace(at, records.size(), records);
    position += static_cast<std::int64_t>(records.size() / kRecordSize);
  }
};

TEST(RecordFile, MatchesAByteStringModelOverRandomSeeksReadsAndWrites) {
  // Sizes 0 and 1 hold no whole record, so all transfers are direct; 3 holds one record, 7 two
  // with a spare byte, 12 four. 64 holds 21, more than the 6 records a step moves at most.
  for (std::size_t buffer_size : {0, 1, 3, 7, 12, 64}) {
    for (unsigned seed = 1; seed <= 20; ++seed) {
      SCOPED_TRACE("buffer " + std::to_string(buffer_size) + ", seed " + std::to_string(seed));
      MemoryFileSystem dir;
      Model model;
      FileSystem* fs = &dir;
      std::unique_ptr<RecordFile> records;
      ASSERT_TRUE(RecordFile::Create(*fs, "WORK.DAT", kRecordSize, &records, buffer_size).ok());
      std::mt19937 random(seed);
      char next_byte = 'A';
      for (int step = 0; step < 200; ++step) {
        int op = static_cast<int>(random() % 4);
        if (op == 0) {
          // Reaches up to 3 records past the end, so that reads there and writes that leave a gap
          // are exercised too.
          std::int64_t target = static_cast<std::int64_t>(random() % (model.WholeRecords() + 4));
          ASSERT_TRUE(records->Seek(target).ok());
          model.position = target;
        } else if (op == 1) {
          std::size_t count = random() % 7;
          std::string got(count * kRecordSize, '?');
          // No call here can transfer 99 records, so a count left unset would show up in the
          // comparison.
          std::size_t transferred = 99;
          ASSERT_TRUE(records->Read(got.data(), count, &transferred).ok());
          std::string expected = model.Read(count);
          ASSERT_EQ(got.substr(0, transferred * kRecordSize), expected) << "step " << step;
        } else if (op == 2) {
          std::size_t count = random() % 7;
          std::string data;
          for (std::size_t i = 0; i < count * kRecordSize; ++i) {
            data += next_byte;
            next_byte = next_byte == 'Z' ? 'A' : static_cast<char>(next_byte + 1);
          }
          std::size_t transferred = 99;
          ASSERT_TRUE(records->Write(data.data(), count, &transferred).ok());
          ASSERT_EQ(transferred, count);
          model.Write(data);
        } else {
          std::int64_t count = -1;
          ASSERT_TRUE(records->SizeInRecords(&count).ok());
          ASSERT_EQ(count, model.WholeRecords()) << "step " << step;
        }
        // Compared after every kind of step, because a wrong position would otherwise appear only
        // in some later transfer.
        ASSERT_EQ(records->position(), model.position);
      }
      // Closing comes before the byte comparison because the last writes may still be in the
      // buffer.
      ASSERT_TRUE(records->Close().ok());
      EXPECT_EQ(dir.ReadFile("WORK.DAT"), model.bytes);
    }
  }
}

TEST(RecordFile, DefaultBuffersHoldWholeRecordsInWholeDiskBlocks) {
  for (std::size_t size : {std::size_t{76}, std::size_t{128}, std::size_t{197}, std::size_t{3}}) {
    SCOPED_TRACE(size);
    std::size_t buffer = DefaultRecordBufferSize(size);
    EXPECT_GE(buffer, kRecordBufferSize);
    EXPECT_LE(buffer, std::size_t{1} << 20);
    EXPECT_EQ(buffer % size, 0u);
    EXPECT_EQ(buffer % kDiskBlockSize, 0u);
  }
  // Where whole blocks would take more than 1 MiB, and for a record size of 0, the default stays.
  EXPECT_EQ(DefaultRecordBufferSize(4999), kRecordBufferSize);
  EXPECT_EQ(DefaultRecordBufferSize(0), kRecordBufferSize);
}

TEST(RecordFile, ManyRecordsThroughTheDefaultBufferArriveInOrder) {
  MemoryFileSystem dir;
  FileSystem* fs = &dir;
  std::unique_ptr<RecordFile> records;
  ASSERT_TRUE(RecordFile::Create(*fs, "DESCR.RDM", 197, &records).ok());
  std::string expected;
  // 12,000 records of 197 bytes make 2,364,000 bytes, more than twice the largest default buffer,
  // so several full buffers are flushed. Each record starts with its own number (record 27 is "27"
  // followed by Bs), so a lost, repeated or swapped one changes the bytes.
  for (int i = 0; i < 12000; ++i) {
    std::string record(197, static_cast<char>('A' + i % 26));
    record.replace(0, std::to_string(i).size(), std::to_string(i));
    ASSERT_TRUE(records->Write(record.data(), 1).ok());
    expected += record;
  }
  ASSERT_TRUE(records->Close().ok());
  EXPECT_EQ(dir.ReadFile("DESCR.RDM"), expected);
}

TEST(RecordFile, APartialLastRecordIsNeitherCountedNorRead) {
  // Sizes 0 and 4 read directly, as a request for one record already fills the 4-byte buffer;
  // 65536 goes through the cache, where a second refill finds only the two odd bytes and ends the
  // read.
  for (std::size_t buffer_size : {0, 4, 65536}) {
    SCOPED_TRACE(buffer_size);
    MemoryFileSystem dir;
    dir.WriteFile("blocks.dat", "abcdefgh");  // two records of 3 and two bytes
    FileSystem* fs = &dir;
    std::unique_ptr<RecordFile> records;
    ASSERT_TRUE(RecordFile::OpenRead(*fs, "BLOCKS.DAT", kRecordSize, &records, buffer_size).ok());
    std::int64_t count = 0;
    ASSERT_TRUE(records->SizeInRecords(&count).ok());
    EXPECT_EQ(count, 2);
    char got[12];
    std::size_t transferred = 0;
    ASSERT_TRUE(records->Read(got, 4, &transferred).ok());
    EXPECT_EQ(transferred, 2u);
    EXPECT_EQ(std::string(got, 6), "abcdef");
    EXPECT_EQ(records->position(), 2);
    // A read that starts at the partial record succeeds with a count of 0, as at the plain end of
    // a file.
    ASSERT_TRUE(records->Read(got, 1, &transferred).ok());
    EXPECT_EQ(transferred, 0u);
    EXPECT_TRUE(records->Close().ok());
  }
}

TEST(RecordFile, RefusesANegativeSeekAndAZeroRecordSize) {
  MemoryFileSystem dir;
  FileSystem* fs = &dir;
  std::unique_ptr<RecordFile> records;
  // Creating with a record size of 0 succeeds; the refusal comes from the calls that would need to
  // divide by it or transfer records.
  ASSERT_TRUE(RecordFile::Create(*fs, "WORK.DAT", 0, &records).ok());
  char byte = 'x';
  std::size_t transferred = 9;
  EXPECT_FALSE(records->Write(&byte, 1, &transferred).ok());
  // Even a refused write sets the count, so the 9 put there beforehand must be gone.
  EXPECT_EQ(transferred, 0u);
  EXPECT_FALSE(records->Read(&byte, 1, &transferred).ok());
  std::int64_t count = 0;
  EXPECT_FALSE(records->SizeInRecords(&count).ok());
  EXPECT_EQ(records->Seek(-1).operation(), "seek");
}

TEST(RecordFile, AShortDirectWriteCountsTheWholeRecordsThatReachedTheFile) {
  MemoryFileSystem dir;
  FaultyFileSystem fs(dir);
  fs.ShortWrite(2);
  std::unique_ptr<RecordFile> records;
  ASSERT_TRUE(RecordFile::Create(fs, "SOWRK.$$$", 4, &records, 0).ok());
  std::size_t transferred = 99;
  Status status = records->Write("aaaabbbbcccc", 3, &transferred);  // 6 of 12 bytes reach it
  EXPECT_EQ(status.Message(), "write failed for SOWRK.$$$: No space left on device");
  // Six bytes hold one whole 4-byte record and half of the next; the half is not counted, and the
  // position stops after the whole one.
  EXPECT_EQ(transferred, 1u);
  EXPECT_EQ(records->position(), 1);
  // Close has nothing to flush here, yet it returns the failure kept from the write.
  EXPECT_EQ(records->Close().reason(), std::strerror(ENOSPC));
}

// A session of buffered and direct transfers; its first failure.
Status RecordSession(FileSystem& fs, std::size_t buffer_size) {
  std::unique_ptr<RecordFile> records;
  if (Status status = RecordFile::Create(fs, "BALANCE.WRK", kRecordSize, &records, buffer_size);
      !status.ok()) {
    return status;
  }
  Status first;
  // The session goes on after a failure, so the later calls also run on a file that has already
  // failed, while the first failure is the one returned.
  auto keep = [&first](Status status) {
    if (first.ok()) first = status;
  };
  char out[6 * kRecordSize];
  std::size_t n = 0;
  std::int64_t count = 0;
  keep(records->Write("aaabbbccc", 3, &n));
  keep(records->Write("ddd", 1, &n));
  // Going back to record 1 and reading two leaves the position at 3, so the next write replaces
  // "ddd" and adds three records behind it, seven in all.
  keep(records->Seek(1));
  keep(records->Read(out, 2, &n));
  keep(records->Write("eeefffggghhh", 4, &n));
  keep(records->SizeInRecords(&count));
  keep(records->Seek(0));
  keep(records->Read(out, 6, &n));
  keep(records->Close());
  return first;
}

TEST(RecordFile, EveryFailedOperationIsReportedNeverSuccess) {
  MemoryFileSystem dir;
  for (std::size_t buffer_size : {0, 6, 9, 64}) {
    FaultyFileSystem counting(dir);
    // A run without faults comes first: it proves the session sound and its log gives the number
    // of operations to fail.
    ASSERT_TRUE(RecordSession(counting, buffer_size).ok());
    EXPECT_EQ(dir.ReadFile("BALANCE.WRK"), "aaabbbccceeefffggghhh");
    // Fails one operation per run, each in turn, so that opening, transfers, size queries and
    // closing all get their turn at every buffer size.
    for (std::size_t k = 1; k <= counting.log().size(); ++k) {
      SCOPED_TRACE("buffer " + std::to_string(buffer_size) + ", operation " + std::to_string(k));
      FaultyFileSystem fs(dir);
      fs.FailOperation(k, ENOSPC);
      Status status = RecordSession(fs, buffer_size);
      EXPECT_EQ(status.reason(), std::strerror(ENOSPC));
      EXPECT_EQ(status.file(), "BALANCE.WRK");
    }
  }
}

}  // namespace
}  // namespace platform
