#include "toolkit/line_writer.h"

#include <gtest/gtest.h>

#include <string>

namespace toolkit {
namespace {

std::string Written(long long value) {
  LineWriter line;
  line.Commit(PutNumber(line.Reserve(kNumberRoom), value));
  return std::string(line.text());
}

// Every number from the table of digit pairs and past it, and the extremes, as decimal.
TEST(PutNumberTest, WritesEveryNumberAsDecimal) {
  for (long long value = -100; value <= 10100; ++value) {
    ASSERT_EQ(Written(value), std::to_string(value));
  }
  for (long long value : {32767LL, -32768LL, 9223372036854775807LL, -9223372036854775807LL - 1}) {
    EXPECT_EQ(Written(value), std::to_string(value));
  }
}

// One writer serves every line: Clear starts the next text, and the buffer grows past its first
// room, keeping what was written.
TEST(LineWriterTest, ClearStartsANewTextAndTheBufferGrowsKeepingTheText) {
  LineWriter line;
  const std::string long_text(10000, 'x');
  for (int number = 0; number < 3; ++number) {
    line.Clear();
    char* out = line.Reserve(kNumberRoom);
    line.Commit(PutNumber(out, number));
    line.Commit(PutBytes(line.Reserve(long_text.size()), long_text));
    EXPECT_EQ(line.text(), std::to_string(number) + long_text);
  }
}

TEST(LineWriterDeathTest, AWritePastTheRoomMadeStopsTheProgram) {
  LineWriter line;
  char* out = line.Reserve(2);
  EXPECT_DEATH(line.Commit(out + 3), "");
}

}  // namespace
}  // namespace toolkit
