// Test support for whole runs of the compiler: a scratch directory with the host file system on it,
// and the console transcript of one run (testing_support::RunProgramMain).
#ifndef PLOVER_PLOVER_TESTING_H_
#define PLOVER_PLOVER_TESTING_H_

#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dos_stamp.h"
#include "platform/file_system.h"
#include "plover/plover.h"
#include "test_support/platform/temp_dir.h"
#include "test_support/runs/program_run.h"
#include "toolkit/sort_engine.h"

namespace plover {

namespace plover_testing {

inline constexpr std::size_t kBannerLines = 8;

inline std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

class PloverRun {
 public:
  // Runs the compiler on the command line `args` in the scratch directory, through `fs` when
  // given (a wrapper of fs()), with the sort's memory figure given.
  int Run(const std::vector<std::string>& args, platform::FileSystem* fs = nullptr,
          std::int32_t sort_memory = toolkit::kSortMemory) {
    testing_support::ProgramRun run = testing_support::RunProgramMain(
        PloverFace(), args, fs != nullptr ? *fs : *fs_, sort_memory);
    transcript_ = run.text;
    return run.exit_status;
  }

  // The console lines after the banner.
  std::vector<std::string> Lines() const {
    std::vector<std::string> lines = SplitLines(transcript_);
    if (lines.size() < kBannerLines) return {};
    return std::vector<std::string>(lines.begin() + kBannerLines, lines.end());
  }
  const std::string& transcript() const { return transcript_; }

  const testing_support::TempDir& dir() const { return dir_; }
  platform::FileSystem& fs() { return *fs_; }

  platform::DosStamp StampOf(const std::string& name) {
    std::unique_ptr<platform::File> file;
    platform::DosStamp stamp = 0;
    EXPECT_TRUE(fs_->OpenRead(name, &file).ok()) << name;
    if (file) {
      EXPECT_TRUE(file->GetStamp(&stamp).ok()) << name;
    }
    return stamp;
  }
  void SetStampOf(const std::string& name, platform::DosStamp stamp) {
    std::unique_ptr<platform::File> file;
    ASSERT_TRUE(fs_->OpenRead(name, &file).ok()) << name;
    ASSERT_TRUE(file->SetStamp(stamp).ok()) << name;
    ASSERT_TRUE(file->Close().ok()) << name;
  }

 private:
  testing_support::TempDir dir_;
  std::unique_ptr<platform::FileSystem> fs_ = platform::NewHostFileSystem(dir_.path());
  std::string transcript_;
};

}  // namespace plover_testing

}  // namespace plover

#endif  // PLOVER_PLOVER_TESTING_H_
