#include "platform/console.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <ctime>
#include <string>

#include "platform/clock.h"

namespace platform {
namespace {

// The progress counter's steps: move, five blanks, move, the figure.
void ShowCount(Console& console, int column, const char* figure) {
  console.MoveToColumn(column);
  console.Write("     ");
  console.MoveToColumn(column);
  console.Write(figure);
}

TEST(PlainConsole, ShowsTheRowAScreenShowsAfterACounterIsRewritten) {
  std::string out;
  PlainConsole console(&out);
  console.Write("  -- Reading AB...[");
  ASSERT_EQ(console.Column(), 20);
  ShowCount(console, 20, "5");
  ShowCount(console, 20, "125");
  EXPECT_EQ(console.Column(), 23);
  EXPECT_EQ(out, "");  // nothing leaves before the line ends
  console.EndLine();
  EXPECT_EQ(out, "  -- Reading AB...[125  \n");
  console.Write("  -- Reading AB...[");
  ShowCount(console, 20, "12345");
  ShowCount(console, 20, "7");
  console.Write("] Lines ");
  console.EndLine();
  EXPECT_EQ(out, "  -- Reading AB...[125  \n  -- Reading AB...[7] Lines \n");
}

TEST(PlainConsole, OverwritesInTheMiddleAndPadsBeyondTheEnd) {
  std::string out;
  {
    PlainConsole console(&out);
    console.Write("abcdef");
    console.MoveToColumn(3);
    console.Write("XY");
    EXPECT_EQ(console.Column(), 5);
    console.MoveToColumn(10);
    console.Write("Z");
    console.MoveToColumn(0);  // no column left of the first
    console.Write("1");
    console.SetColour(12);
    console.WriteNumber(-42);
    console.EndLine();
    console.WriteLine("");
    console.Write("unended");
  }
  EXPECT_EQ(out, "1-42ef   Z\n\nunended");
}

TEST(PlainConsole, CountsRowsUpToTheLastScreenRow) {
  std::string out;
  PlainConsole console(&out);
  EXPECT_EQ(console.Row(), 1);
  for (int i = 0; i < 30; ++i) {
    console.WriteLine("x");
    EXPECT_EQ(console.Row(), std::min(i + 2, kScreenRows));
    EXPECT_EQ(console.Column(), 1);
  }
}

// What a terminal console writes, colour on or off, for one short session.
std::string TerminalBytes(bool colour, bool set_colours) {
  std::FILE* stream = std::tmpfile();
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return std::string();
  {
    TerminalConsole console(stream, colour);
    if (set_colours) console.SetColour(kLightGrey);
    console.Write("ab[");
    ShowCount(console, 4, "12");
    if (set_colours) console.SetColour(12);
    console.EndLine();
  }
  std::rewind(stream);
  std::string bytes;
  for (int c; (c = std::fgetc(stream)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(stream);
  return bytes;
}

TEST(TerminalConsole, MovesWithCsiGAndColoursWithSgrUnlessColourIsOff) {
  EXPECT_EQ(TerminalBytes(true, true),
            "\x1b[37mab[\x1b[4G     \x1b[4G12\x1b[91m\n\x1b[0m");
  EXPECT_EQ(TerminalBytes(true, false), "ab[\x1b[4G     \x1b[4G12\n");
  EXPECT_EQ(TerminalBytes(false, true), "ab[\x1b[4G     \x1b[4G12\n");
}

TEST(HostConsole, ColourIsOffOnlyForANonEmptyNoColor) {
  EXPECT_TRUE(ColourAllowed(nullptr));
  EXPECT_TRUE(ColourAllowed(""));
  EXPECT_FALSE(ColourAllowed("1"));
  auto console = NewHostConsole();
  bool plain = dynamic_cast<PlainConsole*>(console.get()) != nullptr;
  EXPECT_EQ(plain, isatty(fileno(stdout)) != 1);
}

TEST(HostClock, TellsTheLocalDateAndTimeInRange) {
  auto clock = NewHostClock();
  for (int attempt = 0; attempt < 3; ++attempt) {
    std::time_t before = std::time(nullptr);
    DosDate date = clock->Today();
    DosTime time = clock->TimeOfDay();
    std::time_t after = std::time(nullptr);
    if (before != after) continue;  // a second boundary passed: try again
    std::tm local{};
    ASSERT_NE(localtime_r(&before, &local), nullptr);
    EXPECT_EQ(date.year, local.tm_year + 1900);
    EXPECT_EQ(date.month, local.tm_mon + 1);
    EXPECT_EQ(date.day, local.tm_mday);
    EXPECT_EQ(date.day_of_week, local.tm_wday);
    EXPECT_EQ(time.hour, local.tm_hour);
    EXPECT_EQ(time.minute, local.tm_min);
    EXPECT_EQ(time.second, std::min(local.tm_sec, 59));
    EXPECT_GE(time.hundredths, 0);
    EXPECT_LE(time.hundredths, 99);
    return;
  }
  ADD_FAILURE() << "the clock never held still for a second";
}

}  // namespace
}  // namespace platform
