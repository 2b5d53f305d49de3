/*
 * Checks the tag order and record normalization on raw 76-byte records. Fixed cases pin down what
 * TagLess answers and tie it to the order of the TagRecord values read from the same bytes.
 * TagLess then serves as the reference for TagPivot on random records, and TagRecord::FromBytes as
 * the reference for NormalizeTagRecord.
 */
#include "toolkit/tag_record.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace toolkit {

namespace {

// A 76-byte record whose length byte is `length` and whose text bytes are `text`, padded with
// noise.
std::string Record(std::string_view text, unsigned char length) {
  // The filler is nonzero, so a comparison that read past the length byte could change its answer.
  std::string record(kTagRecordSize, '\x5A');
  record[0] = static_cast<char>(length);
  record.replace(1, text.size(), text);
  return record;
}

std::string Record(std::string_view text) {
  return Record(text, static_cast<unsigned char>(text.size()));
}

TEST(TagLessTest, OrdersByUnsignedBytesThenShorterFirst) {
  struct Case {
    std::string a;
    std::string b;
    bool less;
  };
  // The bytes 0x80 and 0xE4 would be negative as signed chars and sort before the letters; as
  // unsigned values they sort after them.
  const Case cases[] = {
      {Record("ABC"), Record("ABCD"), true},
      {Record("ABCD"), Record("ABC"), false},
      {Record("AB"), Record("B"), true},
      {Record("Z"), Record("\x80"), true},
      {Record("\xE4"), Record("z"), false},
      {Record(""), Record("A"), true},
      {Record("SAME"), Record("SAME"), false},
      {Record(""), Record(""), false},
      // Bytes past the length do not count.
      {Record("AB", 1), Record("A"), false},
      {Record("A"), Record("AB", 1), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.a.substr(0, 8)) + " vs " +
                 testing::PrintToString(c.b.substr(0, 8)));
    EXPECT_EQ(TagLess(c.a.data(), c.b.data()), c.less);
    EXPECT_EQ(TagLess(c.a.data(), c.b.data()),
              TagRecord::FromBytes(c.a.data()) < TagRecord::FromBytes(c.b.data()));
  }
}

// Neither record may sort before the other, since 255 counts as 75 and the texts match.
TEST(TagLessTest, LengthBytesAbove75CountAs75) {
  std::string full = Record(std::string(75, 'T'));
  std::string damaged = Record(std::string(75, 'T'), 255);
  EXPECT_FALSE(TagLess(full.data(), damaged.data()));
  EXPECT_FALSE(TagLess(damaged.data(), full.data()));
  EXPECT_EQ(TagRecord::FromBytes(damaged.data()).size(), 75u);
}

TEST(TagPivotTest, AnswersAsTagLessDoesWithThePivotOnEitherSide) {
  std::mt19937 random(855);
  auto random_record = [&] {
    // Lengths around eight, length bytes above 75, few letters and noise behind the tag.
    std::string text(random() % 20, ' ');
    // The zero byte makes prefixes tie between different tags: "A" and "A\0" both pad to the same
    // eight bytes, so the lengths must decide.
    for (char& c : text) c = "\0AB\xff"[random() % 4];
    unsigned char length = random() % 10 == 0 ? static_cast<unsigned char>(76 + random() % 180)
                                              : static_cast<unsigned char>(text.size());
    if (length > 75) text += std::string(75 - text.size(), 'Z');
    return Record(text, length);
  };
  for (int round = 0; round < 300; ++round) {
    std::string pivot_record = random_record();
    // The pivot keeps a pointer into pivot_record, which must stay alive and unchanged through the
    // inner loop.
    TagPivot pivot(pivot_record.data());
    for (int i = 0; i < 100; ++i) {
      std::string item = random_record();
      ASSERT_EQ(pivot.Before(item.data()), TagLess(item.data(), pivot_record.data()));
      ASSERT_EQ(pivot.After(item.data()), TagLess(pivot_record.data(), item.data()));
    }
  }
}

TEST(NormalizeTagRecordTest, GivesTheBytesFromBytesReads) {
  std::mt19937 random(75);
  for (int round = 0; round < 2000; ++round) {
    std::string record(kTagRecordSize, ' ');
    for (char& c : record) c = static_cast<char>(random() % 256);
    // A random byte exceeds 75 in 180 of 256 cases, so every third round forces a length from 0 to
    // 75.
    if (round % 3 == 0) record[0] = static_cast<char>(random() % 76);
    TagRecord read = TagRecord::FromBytes(record.data());
    NormalizeTagRecord(reinterpret_cast<unsigned char*>(record.data()));
    ASSERT_EQ(record, std::string(reinterpret_cast<const char*>(&read), sizeof read));
  }
}

}  // namespace

}  // namespace toolkit
