/*
 * Builds the test inputs as line lists and leaves their joining into file bytes to DosText.
 */
#include "tests/program_inputs.h"

#include "test_support/runs/run_files.h"

namespace program_testing {

std::vector<std::string> NumberedTags(int count) {
  std::vector<std::string> tags;
  // Starting at 100000 keeps six digits, and so text order equal to number order, up to 900,000
  // tags.
  for (int i = 0; i < count; ++i) tags.push_back("TAG." + std::to_string(100000 + i));
  return tags;
}

std::string RawList(const std::vector<std::string>& tags, int described_every) {
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    bool described = i % static_cast<std::size_t>(described_every) == 0;
    lines.push_back(described ? tags[i] + " The echo " + tags[i] : tags[i]);
  }
  return testing_support::DosText(lines);
}

std::string QMailAreas(const std::vector<std::string>& tags) {
  std::vector<std::string> lines = {"Garden Gate BBS ! Sysop"};
  for (const std::string& tag : tags) lines.push_back("C:\\MAIL " + tag + " 1:234/5");
  return testing_support::DosText(lines);
}

}  // namespace program_testing
