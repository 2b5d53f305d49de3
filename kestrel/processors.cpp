#include "kestrel/processors.h"

#include "kestrel/parsers/grammars.h"
#include "kestrel/words.h"
#include "platform/dos_name.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

struct Processor {
  std::string_view name;
  std::int16_t code;
  LineParseFunction parse;
};

constexpr Processor kProcessors[] = {
    {"ZMAILH_125", 1, ParseZMailHLine}, {"QECHO", 2, ParseQEchoLine},
    {"JMAIL_210", 3, ParseJMailLine},   {"JMAIL_280", 3, ParseJMailLine},
    {"SQUISH_10", 4, ParseSquishLine},  {"QMAIL", 5, ParseQMailLine},
};

struct MessageBase {
  std::string_view name;
  MessageBaseKind kind;
};

constexpr MessageBase kMessageBases[] = {
    {"HUDSON", MessageBaseKind::kHudson},
    {"SQUISH", MessageBaseKind::kSquish},
    {"JAM", MessageBaseKind::kJam},
};

}  // namespace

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

RunSettings ReadCommandLine(const std::vector<std::string>& args, platform::Console& console) {
  RunSettings settings;
  if (args.size() < 3) return settings;
  toolkit::Text255 processor_name, message_base_name;
  if (toolkit::UpperCase(args[0]).view() == "INDEX") {
    settings.command = KestrelCommand::kIndex;
    ProcessorArgument argument(toolkit::UpperCase(args[1]).view());
    WordSplitter words;
    words.RewindWords();
    processor_name = words.NextWord(argument);
    message_base_name = words.NextWord(argument);
    settings.areas_file_path = args[2];
    settings.areas_file_name = platform::UpperCaseName(args[2]);
  }
  settings.processor_code = FindProcessor(processor_name);
  if (settings.processor_code == kJMailProcessor) {
    settings.message_base = FindMessageBase(message_base_name);
  }
  if (settings.processor_code == kNoProcessor ||
      (settings.processor_code == kJMailProcessor &&
       settings.message_base == MessageBaseKind::kNone)) {
    settings.command = KestrelCommand::kNone;
    console.WriteLine("ERR - Invalid Mail Processor");
  }
  settings.line_parser = InstallLineParser(settings.processor_code, settings.message_base);
  return settings;
}

}  // namespace kestrel
