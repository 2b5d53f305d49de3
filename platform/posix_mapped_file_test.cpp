// The POSIX host's mapping of what is no regular file: refused at once, never waited for.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <string>

#include "platform/file_system.h"
#include "test_support/platform/temp_dir.h"

namespace platform {
namespace {

TEST(PosixMappedFile, AFifoAndADeviceAreRefusedWithoutWaiting) {
  testing_support::TempDir dir;
  ASSERT_EQ(mkfifo(dir.Path("FIFO.KEY").c_str(), 0644), 0);  // no writer ever opens it
  ASSERT_EQ(symlink("/dev/null", dir.Path("NULL.KEY").c_str()), 0);
  auto fs = NewHostFileSystem(dir.path());
  const struct {
    const char* name;
    const char* line;
  } cases[] = {
      {"FIFO.KEY", "open failed for FIFO.KEY: it is a FIFO, not a regular file"},
      {"NULL.KEY", "open failed for NULL.KEY: it is a device, not a regular file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<MappedFile> file;
    Status status = fs->OpenMapped(c.name, 1000, &file);
    EXPECT_EQ(status.Message(), c.line);
    EXPECT_EQ(status.kind(), StatusKind::kRefused);
    EXPECT_EQ(file, nullptr);
  }
}

}  // namespace
}  // namespace platform
