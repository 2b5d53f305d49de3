/*
 * Fills ShowSettings from a split command line in three steps: processor and file, then option
 * values, then tags. The first step that fails ends the reading, and the syntax line follows
 * whatever that step printed. Settings are written as the steps go, so after a false return they
 * may be half filled and are not to be used.
 */
#include "kestrel/show_command.h"

#include <charconv>
#include <cstdint>

#include "kestrel/address.h"
#include "kestrel/index_command.h"
#include "toolkit/tag_record.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

constexpr std::size_t kFirstTag = 3;  // SHOW PROCESSOR FILE TAG...
// The largest std::int16_t, so the cast in ReadZone cannot change the value.
constexpr int kLargestZone = 32767;

// The zone of --zone: a number from 1 to 32767.
bool ReadZone(std::string_view text, std::int16_t* zone) {
  // An int is wider than the zone, so 40000 is read whole and then refused by the range test
  // instead of wrapping.
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // from_chars stops without an error at the first character that is no digit: "2x" gives 2 with
  // end before the x, and only the comparison with the text's end refuses it. Empty text is an
  // error of its own.
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > kLargestZone) return false;
  *zone = static_cast<std::int16_t>(value);
  return true;
}

// The node of --node: an address with its net; one without a zone takes the default zone where
// it is compared.
bool ReadNode(std::string_view text, Address* node) {
  // The form is tested first because the parsed address is then used with no further check.
  if (FormOfAddressWord(text) != AddressForm::kWithNet) return false;
  *node = ParseAddress(text, kEmptyAddress);
  return true;
}

bool ReadOptionValues(const toolkit::CommandLine& line, platform::Console& console,
                      ShowSettings* settings) {
  // Refused by name, and ahead of the other options, so that an output file given to SHOW is not
  // silently ignored.
  if (line.Has(kKeyFileOption)) {
    console.WriteFailureLine("ERR - --output is an option of INDEX");
    return false;
  }
  settings->json = line.Has('j');
  const std::string* zone = line.Value('z');
  if (zone != nullptr && !ReadZone(*zone, &settings->default_zone)) {
    console.WriteFailureLine("ERR - Not a zone: " + *zone + " (a number from 1 to 32767)");
    return false;
  }
  const std::string* node_text = line.Value('n');
  // Without --node the setting keeps its initial state, and a zone read above still stands.
  if (node_text == nullptr) return true;
  Address node;
  if (!ReadNode(*node_text, &node)) {
    console.WriteFailureLine("ERR - Not a node address: " + *node_text +
                             " (zone:net/node.point, or net/node in the default zone)");
    return false;
  }
  settings->node = node;
  return true;
}

// PROCESSOR FILE, or PROCESSOR alone for a row that gives a default file. A rule that gives no
// file on this host prints its line.
bool ReadProcessorAndFile(const std::vector<std::string>& rest, platform::Console& console,
                          const platform::EnvironmentLookup& environment,
                          const platform::HostConventions& host, ShowSettings* settings) {
  // The command word counts: rest[0] is SHOW, rest[1] the processor and rest[2] the file, so a
  // size below 2 is SHOW alone.
  if (rest.size() < 2) return false;
  settings->processor = NameProcessor(rest[1]);
  bool valid = settings->processor.valid();
  if (rest.size() == 2) {
    // valid() is tested before the row is dereferenced, since an unknown name has a null row.
    // "SHOW QMAIL" ends here because that row has no default-file rule.
    if (!valid || settings->processor.row->default_file == nullptr) return false;
    DefaultFile file = settings->processor.row->default_file(environment, host);
    if (file.name.empty()) console.WriteFailureLine(file.unnamed_line);
    settings->areas_file_path = file.name;
    return !file.name.empty();
  }
  if (!valid) {
    console.WriteFailureLine("ERR - Invalid Mail Processor");
    console.WriteFailureLine(ValidProcessorsLine());
    return false;
  }
  settings->areas_file_path = rest[2];
  return true;
}

}  // namespace

bool IsShowCommand(const std::vector<std::string>& args) {
  return !args.empty() && toolkit::UpperCase(args[0]).view() == "SHOW";
}

bool HasShowOption(const toolkit::CommandLine& line) {
  for (const toolkit::ProgramOption& option : kShowOptions) {
    if (line.Has(option.letter)) return true;
  }
  return false;
}

bool ReadShowCommandLine(const toolkit::CommandLine& line, platform::Console& console,
                         const platform::EnvironmentLookup& environment, ShowSettings* settings,
                         const platform::HostConventions& host) {
  // The && keeps option values from being read after a wrong processor or file, so one run reports
  // one mistake.
  bool read = ReadProcessorAndFile(line.args, console, environment, host, settings) &&
              ReadOptionValues(line, console, settings);
  if (!read) {
    console.WriteFailureLine(kShowSyntax);
    return false;
  }
  // "SHOW QMAIL areas A B" has five arguments, so the tags are 3 and 4; with a default file there
  // are only two and the loop does nothing. Upper case is settled here because the run compares
  // tags exactly. Repeated tags are kept, and the run reports a missing one once.
  for (std::size_t i = kFirstTag; i < line.args.size(); ++i) {
    settings->tags.push_back(toolkit::UpperCased<toolkit::TagRecord::kCapacity>(line.args[i]).str());
  }
  return true;
}

}  // namespace kestrel
