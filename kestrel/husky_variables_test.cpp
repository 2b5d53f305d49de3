/*
 * Checks how bracketed names are replaced, with a local map in place of the host's environment so
 * that the result is the same on every machine. The table and the steps after it share one set of
 * variables, so the later steps, which change it, must stay last.
 */
#include "kestrel/husky_variables.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "kestrel/parsers/husky_lines.h"

namespace {

TEST(HuskyVariablesTest, VariablesExpandFromSetValuesThenTheEnvironment) {
  // "lower" is also set below, so "[lower]" giving "set" shows that a set value hides the
  // environment's.
  std::map<std::string, std::string> environment = {{"HOME", "/home/fido"}, {"lower", "env"}};
  kestrel::HuskyVariables variables([&](std::string_view name, std::string* value) {
    auto found = environment.find(std::string(name));
    if (found == environment.end()) return false;
    *value = found->second;
    return true;
  });
  variables.Set("Base", "/var/spool");
  variables.Set("lower", "set");
  const struct {
    const char* text;
    const char* expanded;
  } cases[] = {
      {"[base]/echo", "/var/spool/echo"},
      {"[BASE]/[HOME]", "/var/spool//home/fido"},
      {"[home]", ""},  // environment names match exactly
      {"[lower]", "set"},
      {"[OS] [module]", "UNIX hpt"},
      {"[#] [[] x", "# [ x"},
      {"[unknown]x", "x"},
      {"open [ without close", "open [ without close"},
      {"[[base]]", "]"},
      {"`rm -rf /`", "`rm -rf /`"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    std::string out;
    variables.Expand(c.text, &out);
    EXPECT_EQ(out, c.expanded);
  }
  // "Base" was set in another case; the removal works because both names upper-case to the same
  // key.
  variables.Set("BASE", "");
  std::string out;
  variables.Expand("[base]", &out);
  EXPECT_EQ(out, "");
  std::string long_value(5000, 'v');
  variables.Set("long", long_value);
  out.clear();
  // Two values of 5000 characters would make 10000, so the output must be cut to exactly the
  // capacity.
  variables.Expand("[long][long]", &out);
  EXPECT_EQ(out.size(), kestrel::kHuskyLineCapacity);
}

}  // namespace
