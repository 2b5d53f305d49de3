// Inputs of the whole-program tests: numbered tags, a raw echo list and a QMail areas file of them.
// The key file they should give is testing_support::ExpectedKeyFile.
#ifndef TESTS_PROGRAM_INPUTS_H_
#define TESTS_PROGRAM_INPUTS_H_

#include <string>
#include <vector>

namespace program_testing {

// "TAG.100000", "TAG.100001", ...: distinct, and in sorted order.
std::vector<std::string> NumberedTags(int count);

// One echo a line, CR LF; every `described_every`-th line has a description.
std::string RawList(const std::vector<std::string>& tags, int described_every = 1);

// A header line, then one QMail area line per tag, CR LF.
std::string QMailAreas(const std::vector<std::string>& tags);

}  // namespace program_testing

#endif  // TESTS_PROGRAM_INPUTS_H_
