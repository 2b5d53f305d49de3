// The replay main of a fuzz target built without libFuzzer: runs the target once on every file
// named on the command line, and on every file of every directory named there (in name order), so
// that each seed and each crash kept in the corpus is an ordinary test.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

namespace fs = std::filesystem;

// The files an argument names: the file itself, or a directory's regular files in name order.
bool InputsOf(const fs::path& argument, std::vector<fs::path>* inputs) {
  std::error_code error;
  if (!fs::is_directory(argument, error)) {
    inputs->push_back(argument);
    return true;
  }
  std::vector<fs::path> files;
  for (const fs::directory_entry& entry : fs::directory_iterator(argument, error)) {
    if (entry.is_regular_file(error)) files.push_back(entry.path());
  }
  if (error) {
    std::fprintf(stderr, "cannot list %s: %s\n", argument.string().c_str(),
                 error.message().c_str());
    return false;
  }
  std::sort(files.begin(), files.end());
  inputs->insert(inputs->end(), files.begin(), files.end());
  return true;
}

bool RunOne(const fs::path& input) {
  std::ifstream stream(input, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(stream)),
                          std::istreambuf_iterator<char>());
  if (!stream.good() && !stream.eof()) {
    std::fprintf(stderr, "cannot read %s\n", input.string().c_str());
    return false;
  }
  std::fprintf(stderr, "running %s (%zu bytes)\n", input.string().c_str(), bytes.size());
  LLVMFuzzerTestOneInput(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size());
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<fs::path> inputs;
  for (int i = 1; i < argc; ++i) {
    if (!InputsOf(argv[i], &inputs)) return 1;
  }
  if (inputs.empty()) {
    std::fprintf(stderr, "usage: %s corpus-file-or-directory...\n", argv[0]);
    return 1;
  }
  for (const fs::path& input : inputs) {
    if (!RunOne(input)) return 1;
  }
  std::fprintf(stderr, "%zu inputs ran\n", inputs.size());
  return 0;
}
