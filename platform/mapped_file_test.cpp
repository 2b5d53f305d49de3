// Mapping a file whole: the host's mapping on either host, and the reading that stands in for it on
// a file system without one (a test double, here FaultyFileSystem over the in-memory one).
#include "platform/mapped_file.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/file_op.h"
#include "platform/file_system.h"
#include "test_support/platform/faulty_file_system.h"
#include "test_support/platform/host_reason.h"
#include "test_support/platform/memory_file_system.h"
#include "test_support/platform/temp_dir.h"

namespace platform {
namespace {

const std::string kBytes = "GARDENING\r\nHERBS\r\n\x1a\x80\xff tail";

// The cases every file system must answer alike: a file, an empty file, one above the bound, a
// directory and a missing file.
void ExpectMappings(FileSystem& fs, const std::string& missing_reason) {
  std::unique_ptr<MappedFile> file;
  ASSERT_TRUE(fs.OpenMapped("echoes.key", 1000, &file).ok());
  EXPECT_EQ(file->name(), "ECHOES.KEY");
  EXPECT_EQ(file->size(), kBytes.size());
  EXPECT_EQ(file->bytes(), kBytes);
  ASSERT_TRUE(fs.OpenMapped("EMPTY.KEY", 1000, &file).ok());
  EXPECT_EQ(file->size(), 0u);
  EXPECT_TRUE(file->bytes().empty());
  ASSERT_TRUE(fs.OpenMapped("ECHOES.KEY", kBytes.size() - 1, &file).ok());
  EXPECT_EQ(file->size(), kBytes.size());
  EXPECT_TRUE(file->bytes().empty());
  file.reset();
  Status status = fs.OpenMapped("LISTS", 1000, &file);
  EXPECT_EQ(status.Message(), "open failed for LISTS: Is a directory");
  EXPECT_EQ(file, nullptr);
  status = fs.OpenMapped("NOTHERE.KEY", 1000, &file);
  EXPECT_EQ(status.kind(), StatusKind::kNotFound);
  EXPECT_EQ(status.Message(), "open failed for NOTHERE.KEY: " + missing_reason);
}

TEST(MappedFile, TheHostMapsAFileWholeAndRefusesWhatIsNoFile) {
  testing_support::TempDir dir;
  dir.WriteFile("ECHOES.KEY", kBytes);
  dir.WriteFile("EMPTY.KEY", "");
  dir.MakeDirectory("LISTS");
  auto fs = NewHostFileSystem(dir.path());
  ExpectMappings(*fs, testing_support::MissingFileReason());
}

TEST(MappedFile, TheInMemoryTwinAndTheReadingInsteadAnswerAsTheHostDoes) {
  testing_support::MemoryFileSystem memory;
  memory.WriteFile("ECHOES.KEY", kBytes);
  memory.WriteFile("EMPTY.KEY", "");
  memory.MakeDirectory("LISTS");
  ExpectMappings(memory, "No such file or directory");
  FaultyFileSystem faulty(memory);  // has no mapping of its own: reads the file through OpenRead
  ExpectMappings(faulty, "No such file or directory");
}

TEST(MappedFile, EveryFailedOperationOfTheReadingInsteadIsReturned) {
  testing_support::MemoryFileSystem memory;
  memory.WriteFile("ECHOES.KEY", kBytes);
  FaultyFileSystem faulty(memory);
  std::unique_ptr<MappedFile> file;
  ASSERT_TRUE(faulty.OpenMapped("ECHOES.KEY", 1000, &file).ok());
  const std::size_t operations = faulty.log().size();
  EXPECT_EQ(faulty.log().back().op, FileOp::kClose);
  for (std::size_t number = 1; number <= operations; ++number) {
    SCOPED_TRACE(number);
    faulty.Reset();
    faulty.FailOperation(number);
    file.reset();
    Status status = faulty.OpenMapped("ECHOES.KEY", 1000, &file);
    EXPECT_EQ(status.reason(), "Input/output error");
    EXPECT_EQ(file, nullptr);
  }
}

}  // namespace
}  // namespace platform
