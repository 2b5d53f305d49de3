/*
 * Finds the table row and message base that a processor argument names, and builds the list and
 * help text from the same tables, so a row added to them appears in lookup, list and help alike.
 * NameProcessor fills a NamedProcessor. Its source() and argument() dereference the row unchecked,
 * so valid() has to be asked first.
 */
#include "kestrel/processors.h"

#include <iterator>

#include "kestrel/husky_areas.h"
#include "kestrel/line_areas.h"
#include "kestrel/parsers/grammars.h"
#include "kestrel/words.h"
#include "toolkit/short_string.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

using ProcessorArgument = toolkit::ShortString<30>;

constexpr HeaderRule kFirstLine = HeaderRule::kFirstLine;
constexpr HeaderRule kOriginLine = HeaderRule::kOriginLine;

constexpr Evidence kKeywords = Evidence::kKeywordLines;
constexpr Evidence kLinks = Evidence::kAreasWithLinks;

// Both JMail rows share this table. MessageBaseNames reads it directly and not through a row, so a
// row with a different set of bases would need its own text in the list and the help.
constexpr MessageBase kJMailBases[] = {
    {"HUDSON", LineAreas<ParseJMailHudsonLine, kFirstLine>},
    {"SQUISH", LineAreas<ParseJMailSquishLine, kFirstLine>},
    {"JAM", LineAreas<ParseJMailJamLine, kFirstLine>},
};

// Names are distinct, so row order sets only the order of the list and the help. An areas-file row
// without message bases gives its links test twice, to the source's template and as the last
// field; change both together.
constexpr Processor kProcessors[] = {
    {"ZMAILH_125", "ZMailH 1.25", LineAreas<ParseZMailHLine, kOriginLine, ZMailHLineHasLinks>, {},
     nullptr, kLinks, ZMailHLineHasLinks},
    {"QECHO", "QEcho", LineAreas<ParseQEchoLine, kOriginLine, QMailLineHasLinks>, {}, nullptr,
     kLinks, QMailLineHasLinks},
    {"JMAIL_210", "JMail 2.10", nullptr, kJMailBases, nullptr, kLinks, JMailLineHasLinks},
    {"JMAIL_280", "JMail 2.80", nullptr, kJMailBases, nullptr, kLinks, JMailLineHasLinks},
    {"SQUISH_10", "Squish 1.0", LineAreas<ParseSquishLine, HeaderRule::kNone>, {}, nullptr,
     kKeywords},
    {"QMAIL", "QMail", LineAreas<ParseQMailLine, kOriginLine, QMailLineHasLinks>, {}, nullptr,
     kLinks, QMailLineHasLinks},
    {"HUSKY", "hpt and the other husky tossers (fidoconfig)", ReadHuskyAreas, {},
     DefaultFidoConfig, kKeywords},
    {"AUTO", "the one the file's lines show (never JMail)", nullptr, {}, nullptr,
     Evidence::kPicksByEvidence},
};

// The processor argument of a row as the user writes it: "JMAIL_210,BASE" for one with message
// bases.
std::string ArgumentForm(const Processor& processor) {
  std::string form(processor.name);
  if (!processor.message_bases.empty()) form += ",BASE";
  return form;
}

// "HUDSON, SQUISH or JAM"
std::string MessageBaseNames() {
  std::string names;
  std::size_t count = std::size(kJMailBases);
  for (std::size_t i = 0; i < count; ++i) {
    // With three bases, i = 1 gives 2 < 3 and ", ", while i = 2 gives 3 < 3, which is false, and "
    // or ".
    if (i > 0) names += i + 1 < count ? ", " : " or ";
    names += kJMailBases[i].name;
  }
  return names;
}

const Processor* FindProcessor(std::string_view name) {
  for (const Processor& processor : kProcessors) {
    if (processor.name == name) return &processor;
  }
  return nullptr;
}

// A row without bases has an empty span, so the result is null for whatever name follows the
// comma.
const MessageBase* FindMessageBase(const Processor& processor, std::string_view name) {
  for (const MessageBase& base : processor.message_bases) {
    if (base.name == name) return &base;
  }
  return nullptr;
}

}  // namespace

// AUTO passes as well, having a row and no bases, although its source is null; a caller puts the
// picked processor in its place before it calls source().
bool NamedProcessor::valid() const {
  return row != nullptr && (row->message_bases.empty() || message_base != nullptr);
}

AreaSource NamedProcessor::source() const {
  return message_base != nullptr ? message_base->source : row->source;
}

std::string NamedProcessor::argument() const {
  std::string text(row->name);
  if (message_base != nullptr) text += "," + std::string(message_base->name);
  return text;
}

NamedProcessor NameProcessor(std::string_view argument) {
  // The cut comes before the split: JMAIL_210, 17 spaces and ",JAM" make exactly 30 characters,
  // while an 18th space leaves "JA", which names no base.
  ProcessorArgument cut(toolkit::UpperCase(argument).view());
  WordSplitter words;
  words.RewindWords();
  toolkit::Text255 processor_name = words.NextWord(cut);
  toolkit::Text255 message_base_name = words.NextWord(cut);
  NamedProcessor named;
  named.row = FindProcessor(processor_name);
  if (named.row != nullptr) named.message_base = FindMessageBase(*named.row, message_base_name);
  return named;
}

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
    // Pads the argument to a column of 20. The longest form now, "JMAIL_210,BASE", takes 2 + 14 =
    // 16; one of more than 18 characters would lose its end here.
    row.resize(20, ' ');
    console.WriteLine(row + std::string(processor.title));
  }
  console.WriteLine("where BASE, the JMail message base, is " + MessageBaseNames() + ".");
}

}  // namespace kestrel
