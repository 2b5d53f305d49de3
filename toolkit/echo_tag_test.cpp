/*
 * Checks the tag rule in two ways: whole words that are accepted or refused, and the exact offset
 * at which the search stops. The offsets matter because the search tests blocks of eight bytes
 * first and single bytes after that, so each position can take a different path.
 */
#include "toolkit/echo_tag.h"

#include <gtest/gtest.h>

#include <string>

namespace toolkit {
namespace {

TEST(IsEchoTagTest, RefusesControlBytesWildcardsAndColonsAnywhereInTheWord) {
  const struct {
    const char* label;
    std::string word;
    bool tag;
  } cases[] = {
      {"plain tag", "FIDONEWS", true},
      {"slash", "RU.PL/I", true},
      {"odd bytes of real tags", "$CRACK$!AD&D'#+{}", true},
      {"8-bit bytes", "\x80\xe4\xff", true},
      {"DEL", "A\x7f", true},
      {"a tag of 300 bytes", std::string(300, 'A'), true},
      {"empty", "", false},
      {"tab inside", "MFE.OS2\tOS2", false},
      {"control byte at the end", "TAG\x01", false},
      {"control byte past the 75th byte", std::string(80, 'A') + "\x1b", false},
      {"areafix wildcard", "RU.*", false},
      {"question mark", "FIDO?", false},
      {"FTN address", "2:5020/204", false},
      {"URL", "http://fido.example.org/list", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(IsEchoTag(c.word), c.tag);
  }
}

// Every offset within and across the blocks of eight that the search tests at once.
TEST(FirstNoTagByteTest, FindsTheFirstByteThatNoTagHolds) {
  // Sizes up to 20 cover texts shorter than a block, exact blocks, and two blocks with a tail of
  // four bytes. When at equals size no byte is placed, and the expected answer is the size itself.
  for (std::size_t size = 0; size <= 20; ++size) {
    for (std::size_t at = 0; at <= size; ++at) {
      for (char byte : {'\t', '\0', '*', '?', ':', '\x1f'}) {
        std::string text(size, 'A');
        if (at < size) text[at] = byte;
        if (at + 1 < size) text[at + 1] = ':';  // a later one changes nothing
        SCOPED_TRACE(testing::Message() << "size " << size << ", at " << at);
        EXPECT_EQ(FirstNoTagByte(text), at);
      }
    }
  }
  // Seven bytes of "RU.PL/I", two 8-bit bytes and three signs make 12, the size of the text, so
  // none of them stops the search.
  EXPECT_EQ(FirstNoTagByte("RU.PL/I\x80\xff!&#"), 12u);
}

}  // namespace
}  // namespace toolkit
