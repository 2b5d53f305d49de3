#include "kestrel/show_command.h"

#include <charconv>
#include <cstdint>

#include "kestrel/address.h"
#include "toolkit/tag_record.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

constexpr std::size_t kFirstTag = 3;  // SHOW PROCESSOR FILE TAG...
constexpr int kLargestZone = 32767;

// The zone of --zone: a number from 1 to 32767.
bool ReadZone(std::string_view text, std::int16_t* zone) {
  int value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return false;
  if (value < 1 || value > kLargestZone) return false;
  *zone = static_cast<std::int16_t>(value);
  return true;
}

// The node of --node: an address with its net; one without a zone takes the default zone where
// it is compared.
bool ReadNode(std::string_view text, Address* node) {
  if (ReadAddressForm(text) != AddressForm::kWithNet) return false;
  *node = ParseAddress(text, kEmptyAddress);
  return true;
}

bool ReadOptionValues(const ShowArguments& args, platform::Console& console,
                      ShowSettings* settings) {
  settings->json = args.json;
  if (!args.zone.empty() && !ReadZone(args.zone, &settings->default_zone)) {
    console.WriteLine("ERR - Not a zone: " + args.zone + " (a number from 1 to 32767)");
    return false;
  }
  if (args.node.empty()) return true;
  Address node;
  if (!ReadNode(args.node, &node)) {
    console.WriteLine("ERR - Not a node address: " + args.node +
                      " (zone:net/node.point, or net/node in the default zone)");
    return false;
  }
  settings->node = node;
  return true;
}

// PROCESSOR FILE, or PROCESSOR alone for a row that gives a default file.
bool ReadProcessorAndFile(const std::vector<std::string>& rest, platform::Console& console,
                          const platform::EnvironmentLookup& environment,
                          ShowSettings* settings) {
  if (rest.size() < 2) return false;
  settings->processor = NameProcessor(rest[1]);
  bool valid = settings->processor.valid();
  if (rest.size() == 2) {
    if (!valid || settings->processor.row->default_file == nullptr) return false;
    settings->areas_file_path = settings->processor.row->default_file(environment).name;
    return true;
  }
  if (!valid) {
    console.WriteLine("ERR - Invalid Mail Processor");
    console.WriteLine(ValidProcessorsLine());
    return false;
  }
  settings->areas_file_path = rest[2];
  return true;
}

}  // namespace

ShowArguments TakeShowOptions(const std::vector<std::string>& args) {
  ShowArguments taken;
  for (std::size_t at = 0; at < args.size(); ++at) {
    const std::string& arg = args[at];
    bool has_value = at + 1 < args.size();
    if ((arg == "-n" || arg == "-z") && has_value) {
      (arg == "-n" ? taken.node : taken.zone) = args[++at];
      taken.any_option = true;
    } else if (arg == "-j") {
      taken.json = taken.any_option = true;
    } else {
      taken.rest.push_back(arg);
    }
  }
  return taken;
}

bool IsShowCommand(const std::vector<std::string>& args) {
  return !args.empty() && toolkit::UpperCase(args[0]).view() == "SHOW";
}

bool ReadShowCommandLine(const ShowArguments& args, platform::Console& console,
                         const platform::EnvironmentLookup& environment, ShowSettings* settings) {
  bool read = ReadProcessorAndFile(args.rest, console, environment, settings) &&
              ReadOptionValues(args, console, settings);
  if (!read) {
    console.WriteLine(kShowSyntax);
    return false;
  }
  for (std::size_t i = kFirstTag; i < args.rest.size(); ++i) {
    settings->tags.push_back(toolkit::UpperCased<toolkit::TagRecord::kCapacity>(args.rest[i]).str());
  }
  return true;
}

}  // namespace kestrel
