// Fuzz target: what "kestrel show" prints, whatever the file holds.
//
// The input is an areas file (and a fidoconfig), read with every processor; its first byte, when
// there is one, picks the default zone. Every line that show prints with --json is one JSON object
// that a strict reader takes, pure ASCII, with every field of an area of the right kind; each link's
// address is its fields; and the row that show prints without --json for the same area is the
// object's tag, path or board and links, read back from the JSON: so the escapes give back every
// byte. A run that fails ends with one error line in both forms, after the same areas. AUTO shows
// what the processor it picks shows, less that processor's own refusal of the file, or it refuses
// with one error line.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "fuzz/fuzz_check.h"
#include "fuzz/json_check.h"
#include "kestrel/processor_evidence.h"
#include "kestrel/processors.h"
#include "kestrel/show_run.h"
#include "platform/console.h"
#include "test_support/platform/memory_file_system.h"
#include "toolkit/failure_report.h"

namespace {

using fuzzing::JsonValue;
using Kind = JsonValue::Kind;

constexpr const char* kProcessors[] = {"SQUISH_10",        "QMAIL",           "QECHO",
                                       "ZMAILH_125",       "JMAIL_210,HUDSON", "JMAIL_280,SQUISH",
                                       "JMAIL_280,JAM",    "HUSKY"};

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1) {
    lines.push_back(text.substr(start, end - start));
  }
  FUZZ_CHECK(start == text.size());  // every line is ended
  return lines;
}

std::vector<std::string> Show(std::string_view bytes, std::int16_t zone, const char* processor,
                              bool json) {
  testing_support::MemoryFileSystem fs;
  fs.SetReadChunk(7);
  fs.WriteFile("areas", bytes);
  kestrel::ShowSettings settings;
  settings.processor = kestrel::NameProcessor(processor);
  settings.areas_file_path = "areas";
  settings.default_zone = zone;
  settings.json = json;
  settings.environment = nullptr;
  std::string text;
  {
    platform::PlainConsole console(&text);
    kestrel::ShowRun(settings, console, fs);
  }
  return Lines(text);
}

const JsonValue& Field(const JsonValue& object, std::string_view name, Kind kind) {
  const JsonValue* field = object.Member(name);
  FUZZ_CHECK(field != nullptr && field->kind == kind);
  return *field;
}

// The row of the area, made from its JSON object.
std::string RowOf(const JsonValue& area) {
  std::string row = Field(area, "tag", Kind::kString).text + "\t";
  const std::string& path = Field(area, "path", Kind::kString).text;
  row += path.empty() ? Field(area, "board", Kind::kString).text : path;
  for (const JsonValue& link : Field(area, "links", Kind::kArray).items) {
    FUZZ_CHECK(link.kind == Kind::kObject && link.items.size() == 8);
    std::string address = Field(link, "zone", Kind::kNumber).text + ":" +
                          Field(link, "net", Kind::kNumber).text + "/" +
                          Field(link, "node", Kind::kNumber).text + "." +
                          Field(link, "point", Kind::kNumber).text;
    const std::string& domain = Field(link, "domain", Kind::kString).text;
    if (!domain.empty()) address += "@" + domain;
    FUZZ_CHECK(Field(link, "address", Kind::kString).text == address);
    Field(link, "excluded", Kind::kBool);
    row += "\t" + Field(link, "mark", Kind::kString).text + address;
  }
  return row;
}

void CheckArea(const JsonValue& area, const char* processor, const std::string& row) {
  FUZZ_CHECK(area.kind == Kind::kObject && area.items.size() == 11);
  for (const JsonValue& word : Field(area, "unparsed", Kind::kArray).items) {
    FUZZ_CHECK(word.kind == Kind::kString && !word.text.empty());
  }
  for (const char* text : {"options", "description", "comment", "file"}) {
    Field(area, text, Kind::kString);
  }
  FUZZ_CHECK(Field(area, "processor", Kind::kString).text == processor);
  FUZZ_CHECK(std::stol(Field(area, "line", Kind::kNumber).text) >= 1);
  FUZZ_CHECK(RowOf(area) == row);
}

void CheckProcessor(std::string_view bytes, std::int16_t zone, const char* processor) {
  std::vector<std::string> objects = Show(bytes, zone, processor, true);
  std::vector<std::string> rows = Show(bytes, zone, processor, false);
  FUZZ_CHECK(objects.size() == rows.size());
  for (std::size_t i = 0; i < objects.size(); ++i) {
    if (i + 1 == objects.size() && objects[i].starts_with("ERROR - ")) {
      FUZZ_CHECK(rows[i] == objects[i]);
      break;
    }
    JsonValue area;
    FUZZ_CHECK(fuzzing::JsonReader(objects[i]).Read(&area));
    CheckArea(area, processor, rows[i]);
  }
}

void CheckAuto(std::string_view bytes, std::int16_t zone) {
  std::vector<std::string> shown = Show(bytes, zone, "AUTO", true);
  testing_support::MemoryFileSystem fs;
  fs.WriteFile("areas", bytes);
  kestrel::NamedProcessor pick;
  // A refusal names the command of the run, show.
  platform::Status picking = kestrel::PickProcessor({fs, "areas", nullptr, nullptr, "show"}, &pick);
  if (!picking.ok()) {
    FUZZ_CHECK(shown.size() == 1 && shown[0] == toolkit::ErrorLine(picking));
    return;
  }
  std::string name = pick.argument();
  std::vector<std::string> picked = Show(bytes, zone, name.c_str(), true);
  if (!picked.empty() && picked.back().starts_with("ERROR - show failed for areas: ")) {
    picked.pop_back();
  }
  FUZZ_CHECK(shown == picked);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  auto zone = static_cast<std::int16_t>(size > 0 ? 1 + data[0] % 8 : kestrel::kDefaultZone);
  for (const char* processor : kProcessors) CheckProcessor(bytes, zone, processor);
  CheckAuto(bytes, zone);
  return 0;
}
