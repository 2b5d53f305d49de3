/*
 * Compares complete console output with the expected text, so line breaks and the place of each
 * report on its row are checked along with the words. The first test goes through the sort codes
 * and their causes. The second ends runs with different statuses on a plain and a quiet console,
 * and checks what each shows and the exit status returned.
 */
#include "toolkit/failure_report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/console.h"
#include "platform/quiet_console.h"
#include "toolkit/sort_engine.h"

namespace toolkit {

namespace {

TEST(FailureReportTest, ASortFailureIsTheThreeLinesWithTheCause) {
  struct Case {
    std::int16_t code;
    const char* cause;
  };
  const Case cases[] = {
      {kSortNoMemory, "Insufficient Memory"},
      {kSortBadItemSize, "Illegal item length"},
      {kSortTooManyItems, "Over 32767 items to be sorted"},
      {kSortWriteFailed, "Disk Full or Bad sector on disk"},
      {kSortReadFailed, "Read error, bad sector on disk"},
      {kSortCreateFailed, "Disk/Directory full or disk write-protected"},
  };
  // This underlying failure is attached to each sort status below, yet none of its words appear in
  // the expected screen: the report uses the sort code alone.
  const platform::Status cause = platform::Status::Failure(platform::StatusKind::kHostError, "write", kSortWorkFileName, "full");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    std::string screen;
    {
      // The console lives only in this block and is gone before the screen text is compared, so
      // the check does not depend on when the console hands over its text.
      platform::PlainConsole console(&screen);
      ReportFailure(console, platform::Status::SortFailed(c.code, cause));
    }
    EXPECT_EQ(screen, "The following error occurred during the sorting process: #" +
                          std::to_string(c.code) + "\nThe probable cause of error is " +
                          c.cause + "\nProgram processing has terminated\n");
  }
  // A code without a cause gives an empty string, not a null pointer.
  EXPECT_STREQ(SortErrorCause(kSortOk), "");
}

// A sort failure follows the stage's text on its row; an error line ends the row first.
TEST(FailureReportTest, EndsARunWithItsFailureLinesAndItsStatus) {
  const struct {
    const char* name;
    platform::Status status;
    // The plain console's text includes the stage text written before the run ends; the quiet
    // one's holds the failure lines alone, and stays empty on success.
    std::string shown;
    std::string quiet;
    platform::ExitStatus exit;
  } cases[] = {
      {"success", platform::Status::Ok(), "  -- Stage...", "", platform::kExitSuccess},
      {"error line", platform::Status::Failure(platform::StatusKind::kHostError, "read", "A.TXT", "broken"),
       "  -- Stage...\nERROR - read failed for A.TXT: broken\n",
       "ERROR - read failed for A.TXT: broken\n", platform::kExitFailure},
      {"sort failure", platform::Status::SortFailed(kSortTooManyItems),
       "  -- Stage...The following error occurred during the sorting process: #9\n"
       "The probable cause of error is Over 32767 items to be sorted\n"
       "Program processing has terminated\n",
       "The following error occurred during the sorting process: #9\n"
       "The probable cause of error is Over 32767 items to be sorted\n"
       "Program processing has terminated\n",
       platform::kExitFailure},
      {"missing input", platform::Status::Failure(platform::StatusKind::kNotFound, "search", "A.TXT", ""),
       "  -- Stage...\nERROR -  Input not found\n", "ERROR -  Input not found\n",
       platform::kExitFailure},
      {"another missing file", platform::Status::Failure(platform::StatusKind::kNotFound, "open", "A.TXT", "gone"),
       "  -- Stage...\nERROR - open failed for A.TXT: gone\n",
       "ERROR - open failed for A.TXT: gone\n", platform::kExitFailure},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::string shown;
    std::string quiet;
    {
      platform::PlainConsole console(&shown);
      platform::QuietConsole quiet_console(&quiet);
      // The casts give both list elements the same pointer type; without them the loop could not
      // deduce a type for the list.
      for (platform::Console* each : {static_cast<platform::Console*>(&console),
                                      static_cast<platform::Console*>(&quiet_console)}) {
        // This leaves the row unfinished, with the cursor past column 1, which is the state in
        // which EndRun has to decide whether to end the row.
        each->Write("  -- Stage...");
        // The missing-input line is passed in every case, but only the failed "search" may print
        // it. The "open" case has the same status kind and must still show its own error line.
        EXPECT_EQ(EndRun(*each, c.status, "ERROR -  Input not found"), c.exit);
      }
    }
    EXPECT_EQ(shown, c.shown);
    EXPECT_EQ(quiet, c.quiet);
  }
}

}  // namespace

}  // namespace toolkit
