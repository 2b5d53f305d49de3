#include "kestrel/parsers/area_links.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {

namespace {

// The words after the tag end with addresses, one of them with a net; a description word, a path
// or a shorthand without an address before it is none, and options may stand before the nodes.
TEST(AreaLinksTest, AnAreaHasLinksWhenItsLastWordsAreAddressesOneWithANet) {
  const struct {
    LinksTest test;
    std::string line;
    bool links;
  } cases[] = {
      {QMailLineHasLinks, "C:\\MAIL GARDEN 1:234/5 2:345/6 7", true},
      {QMailLineHasLinks, "#X $CRACK$ -z 2 -d \"Cracks\" 2:5020/204 5025/8.51 18 20", true},
      {QMailLineHasLinks, "- LINUX.GER -d \"Fido Linux\" 2:2452/110.90 .99", true},
      {QMailLineHasLinks, "/u1/files FIDO_DE -l 1 242:1000/77 3 7 1001/0", true},
      {QMailLineHasLinks, "P\tTAG\t\t2:5020/1,\t3", true},
      {QMailLineHasLinks, "Garden Gate BBS ! Sysop", false},
      {QMailLineHasLinks, "VSU Station!Andy Igoshin", false},
      {QMailLineHasLinks, "P TAG", false},
      {QMailLineHasLinks, "P TAG 18 20", false},
      {QMailLineHasLinks, "P 2:5020/1", false},  // the address is the tag, not a link
      {QMailLineHasLinks, "P TAG 2:5020/1 sysop", false},
      {QMailLineHasLinks, "P TAG /var/spool/fido 1998/12/31", false},
      {QMailLineHasLinks, "1 TAG 1:234/5 R6", false},  // QMail's nodes carry no marks
      {ZMailHLineHasLinks, "1 TAG 1:234/5 R6 !W7", true},
      {ZMailHLineHasLinks, "1 TAG V34 Wiosna", false},
      {JMailLineHasLinks, "12 GARDENING 1:234/5 6 ; ask the moderator first", true},
      {JMailLineHasLinks, "O D:\\MAIL\\PASS GARDENING 1:234/5", true},
      {JMailLineHasLinks, "O 2:5020/1 TAG", false},  // the path, not a link
      {JMailLineHasLinks, "$D:\\M TAG ; 1:234/5", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(c.test(c.line), c.links);
  }
}

}  // namespace

}  // namespace kestrel
