/*
 * Checks the reading of address words through tables of input and expected result, each row
 * labelled by SCOPED_TRACE so that a failure names its word. Parsed addresses go through one
 * shared helper that compares the numbers, the domain and a single value standing for the wildcard
 * flags. The parse table runs against a base filled with values that must not leak into results,
 * while the chain feeds each result in as the next base. The strict form check, the number
 * conversion and the comparison of addresses have tests of their own.
 */
#include "kestrel/address.h"

#include <gtest/gtest.h>

#include <string>

namespace kestrel {

namespace {

// One value for the four wildcard booleans of an address, so a single comparison shows both that
// the expected flag is set and that the others are clear.
enum class Flag { kNone, kAllZones, kAllNets, kAllNodes, kAllPoints };

// Adds the booleans as 0 or 1 to count the flags set. EXPECT_LE does not stop the test, so with
// two flags set the failure is recorded and the first in the order zones, nets, nodes, points is
// returned.
Flag FlagOf(const Address& a) {
  int set = a.all_zones + a.all_nets + a.all_nodes + a.all_points;
  EXPECT_LE(set, 1) << "at most one flag";
  if (a.all_zones) return Flag::kAllZones;
  if (a.all_nets) return Flag::kAllNets;
  if (a.all_nodes) return Flag::kAllNodes;
  if (a.all_points) return Flag::kAllPoints;
  return Flag::kNone;
}

// The text is the word to parse and its trace label; ExpectAddress does not compare it, so the
// chain test leaves it empty.
struct AddressCase {
  std::string text;
  int zone, net, node, point;
  std::string domain;
  Flag flag;
};

// Each field differs from its default, so a row shows whether a value was inherited or reset: "6"
// must keep 1:234 and FIDONET but end with point 0 and no flag.
Address FidonetBase() {
  Address base;
  base.zone = 1;
  base.net = 234;
  base.node = 5;
  base.point = 9;  // never inherited
  base.domain = "FIDONET";
  base.all_nodes = true;  // flags are never inherited
  return base;
}

void ExpectAddress(const Address& a, const AddressCase& c) {
  EXPECT_EQ(a.zone, c.zone);
  EXPECT_EQ(a.net, c.net);
  EXPECT_EQ(a.node, c.node);
  EXPECT_EQ(a.point, c.point);
  EXPECT_EQ(a.domain.view(), c.domain);
  EXPECT_EQ(FlagOf(a), c.flag);
}

TEST(ParseAddressTest, ReadsWordsAgainstTheBase) {
  // ALL widens by the separators before it: "345/ALL" has no colon, so the net 345 already read is
  // zeroed again and the result covers all zones. The scan stops at ALL, which is why
  // "2:345/6.ALL@NET" keeps the base's domain. A bare "6@" replaces the domain with an empty one,
  // and "65537" wraps to 1.
  const AddressCase cases[] = {
      {"6", 1, 234, 6, 0, "FIDONET", Flag::kNone},
      {"100/7", 1, 100, 7, 0, "FIDONET", Flag::kNone},
      {"2:345/6", 2, 345, 6, 0, "FIDONET", Flag::kNone},
      {"6.1", 1, 234, 6, 1, "FIDONET", Flag::kNone},
      // A point alone is a point of the base's node.
      {".1", 1, 234, 5, 1, "FIDONET", Flag::kNone},
      {"7.1", 1, 234, 7, 1, "FIDONET", Flag::kNone},
      {"2:345/6.1@othernet", 2, 345, 6, 1, "OTHERNET", Flag::kNone},
      {"7@verylongdomain", 1, 234, 7, 0, "VERYLONG", Flag::kNone},
      {"ALL", 0, 0, 0, 0, "FIDONET", Flag::kAllZones},
      {"2:ALL", 2, 0, 0, 0, "FIDONET", Flag::kAllNets},
      {"2:345/ALL", 2, 345, 0, 0, "FIDONET", Flag::kAllNodes},
      {"2:345/6.ALL", 2, 345, 6, 0, "FIDONET", Flag::kAllPoints},
      {"345/ALL", 0, 0, 0, 0, "FIDONET", Flag::kAllZones},
      {"6X", 1, 234, 0, 0, "FIDONET", Flag::kNone},
      // After the "@", ALL is text of the domain.
      {"2:345/6@SMALLNET", 2, 345, 6, 0, "SMALLNET", Flag::kNone},
      {"6@SMALLNET", 1, 234, 6, 0, "SMALLNET", Flag::kNone},
      {"2:345/6.ALL@NET", 2, 345, 6, 0, "FIDONET", Flag::kAllPoints},
      // A "." after the "@" still separates: NET converts to 0 and 7 is the domain.
      {"6@NET.7", 1, 234, 0, 0, "7", Flag::kNone},
      {"", 1, 234, 0, 0, "FIDONET", Flag::kNone},
      {"all", 0, 0, 0, 0, "FIDONET", Flag::kAllZones},
      {"3:45/6@Mixed", 3, 45, 6, 0, "MIXED", Flag::kNone},
      {"6@", 1, 234, 6, 0, "", Flag::kNone},
      {"$1F", 1, 234, 31, 0, "FIDONET", Flag::kNone},
      {"-1", 1, 234, -1, 0, "FIDONET", Flag::kNone},
      {"65537", 1, 234, 1, 0, "FIDONET", Flag::kNone},
      {"32768", 1, 234, -32768, 0, "FIDONET", Flag::kNone},
  };
  for (const AddressCase& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    ExpectAddress(ParseAddress(c.text, FidonetBase()), c);
  }
}

TEST(ParseAddressTest, ChainsFromTheEmptyAddress) {
  // The second word replaces the whole 0:0/5 of the first; the third gives only a node, so 2:345
  // must come from the second.
  Address first = ParseAddress("5", kEmptyAddress);
  ExpectAddress(first, {"", 0, 0, 5, 0, "", Flag::kNone});
  Address second = ParseAddress("2:345/6", first);
  Address third = ParseAddress("7", second);
  ExpectAddress(third, {"", 2, 345, 7, 0, "", Flag::kNone});
}

// Strict enough that a description word, a path, an option or a wildcard is no address, and
// that every address is one ParseAddress reads as written: only digits between the separators,
// numbers that fit, a net for a full address, and a domain of name characters.
TEST(AddressFormTest, TellsAddressesWithANetFromShorthandsAndFromOtherWords) {
  // Many of the kNone rows fail because text is left over: in "5." the scan steps back to just
  // after the 5, and the remaining "." rejects the word. Words such as "$1F", "-0" and "ALL",
  // which ParseAddress does read, must be refused here.
  const struct {
    const char* word;
    AddressForm form;
  } cases[] = {
      {"2:5020/204", AddressForm::kWithNet},
      {"2:5020/204.0", AddressForm::kWithNet},
      {"2:5020/12000", AddressForm::kWithNet},
      {"5025/8.51", AddressForm::kWithNet},
      {"242:1000/1.90", AddressForm::kWithNet},
      {"2:5020/204.1@fidonet", AddressForm::kWithNet},
      {"2:5020/204@fsx-net_2", AddressForm::kWithNet},
      {"32767:32767/32767.32767", AddressForm::kWithNet},
      {"18", AddressForm::kShorthand},
      {"18.4", AddressForm::kShorthand},
      {".4", AddressForm::kShorthand},
      {"7@othernet", AddressForm::kShorthand},
      {"", AddressForm::kNone},
      {".", AddressForm::kNone},
      {"5.", AddressForm::kNone},
      {"2:5020", AddressForm::kNone},  // a zone needs a net
      {":2/3", AddressForm::kNone},
      {"2:/204", AddressForm::kNone},
      {"5020/", AddressForm::kNone},
      {"5020/204/3", AddressForm::kNone},
      {"12/25/98", AddressForm::kNone},
      {"/home/ftp/fido", AddressForm::kNone},
      {"C:\\FD\\AREAS", AddressForm::kNone},
      {"1:2/3@", AddressForm::kNone},
      {"1:2/3@a:b", AddressForm::kNone},
      {"2:5020/204@fidonet.org", AddressForm::kNone},  // ParseAddress splits the domain at "."
      {"2:5020/204@fido\"net", AddressForm::kNone},
      {"2:5020/1381\"", AddressForm::kNone},
      {"2:5020/9696.*", AddressForm::kNone},
      {"2:5020/ALL", AddressForm::kNone},
      {"ALL", AddressForm::kNone},
      {"32768", AddressForm::kNone},
      {"000001", AddressForm::kNone},  // six digits
      {"-0", AddressForm::kNone},
      {"+7", AddressForm::kNone},
      {"$1F", AddressForm::kNone},
      {"6X", AddressForm::kNone},
      {"V34", AddressForm::kNone},
      {"-P2:5030/177", AddressForm::kNone},
      {"Squish", AddressForm::kNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.word);
    EXPECT_EQ(FormOfAddressWord(c.word), c.form);
  }
}

// The sign comes before the "$", so "-$10" is -16. Blanks are skipped only in front: the one at
// the end of "12 " is not a digit and turns the result into 0.
TEST(AddressNumberTest, ConvertsSignedDecimalAndHexLowSixteenBits) {
  const struct {
    std::string text;
    int value;
  } cases[] = {
      {"", 0},         {"12", 12},      {"  12", 12},   {"+7", 7},        {"-7", -7},
      {"$ff", 255},    {"$FF", 255},    {"-$10", -16},  {"$", 0},         {"-", 0},
      {"12 ", 0},      {"5X", 0},       {"FIDONET", 0}, {"65535", -1},    {"65536", 0},
      {"99999999999999999999", -1},  // 10^20 - 1 is -1 modulo 2^16
      {"$12345", 0x2345},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    EXPECT_EQ(AddressNumber(c.text), c.value);
  }
}

TEST(SameAddressTest, ComparesDomainAndNumbersNotFlags) {
  // ALL leaves node 0 beside its flag, so the two addresses differ in all_nodes alone.
  Address all_nodes = ParseAddress("2:345/ALL", kEmptyAddress);
  Address node_zero = ParseAddress("2:345/0", kEmptyAddress);
  EXPECT_TRUE(SameAddress(all_nodes, node_zero));

  // Setting the domains directly bypasses the upper-casing in ParseAddress, which shows that the
  // comparison itself respects letter case.
  Address upper = node_zero;
  upper.domain = "FIDONET";
  Address lower = node_zero;
  lower.domain = "fidonet";
  EXPECT_FALSE(SameAddress(upper, lower));
  EXPECT_TRUE(SameAddress(upper, ParseAddress("2:345/0@fidonet", kEmptyAddress)));

  // Each text departs from 2:345/0 in one field only, in turn zone, net, node, point and domain,
  // so a comparison that skipped a field would fail on its row.
  const char* differ[] = {"3:345/0", "2:346/0", "2:345/1", "2:345/0.1", "2:345/0@X"};
  for (const char* text : differ) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(SameAddress(node_zero, ParseAddress(text, kEmptyAddress)));
  }
}

}  // namespace

}  // namespace kestrel
