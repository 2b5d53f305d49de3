/*
 * Turns the argument list into the settings of an index run. ReadCommandLine checks the command
 * word, then offers the arguments to ReadDefaultFile, which takes only the two-argument form, and
 * otherwise reads the processor and the file from the second and third arguments. The returned
 * command tells the caller whether there is anything to index.
 */
#include "kestrel/index_command.h"

#include "platform/dos_name.h"
#include "toolkit/program_options.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

constexpr std::string_view kIndexWord = "INDEX";
constexpr std::string_view kCommandWords = "INDEX or SHOW";

// "INDEX PROCESSOR" without an areas file, for a processor whose row gives a default file. A rule
// that gives none prints its line, and the command stays none.
bool ReadDefaultFile(const std::vector<std::string>& args,
                     const platform::EnvironmentLookup& environment,
                     const platform::HostConventions& host, platform::Console& console,
                     RunSettings* settings) {
  if (args.size() != 2) return false;
  NamedProcessor processor = NameProcessor(args[1]);
  if (!processor.valid() || processor.row->default_file == nullptr) return false;
  DefaultFile file = processor.row->default_file(environment, host);
  if (file.name.empty()) {
    console.WriteFailureLine(file.unnamed_line);
    // True means that the arguments were dealt with, not that a file was found: the caller stops
    // here with its settings still untouched.
    return true;
  }
  settings->command = KestrelCommand::kIndex;
  settings->processor = processor;
  settings->areas_file_path = file.name;
  settings->areas_file_name = platform::UpperCaseName(file.name);
  settings->areas_file_source = file.origin;
  return true;
}

}  // namespace

RunSettings ReadCommandLine(const std::vector<std::string>& args, platform::Console& console,
                            const platform::EnvironmentLookup& environment,
                            const platform::HostConventions& host) {
  RunSettings settings;
  // An empty list passes this test and ends at the size check below, with nothing printed.
  if (!args.empty() && toolkit::UpperCase(args[0]).view() != kIndexWord) {
    console.WriteFailureLine(toolkit::UnknownCommandLine(args[0], kCommandWords));
    return settings;
  }
  if (ReadDefaultFile(args, environment, host, console, &settings)) return settings;
  // "INDEX SQUISH_10" ends here without a message, as that processor has no default file.
  if (args.size() < 3) return settings;
  settings.command = KestrelCommand::kIndex;
  settings.processor = NameProcessor(args[1]);
  settings.areas_file_path = args[2];
  settings.areas_file_name = platform::UpperCaseName(args[2]);
  // The processor stays in the settings even when it is refused, so callers must go by the
  // command.
  if (!settings.processor.valid()) {
    settings.command = KestrelCommand::kNone;
    console.WriteFailureLine("ERR - Invalid Mail Processor");
    console.WriteFailureLine(ValidProcessorsLine());
  }
  return settings;
}

}  // namespace kestrel
