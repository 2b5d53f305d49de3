/*
 * Checks the name functions with tables of literal names, most of them chosen at a boundary
 * between two rules. The functions keep no state, so the rows are independent and their order does
 * not matter. Table loops and EXPECT checks let a failing row be reported while the rest still
 * run, with the name in the message to tell rows apart.
 */
#include "platform/dos_name.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace platform {
namespace {

TEST(DosName, SplitNameEndsTheDirectoryAtTheLastSeparatorAndTheBaseAtTheFirstDot) {
  struct Case {
    const char* name;
    const char* directory;
    const char* base;
    const char* extension;
  };
  // The rows pair rules that could clash: a dot inside the directory, a second dot that stays in
  // the extension, a leading dot that leaves the base empty, and a bare drive colon that ends the
  // directory.
  const Case cases[] = {
      {"C:\\SQUISH\\SQUISH.CFG", "C:\\SQUISH\\", "SQUISH", ".CFG"},
      {"/etc/ftn/squish.cfg", "/etc/ftn/", "squish", ".cfg"},
      {"AREAS.OLD.CFG", "", "AREAS", ".OLD.CFG"},
      {"C:AREAS.BBS", "C:", "AREAS", ".BBS"},
      {"MIXED/DIR\\NAME", "MIXED/DIR\\", "NAME", ""},
      {"DIR.X\\FILE", "DIR.X\\", "FILE", ""},
      {".\\.HIDDEN", ".\\", "", ".HIDDEN"},
      {"DIR\\", "DIR\\", "", ""},
      {"", "", "", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    NameParts parts = SplitName(c.name);
    EXPECT_EQ(parts.directory, c.directory);
    EXPECT_EQ(parts.base, c.base);
    EXPECT_EQ(parts.extension, c.extension);
  }
}

TEST(DosName, DrivePrefixIsALetterAndAColon) {
  struct Case {
    const char* name;
    bool drive;
  };
  // "CC:X" and "\C:" do hold a colon, but not at index 1, where the prefix needs it.
  const Case cases[] = {{"C:\\X", true}, {"c:x", true}, {"Z:", true}, {"1:\\X", false},
                        {":X", false},   {"C", false},  {"CC:X", false}, {"\\C:", false},
                        {"", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(HasDrivePrefix(c.name), c.drive);
  }
}

TEST(DosName, NameComponentsDropEmptyPartsAndTellAbsoluteNames) {
  bool absolute = false;
  EXPECT_EQ(NameComponents("\\ETC//FTN\\SQUISH.CFG", &absolute),
            (std::vector<std::string>{"ETC", "FTN", "SQUISH.CFG"}));
  EXPECT_TRUE(absolute);
  // The flag still holds true from the call above, so this also shows that a relative name sets it
  // to false and does not merely leave it alone.
  EXPECT_EQ(NameComponents(".\\LISTS/", &absolute), (std::vector<std::string>{".", "LISTS"}));
  EXPECT_FALSE(absolute);
  EXPECT_TRUE(NameComponents("", &absolute).empty());
  EXPECT_FALSE(absolute);
}

TEST(DosName, SameNameIgnoresOnlyTheCaseOfAToZ) {
  EXPECT_TRUE(SameNameIgnoringCase("Echoes.Txt", "ECHOES.TXT"));
  EXPECT_TRUE(SameNameIgnoringCase("", ""));
  EXPECT_FALSE(SameNameIgnoringCase("ECHOES.TXT", "ECHOES.TX"));
  EXPECT_FALSE(SameNameIgnoringCase("\xe4", "\xc4"));  // accented letters are not folded
  EXPECT_FALSE(SameNameIgnoringCase("@", "`"));        // 0x40 and 0x60 differ by the case bit
}

// With an extension, a trailing ":" or text after it, trailing blanks and in any letter case.
TEST(DosName, DeviceNamesAreTheReservedBasesBeforeADotOrAColon) {
  for (const char* name : {"CON", "nul", "Aux", "PRN", "COM1", "lpt9", "CONIN$", "conout$",
                           "NUL.KEY", "nul.txt.bak", "AUX:", "COM1:x", "NUL:", "PRN .KEY", "CON .",
                           "LISTS\\COM1.KEY", "C:NUL", "D:\\FD\\AUX:", "NUL\\ECHOES.TXT"}) {
    EXPECT_TRUE(NamesDevice(name)) << name;
  }
  // Near misses: " NUL" keeps its leading blank because only trailing ones are dropped, and "C:"
  // has no component left once the prefix is gone.
  for (const char* name : {"", "CONSOLE.TXT", "COM10", "COM0", "LPT", "NULL.RDM", "AUXILIAR.KEY",
                           "C:", "C:\\FD\\AREAS.BBS", "XNUL", "CON_LIST", " NUL", "BACKBONE"}) {
    EXPECT_FALSE(NamesDevice(name)) << name;
  }
  EXPECT_TRUE(IsDeviceName("COM1:x"));
  EXPECT_FALSE(IsDeviceName("C:NUL"));  // a part, not a name: the drive letter is its base
}

TEST(DosName, WildcardsMatchOneCharacterOrAnyRunIgnoringCase) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  // "*.*" needs a real dot, so "README" does not match it. "a*b*c" fails on "aXbYcZ" because the
  // pattern must reach the end of the name, and the last row shows that bytes above 0x7F are not
  // folded.
  const Case cases[] = {
      {"*", "", true},          {"*", "anything.txt", true}, {"*.*", "README", false},
      {"*.TXT", "echoes.txt", true}, {"*.TXT", "echoes.txt.bak", false},
      {"ECH?ES.*", "Echoes.Txt", true}, {"?", "", false},   {"??", "ab", true},
      {"a*b*c", "aXbYc", true}, {"a*b*c", "aXbYcZ", false}, {"*ab", "aab", true},
      {"", "", true},           {"", "a", false},            {"a**", "a", true},
      {"*\xe4", "x\xc4", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pattern) + " / " + c.name);
    EXPECT_EQ(WildcardMatch(c.pattern, c.name), c.match);
  }
  EXPECT_TRUE(HasWildcards("A?C"));
  EXPECT_TRUE(HasWildcards("*"));
  EXPECT_FALSE(HasWildcards("ABC.TXT"));
}

TEST(DosName, WildcardMatchStaysFastOnPathologicalPatterns) {
  std::string name(5000, 'a');
  std::string pattern;
  // Each "*a" settles on the next "a" at once, which uses 50 characters. The star before "b" then
  // walks through the other 4950 and finds no "b", so the answer comes after one pass over the
  // name.
  for (int i = 0; i < 50; ++i) pattern += "*a";
  pattern += "*b";
  EXPECT_FALSE(WildcardMatch(pattern, name));  // exponential backtracking would never finish
}

}  // namespace
}  // namespace platform
