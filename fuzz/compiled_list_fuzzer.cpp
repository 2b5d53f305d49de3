// Fuzz target: the reader of a compiled list over any key file and description file.
//
// The input is the key file's bytes, then, after the first "\n--RDM--\n", the description file's
// bytes; without that mark there is no description file. Whatever the bytes and however short the
// files' reads are, loading either fails and leaves the list empty, or succeeds with a list that
// keeps to the files: one tree node per key line, the lines listed in tag order, each record
// listed once with its tag, and every listed tag found again.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "plover/compiled_list.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"
#include "toolkit/tag_tree.h"

namespace {

constexpr std::string_view kMark = "\n--RDM--\n";
constexpr std::size_t kChunks[] = {1 << 20, 1, 7};

std::size_t Count(std::string_view bytes, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = bytes.find(what); at != std::string_view::npos;
       at = bytes.find(what, at + what.size())) {
    ++count;
  }
  return count;
}

void CheckLoaded(plover::CompiledList& list, std::string_view key) {
  FUZZ_CHECK(list.tag_count() == Count(key, "\r\n"));
  FUZZ_CHECK(static_cast<std::size_t>(list.tree().node_count()) == list.tag_count());
  std::size_t echos = 0;
  std::size_t described = 0;
  std::string previous;
  list.ForEachEcho([&](std::string_view tag, std::string_view description) {
    FUZZ_CHECK(tag.size() <= 75 && description.size() <= 120);
    FUZZ_CHECK(echos == 0 || !(tag < previous));
    previous = tag;
    ++echos;
    if (!description.empty()) ++described;
  });
  FUZZ_CHECK(echos == list.tag_count());
  FUZZ_CHECK(described == list.record_count());
  list.ForEachEcho([&](std::string_view tag, std::string_view) {
    FUZZ_CHECK(list.ForEachDescription(tag, [](std::string_view) {}));
  });
}

// Loads the files with reads of at most `chunk` bytes; returns the error line, empty when loaded.
std::string Load(std::string_view key, const std::string_view* descriptions, std::size_t chunk) {
  testing_support::MemoryFileSystem fs;
  fs.SetReadChunk(chunk);
  fs.WriteFile("FUZZ.KEY", key);
  std::unique_ptr<platform::File> key_file;
  std::unique_ptr<platform::File> description_file;
  FUZZ_CHECK(fs.OpenRead("FUZZ.KEY", &key_file).ok());
  if (descriptions != nullptr) {
    fs.WriteFile("FUZZ.RDM", *descriptions);
    FUZZ_CHECK(fs.OpenRead("FUZZ.RDM", &description_file).ok());
  }
  plover::CompiledList list;
  platform::Status status = list.Load(*key_file, description_file.get());
  if (status.ok()) {
    CheckLoaded(list, key);
  } else {
    FUZZ_CHECK(list.tag_count() == 0 && list.record_count() == 0);
    FUZZ_CHECK(list.tree().node_count() == 0);
  }
  return status.ok() ? std::string() : toolkit::ErrorLine(status);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t mark = bytes.find(kMark);
  std::string_view key = bytes.substr(0, mark);
  std::string_view descriptions;
  if (mark != std::string_view::npos) descriptions = bytes.substr(mark + kMark.size());
  const std::string_view* given = mark != std::string_view::npos ? &descriptions : nullptr;
  const std::string first = Load(key, given, kChunks[0]);
  for (std::size_t chunk : kChunks) FUZZ_CHECK(Load(key, given, chunk) == first);
  return 0;
}
