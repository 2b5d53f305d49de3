#include "kestrel/processors.h"

#include <iterator>

#include "kestrel/parsers/grammars.h"
#include "kestrel/parsers/husky.h"
#include "kestrel/words.h"
#include "platform/dos_name.h"
#include "toolkit/program_options.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

constexpr std::string_view kIndexWord = "INDEX";

struct Processor {
  std::string_view name;
  std::int16_t code;
  LineParseFunction parse;
  std::string_view title;  // the mail processor's own name, for the help
};

constexpr Processor kProcessors[] = {
    {"ZMAILH_125", 1, ParseZMailHLine, "ZMailH 1.25"},
    {"QECHO", 2, ParseQEchoLine, "QEcho"},
    {"JMAIL_210", 3, ParseJMailLine, "JMail 2.10"},
    {"JMAIL_280", 3, ParseJMailLine, "JMail 2.80"},
    {"SQUISH_10", 4, ParseSquishLine, "Squish 1.0"},
    {"QMAIL", 5, ParseQMailLine, "QMail"},
    {"HUSKY", kHuskyProcessor, nullptr, "hpt and the other husky tossers (fidoconfig)"},
};

// The processor argument of a table row as the user writes it: "JMAIL_210,BASE" for JMail.
std::string ArgumentForm(const Processor& processor) {
  std::string form(processor.name);
  if (processor.code == kJMailProcessor) form += ",BASE";
  return form;
}

struct MessageBase {
  std::string_view name;
  MessageBaseKind kind;
};

constexpr MessageBase kMessageBases[] = {
    {"HUDSON", MessageBaseKind::kHudson},
    {"SQUISH", MessageBaseKind::kSquish},
    {"JAM", MessageBaseKind::kJam},
};

// "HUDSON, SQUISH or JAM"
std::string MessageBaseNames() {
  std::string names;
  std::size_t count = std::size(kMessageBases);
  for (std::size_t i = 0; i < count; ++i) {
    if (i > 0) names += i + 1 < count ? ", " : " or ";
    names += kMessageBases[i].name;
  }
  return names;
}

}  // namespace

std::string ValidProcessorsLine() {
  std::string line = "Valid mail processors:";
  for (const Processor& processor : kProcessors) {
    line += ' ';
    line += ArgumentForm(processor);
  }
  return line + " (BASE: " + MessageBaseNames() + ")";
}

void PrintProcessorHelp(platform::Console& console) {
  for (const Processor& processor : kProcessors) {
    std::string row = "  " + ArgumentForm(processor);
    row.resize(20, ' ');
    console.WriteLine(row + std::string(processor.title));
  }
  console.WriteLine("where BASE, the JMail message base, is " + MessageBaseNames() + ".");
}

std::int16_t FindProcessor(std::string_view name) {
  for (const Processor& processor : kProcessors) {
    if (processor.name == name) return processor.code;
  }
  return kNoProcessor;
}

MessageBaseKind FindMessageBase(std::string_view name) {
  for (const MessageBase& base : kMessageBases) {
    if (base.name == name) return base.kind;
  }
  return MessageBaseKind::kNone;
}

LineParser InstallLineParser(std::int16_t processor_code, MessageBaseKind message_base) {
  for (const Processor& processor : kProcessors) {
    if (processor.code == processor_code) return LineParser(processor.parse, message_base);
  }
  return LineParser();
}

namespace {

// The processor word of the argument, and its message base word after a ",".
void SplitProcessorArgument(std::string_view arg, toolkit::Text255* processor_name,
                            toolkit::Text255* message_base_name) {
  ProcessorArgument argument(toolkit::UpperCase(arg).view());
  WordSplitter words;
  words.RewindWords();
  *processor_name = words.NextWord(argument);
  *message_base_name = words.NextWord(argument);
}

// "INDEX HUSKY" without an areas file: the default fidoconfig, and where its name came from.
bool ReadDefaultFidoConfig(const std::vector<std::string>& args,
                           const platform::EnvironmentLookup& environment,
                           RunSettings* settings) {
  if (args.size() != 2 || toolkit::UpperCase(args[0]).view() != kIndexWord) return false;
  toolkit::Text255 processor_name, message_base_name;
  SplitProcessorArgument(args[1], &processor_name, &message_base_name);
  if (FindProcessor(processor_name.view()) != kHuskyProcessor) return false;
  bool from_environment = false;
  std::string name = kestrel::DefaultFidoConfig(environment, &from_environment);
  settings->command = KestrelCommand::kIndex;
  settings->processor_code = kHuskyProcessor;
  settings->areas_file_path = name;
  settings->areas_file_name = platform::UpperCaseName(name);
  settings->areas_file_source = from_environment ? " (from FIDOCONFIG)" : " (the default)";
  return true;
}

}  // namespace

RunSettings ReadCommandLine(const std::vector<std::string>& args, platform::Console& console,
                            const platform::EnvironmentLookup& environment) {
  RunSettings settings;
  if (!args.empty() && toolkit::UpperCase(args[0]).view() != kIndexWord) {
    console.WriteLine(toolkit::UnknownCommandLine(args[0], kIndexWord));
    return settings;
  }
  if (ReadDefaultFidoConfig(args, environment, &settings)) return settings;
  if (args.size() < 3) return settings;
  settings.command = KestrelCommand::kIndex;
  toolkit::Text255 processor_name, message_base_name;
  SplitProcessorArgument(args[1], &processor_name, &message_base_name);
  settings.areas_file_path = args[2];
  settings.areas_file_name = platform::UpperCaseName(args[2]);
  settings.processor_code = FindProcessor(processor_name);
  if (settings.processor_code == kJMailProcessor) {
    settings.message_base = FindMessageBase(message_base_name);
  }
  if (settings.processor_code == kNoProcessor ||
      (settings.processor_code == kJMailProcessor &&
       settings.message_base == MessageBaseKind::kNone)) {
    settings.command = KestrelCommand::kNone;
    console.WriteLine("ERR - Invalid Mail Processor");
    console.WriteLine(ValidProcessorsLine());
  }
  settings.line_parser = InstallLineParser(settings.processor_code, settings.message_base);
  return settings;
}

}  // namespace kestrel
