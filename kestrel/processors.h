// The indexer's command line "INDEX {Mail Processor} {Areas file name}", the processor table, the
// message base table and the line parser installed from them.
//
// The tables are constants searched in order; a name matches only as a whole word of the same
// length. Both JMail versions share code 3 and one parser, which also takes the message base kind
// named after a "," in the processor argument. HUSKY (code 6) has no line parser: its fidoconfig
// files are read by their own preprocessor, and its areas file may be left out of the command line.
#ifndef KESTREL_PROCESSORS_H_
#define KESTREL_PROCESSORS_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "kestrel/parsers/line_parser.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "toolkit/short_string.h"

namespace kestrel {

// Processor codes: 0 none, 1 ZMailH 1.25, 2 QEcho, 3 JMail 2.10 or 2.80, 4 Squish 1.0, 5 QMail,
// 6 the husky tossers' fidoconfig.
inline constexpr std::int16_t kNoProcessor = 0;
inline constexpr std::int16_t kJMailProcessor = 3;
inline constexpr std::int16_t kHuskyProcessor = 6;

using ProcessorArgument = toolkit::ShortString<30>;

enum class KestrelCommand : std::uint8_t { kNone, kIndex };

// What the command line sets for the run; read-only once the parser is installed.
struct RunSettings {
  KestrelCommand command = KestrelCommand::kNone;
  std::int16_t processor_code = kNoProcessor;
  MessageBaseKind message_base = MessageBaseKind::kNone;  // stays none unless the code is 3
  std::string areas_file_name;                            // upper case, whole, for the console
  std::string areas_file_path;                            // as typed, for the host to resolve
  // For HUSKY without an areas file: where the file name came from, said on the Indexing line.
  std::string_view areas_file_source;
  LineParser line_parser;                                 // none for codes 0 and 6
};

// The processor code of a name such as "SQUISH_10" (upper case), or 0.
std::int16_t FindProcessor(std::string_view name);
// The message base kind of "HUDSON", "SQUISH" or "JAM" (upper case), or none.
MessageBaseKind FindMessageBase(std::string_view name);
// The line parser of a processor code, carrying the message base kind; none for code 0.
LineParser InstallLineParser(std::int16_t processor_code, MessageBaseKind message_base);

// Reads the arguments (after the program name) and installs the line parser. A first argument that
// is not the command word "INDEX" (any letter case) prints the line that says so. With three or
// more arguments and a processor (or JMail message base) not in the tables, the command stays none
// and "ERR - Invalid Mail Processor" is printed, followed by the valid processor arguments.
// "INDEX HUSKY" alone reads the file that FIDOCONFIG names in the environment, else
// /etc/fido/config.
RunSettings ReadCommandLine(const std::vector<std::string>& args, platform::Console& console,
                            const platform::EnvironmentLookup& environment =
                                platform::HostEnvironmentVariable);

// "Valid mail processors: ZMAILH_125 QECHO JMAIL_210,BASE ... (BASE: HUDSON, SQUISH or JAM)"
std::string ValidProcessorsLine();
// The help's table of processor arguments, one a line with the mail processor's name.
void PrintProcessorHelp(platform::Console& console);

}  // namespace kestrel

#endif  // KESTREL_PROCESSORS_H_
