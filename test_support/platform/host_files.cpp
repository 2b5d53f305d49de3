/*
 * Reads, writes and stamps whole files through a FileSystem for tests, recording a step that fails
 * as a test failure.
 */
#include "test_support/platform/host_files.h"

#include <gtest/gtest.h>

#include <memory>

namespace testing_support {

std::string ReadAll(platform::FileSystem& fs, std::string_view name) {
  std::unique_ptr<platform::File> file;
  platform::Status status = fs.OpenRead(name, &file);
  // ASSERT macros need a function returning void, so the failure is recorded here and the return
  // below ends the read.
  EXPECT_TRUE(status.ok()) << status.Message();
  if (!status.ok()) return std::string();
  std::string bytes(4096, '\0');
  std::size_t got = 0;
  EXPECT_TRUE(file->Read(bytes.data(), bytes.size(), &got).ok());
  EXPECT_TRUE(file->Close().ok());
  bytes.resize(got);
  return bytes;
}

void WriteAll(platform::FileSystem& fs, std::string_view name, std::string_view bytes) {
  std::unique_ptr<platform::File> file;
  platform::Status status = fs.Create(name, &file);
  // A failed ASSERT leaves this function before the null file is used, but the calling test goes
  // on.
  ASSERT_TRUE(status.ok()) << status.Message();
  std::size_t written = 0;
  ASSERT_TRUE(file->Write(bytes.data(), bytes.size(), &written).ok());
  EXPECT_EQ(written, bytes.size());
  ASSERT_TRUE(file->Close().ok());
}

platform::DosStamp StampOf(platform::FileSystem& fs, std::string_view name) {
  std::unique_ptr<platform::File> file;
  EXPECT_TRUE(fs.OpenRead(name, &file).ok());
  platform::DosStamp stamp = 0;
  // A failed open does not end the function, so the null file is skipped.
  if (file) {
    EXPECT_TRUE(file->GetStamp(&stamp).ok());
  }
  return stamp;
}

}  // namespace testing_support
