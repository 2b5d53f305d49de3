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

}  // namespace
}  // namespace toolkit
