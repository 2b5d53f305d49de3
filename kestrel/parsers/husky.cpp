#include "kestrel/parsers/husky.h"

#include "kestrel/parsers/husky_lines.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

// The options that take a value, as sysops' fidoconfig files write them: the AKA, the message
// base, the description, the group, the purge days, the maximum of messages, the read and write
// levels, and the three of the dupe base. The one list of them.
constexpr std::string_view kValueOptions[] = {
    "a", "b", "d", "g", "p", "$m", "lr", "lw", "dupeCheck", "dupeHistory", "dupeSize",
};

constexpr std::string_view kMessageBaseWords[] = {"Squish", "Jam", "Passthrough"};

bool IsOneOf(std::string_view word, std::span<const std::string_view> names) {
  for (std::string_view name : names) {
    if (SameInAnyCase(word, name)) return true;
  }
  return false;
}

// The option value at the start of the text: a word, or from a double quote to the next one and
// on to the next blank (the rest of the line when no quote closes it). *rest gets what follows,
// its leading blanks removed.
std::string_view SplitOptionValue(std::string_view text, std::string_view* rest) {
  if (text.empty() || text.front() != '"') return SplitFirstWord(text, rest);
  std::size_t close = text.find('"', 1);
  if (close == std::string_view::npos) {
    *rest = std::string_view();
    return text;
  }
  std::string_view after;
  std::string_view tail = SplitFirstWord(text.substr(close + 1), &after);
  std::size_t length = close + 1 + tail.size();
  *rest = after;
  return text.substr(0, length);
}

// The value without its opening double quote and the closing one where there is one.
std::string_view Unquoted(std::string_view value) {
  if (value.empty() || value.front() != '"') return value;
  value.remove_prefix(1);
  if (!value.empty() && value.back() == '"') value.remove_suffix(1);
  return value;
}

void AppendOption(std::string_view text, AreaRecord* record) {
  if (!record->options.empty()) record->options += ' ';
  record->options += text;
}

// Reads an option word and, for one that takes a value, its value off *rest.
void ReadOption(std::string_view option, std::string_view* rest, AreaRecord* record) {
  AppendOption(option, record);
  std::string_view name = option.substr(1);
  if (!IsOneOf(name, kValueOptions) || rest->empty()) return;
  std::string_view value = SplitOptionValue(*rest, rest);
  AppendOption(value, record);
  if (SameInAnyCase(name, "b")) record->board = value;
  if (SameInAnyCase(name, "d")) record->description = Unquoted(value);
}

// The words after the path.
void ReadAreaWords(std::string_view rest, AreaRecord* record) {
  ListInit(record->nodes);
  NodeChain chain;
  while (!rest.empty()) {
    std::string_view word = SplitFirstWord(rest, &rest);
    if (word.front() == '-') {
      ReadOption(word, &rest, record);
    } else if (IsOneOf(word, kMessageBaseWords)) {
      record->board = word;
    } else if (!chain.Link(word, MarkText(), record)) {
      record->unparsed.emplace_back(word);
    }
  }
  record->no_nodes = ListIsEmpty(record->nodes);
}

}  // namespace

HuskyLineKind ParseHuskyLine(std::string_view line, ParseDepth depth, AreaRecord* record) {
  std::string_view rest;
  if (!SameInAnyCase(SplitFirstWord(line, &rest), "EchoArea")) return HuskyLineKind::kNotAnArea;
  std::string_view tag = WithoutQuotes(SplitFirstWord(rest, &rest));
  if (tag.empty()) return HuskyLineKind::kNoTag;
  ReleaseAreaRecord(*record);
  char upper[toolkit::TagRecord::kCapacity];
  record->tag.Assign(std::string_view(upper, toolkit::UpperCaseInto(tag, upper, sizeof upper)));
  record->path = SplitFirstWord(rest, &rest);
  if (depth == ParseDepth::kWholeRecord) ReadAreaWords(rest, record);
  return HuskyLineKind::kArea;
}

std::span<const std::string_view> HuskyValueOptions() { return kValueOptions; }

}  // namespace kestrel
