#include "platform/console.h"

#include <gtest/gtest.h>
#ifdef _WIN32
#include <windows.h>
#else
#include <unistd.h>
#endif

#include <algorithm>
#include <cerrno>
#include <csignal>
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

TEST(PlainConsole, ShowsAFailureLineAsAnyLineFromTheCursorOn) {
  std::string out;
  PlainConsole console(&out);
  console.Write("  -- Sorting has started...");
  console.WriteFailureLine("Sort failed #9");
  console.WriteFailureLine("read failed");
  EXPECT_EQ(out, "  -- Sorting has started...Sort failed #9\nread failed\n");
  EXPECT_EQ(console.Column(), 1);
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

TEST(PlainConsole, WritesAWholeLineAtColumnOneAsTheRowWouldShowIt) {
  std::string out;
  PlainConsole console(&out);
  console.WriteLine("whole");
  console.Write("abc");
  console.MoveToColumn(1);
  console.WriteLine("x");  // over a row that holds text: "xbc"
  console.WriteLine("");
  console.Write("  ");
  console.WriteLine("indented");
  EXPECT_EQ(out, "whole\nxbc\n\n  indented\n");
  EXPECT_EQ(console.Row(), 5);
  EXPECT_EQ(console.Column(), 1);
}

// What a console on a stream has handed to it so far (the stream is unbuffered).
long Written(std::FILE* stream) { return std::ftell(stream); }

std::string ReadBack(std::FILE* stream) {
  std::rewind(stream);
  std::string bytes;
  for (int c; (c = std::fgetc(stream)) != EOF;) bytes += static_cast<char>(c);
  return bytes;
}

TEST(PlainConsole, HoldsItsRowsForOneWriteAndHandsThemOverAtAFailureAFlushAndTheEnd) {
  std::FILE* stream = std::tmpfile();
  ASSERT_NE(stream, nullptr);
  std::string expected;
  {
    PlainConsole console(stream);
    console.WriteLine("first");  // no write for 50 ms before it: handed over at once
    expected += "first\n";
    EXPECT_EQ(Written(stream), 6);
    // Rows in a burst are held, a buffer's worth at a time.
    const std::string row(79, 'r');
    for (int i = 0; i < 1000; ++i) {
      console.WriteLine(row);
      expected += row + "\n";
    }
    EXPECT_GT(Written(stream), static_cast<long>(PlainConsole::kHeldBytes / 2));
    EXPECT_LT(Written(stream), static_cast<long>(expected.size()));
    console.Flush();
    EXPECT_EQ(Written(stream), static_cast<long>(expected.size()));
    console.Write("  -- Sorting...");
    console.WriteFailureLine("Sort failed");  // with what came before it
    expected += "  -- Sorting...Sort failed\n";
    EXPECT_EQ(Written(stream), static_cast<long>(expected.size()));
    const std::string longer_than_held(PlainConsole::kHeldBytes + 10, 'L');
    console.WriteLine(longer_than_held);
    console.Write("unended");
    expected += longer_than_held + "\nunended";
  }
  EXPECT_EQ(ReadBack(stream), expected);
  std::fclose(stream);
}

// Everything a terminal console writes for one session, run on a fresh console.
template <typename Session>
std::string TerminalBytes(bool colour, Session session) {
  std::FILE* stream = std::tmpfile();
  EXPECT_NE(stream, nullptr);
  if (stream == nullptr) return std::string();
  {
    TerminalConsole console(stream, colour);
    session(console);
  }
  std::rewind(stream);
  std::string bytes;
  for (int c; (c = std::fgetc(stream)) != EOF;) bytes += static_cast<char>(c);
  std::fclose(stream);
  return bytes;
}

// The rows a terminal shows for bytes without escape sequences: text overwrites at the cursor,
// a backspace moves one column left (not past the first), a line feed ends the row.
std::string TerminalScreen(std::string_view bytes) {
  std::string screen, row;
  std::size_t at = 0;
  for (char c : bytes) {
    if (c == '\n') {
      screen += row + '\n';
      row.clear();
      at = 0;
    } else if (c == '\b') {
      if (at > 0) --at;
    } else {
      if (row.size() <= at) row.resize(at + 1, ' ');
      row[at++] = c;
    }
  }
  return screen + row;
}

TEST(TerminalConsole, ColoursWithSgrAndRestoresTheColourAtTheEnd) {
  auto session = [](Console& console) {
    console.SetColour(kLightGrey);
    console.Write("ab[");
    ShowCount(console, 4, "12");
    console.SetColour(12);
    console.EndLine();
  };
  EXPECT_EQ(TerminalBytes(true, session), "\x1b[37mab[     \b\b\b\b\b12\x1b[91m\n\x1b[0m");
  EXPECT_EQ(TerminalBytes(false, session), "ab[     \b\b\b\b\b12\n");
  auto no_colour_set = [](Console& console) { console.WriteLine("ab"); };
  EXPECT_EQ(TerminalBytes(true, no_colour_set), "ab\n");
}

TEST(TerminalConsole, MovesLeftWithBackspacesAndRightByWritingTheRowAgain) {
  std::string bytes = TerminalBytes(false, [](Console& console) {
    console.Write("abcdef");
    console.MoveToColumn(2);
    console.MoveToColumn(5);
    console.Write("X");
    console.MoveToColumn(9);
    console.Write("Z");
    console.EndLine();
  });
  EXPECT_EQ(bytes, "abcdef\b\b\b\b\bbcdXf  Z\n");
}

// Rows without their trailing blanks: a cell that holds a blank looks like an empty one.
std::string WithoutTrailingBlanks(std::string_view rows) {
  std::string out;
  for (char c : rows) {
    if (c == '\n') {
      while (!out.empty() && out.back() == ' ') out.pop_back();
    }
    out += c;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// For every session the terminal shows, row for row, what the plain console emits, and writes
// not one escape sequence without colour.
TEST(TerminalConsole, ShowsWhatThePlainConsoleEmitsWithNoEscapeSequence) {
  struct Case {
    const char* name;
    void (*session)(Console&);
  };
  const Case cases[] = {
      {"counter rewritten in place",
       [](Console& c) {
         c.Write("  -- Reading AB...[");
         for (const char* figure : {"5", "125", "12345", "7"}) ShowCount(c, 20, figure);
         c.Write("] Lines ");
         c.EndLine();
       }},
      {"counter left open, then a shorter figure",
       [](Console& c) {
         c.Write("tree [");
         ShowCount(c, 7, "1000");
         ShowCount(c, 7, "10");
         c.EndLine();
         c.WriteLine("next");
       }},
      {"moves past the row's end and back",
       [](Console& c) {
         c.Write("abc");
         c.MoveToColumn(10);
         c.Write("Z");
         c.MoveToColumn(0);
         c.WriteNumber(-42);
         c.MoveToColumn(12);
         c.EndLine();
       }},
      {"row left unended", [](Console& c) { c.Write("unended"); }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    std::string plain;
    {
      PlainConsole console(&plain);
      test.session(console);
    }
    std::string bytes = TerminalBytes(false, test.session);
    EXPECT_EQ(bytes.find('\x1b'), std::string::npos);
    EXPECT_EQ(WithoutTrailingBlanks(TerminalScreen(bytes)), WithoutTrailingBlanks(plain));
  }
}

// Whether standard output is a terminal, as the host tells it: Windows by the console mode.
bool OutputIsTerminal() {
#ifdef _WIN32
  DWORD mode;
  return GetConsoleMode(GetStdHandle(STD_OUTPUT_HANDLE), &mode) != 0;
#else
  return isatty(fileno(stdout)) == 1;
#endif
}

TEST(HostConsole, ColourIsOffForANonEmptyNoColorAndWithoutATerminalType) {
  const struct {
    const char* no_color;
    const char* term;
    bool colour;
  } cases[] = {
      {nullptr, "xterm", true}, {"", "linux", true},     {"1", "xterm", false},
      {nullptr, nullptr, false}, {nullptr, "", false},   {nullptr, "dumb", false},
      {nullptr, "dumber", true}, {"1", "dumb", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.no_color ? c.no_color : "(unset)") + " " +
                 (c.term ? c.term : "(unset)"));
    EXPECT_EQ(ColourAllowed(c.no_color, c.term), c.colour);
  }
  auto console = NewHostConsole();
  bool plain = dynamic_cast<PlainConsole*>(console.get()) != nullptr;
  EXPECT_EQ(plain, !OutputIsTerminal());
}

#ifndef _WIN32  // Windows has no /dev/full, and no pipe(2)
// A stream that fails every write as a full disk does, and one whose reader has gone.
TEST(PlainConsole, NotesAFailedWriteButNotAGoneReader) {
  std::FILE* full = std::fopen("/dev/full", "w");
  ASSERT_NE(full, nullptr);
  {
    PlainConsole console(full);
    console.WriteLine("a line");
    EXPECT_EQ(console.write_error(), ENOSPC);
    console.WriteLine("another line");
    EXPECT_EQ(console.write_error(), ENOSPC);
  }
  std::fclose(full);

  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  close(ends[0]);
  std::signal(SIGPIPE, SIG_IGN);
  std::FILE* gone = fdopen(ends[1], "w");
  ASSERT_NE(gone, nullptr);
  {
    PlainConsole console(gone);
    console.WriteLine("nobody reads this");
    EXPECT_EQ(console.write_error(), 0);
  }
  std::fclose(gone);
}
#endif

// The host's clock and time() may tick over a second apart (time() can read a coarser clock), so
// the reading must name a moment within a second of the span that time() gives around it.
TEST(HostClock, TellsTheLocalDateAndTimeInRange) {
  auto clock = NewHostClock();
  const std::time_t before = std::time(nullptr);
  const DosDate date = clock->Today();
  const DosTime time = clock->TimeOfDay();
  const std::time_t after = std::time(nullptr);
  std::tm read{};
  read.tm_year = date.year - 1900;
  read.tm_mon = date.month - 1;
  read.tm_mday = date.day;
  read.tm_hour = time.hour;
  read.tm_min = time.minute;
  read.tm_sec = time.second;
  read.tm_isdst = -1;
  const std::time_t moment = std::mktime(&read);
  EXPECT_GE(moment, before - 1);
  EXPECT_LE(moment, after + 1);
  EXPECT_EQ(date.day_of_week, read.tm_wday);  // mktime sets the day of the week the date has
  EXPECT_GE(time.second, 0);
  EXPECT_LE(time.second, 59);
  EXPECT_GE(time.hundredths, 0);
  EXPECT_LE(time.hundredths, 99);
}

}  // namespace
}  // namespace platform
