/*
 * Builds statuses through each of the factories and checks what a caller can observe: kind, ok(),
 * names, sort code and Message(). Expected host reasons come from strerror rather than fixed text,
 * because their wording differs between C libraries.
 */
#include "platform/status.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>

namespace platform {
namespace {

// Message() drops a part that is empty: without a file there is no "for", without a reason no
// colon. ENOENT has to map to kNotFound, while ENOSPC shows an errno value that stays a host
// error.
TEST(Status, KindsAndMessages) {
  const struct {
    const char* name;
    Status status;
    StatusKind kind;
    std::string message;
  } cases[] = {
      {"ok", Status::Ok(), StatusKind::kOk, ""},
      {"missing file", Status::FromErrno("open", "A.TXT", ENOENT), StatusKind::kNotFound,
       "open failed for A.TXT: " + std::string(std::strerror(ENOENT))},
      {"other host failure", Status::FromErrno("write", "A.TXT", ENOSPC), StatusKind::kHostError,
       "write failed for A.TXT: " + std::string(std::strerror(ENOSPC))},
      {"stand-in's missing file", Status::NoSuchFile("erase", "B.WRK"), StatusKind::kNotFound,
       "erase failed for B.WRK: " + std::string(std::strerror(ENOENT))},
      {"no file named", Status::Failure(StatusKind::kRefused, "commit", "", "discarded"),
       StatusKind::kRefused, "commit failed: discarded"},
      {"no reason", Status::Failure(StatusKind::kDamaged, "read", "A.KEY", ""),
       StatusKind::kDamaged, "read failed for A.KEY"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(c.status.ok(), c.kind == StatusKind::kOk);
    EXPECT_EQ(c.status.kind(), c.kind);
    EXPECT_EQ(c.status.Message(), c.message);
    // No case here is a kSortFailed status, so the code has to stay 0.
    EXPECT_EQ(c.status.sort_code(), 0);
  }
}

TEST(Status, ASortFailureKeepsItsCodeAndTheHostFailureBehindIt) {
  Status cause = Status::FromErrno("write", "SOWRK.$$$", ENOSPC);
  Status failed = Status::SortFailed(10, cause);
  EXPECT_FALSE(failed.ok());
  EXPECT_EQ(failed.kind(), StatusKind::kSortFailed);
  EXPECT_EQ(failed.sort_code(), 10);
  // The kind changes but the text stays the cause's: the message tells of the failed write, not of
  // code 10.
  EXPECT_EQ(failed.Message(), cause.Message());
  Status alone = Status::SortFailed(9);
  EXPECT_EQ(alone.kind(), StatusKind::kSortFailed);
  EXPECT_EQ(alone.sort_code(), 9);
  EXPECT_EQ(alone.Message(), "sort failed");
}

TEST(Status, AnotherReasonKeepsTheKindAndTheNames) {
  Status missing = Status::FromErrno("open", "INC.CFG", ENOENT);
  // WithReason replaces the reason, so the old text is passed in again to keep it.
  Status placed = missing.WithReason(missing.reason() + " (included at config:3)");
  EXPECT_EQ(placed.kind(), StatusKind::kNotFound);
  EXPECT_EQ(placed.operation(), "open");
  EXPECT_EQ(placed.file(), "INC.CFG");
  EXPECT_EQ(placed.reason(), std::string(std::strerror(ENOENT)) + " (included at config:3)");
}

}  // namespace
}  // namespace platform
