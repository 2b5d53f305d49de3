#include "kestrel/line_areas.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "kestrel/config_lines.h"
#include "kestrel/words.h"
#include "platform/text_file.h"
#include "toolkit/short_string.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

// The line as the grammar gets it, without its leading blanks and tabs; false for a blank line,
// one that is empty by the empty test once they are removed.
bool AreaLineText(std::string_view line, std::string_view* text) {
  *text = line.substr(std::min(line.find_first_not_of(kSeparatingBlanks), line.size()));
  return !toolkit::IsEmptyText(*text);
}

// True for the origin line: the first that is not empty and not a ";" comment, when it is no
// area with links.
bool IsOriginLine(const LineGrammar& grammar, std::string_view text, bool* looking) {
  if (text.empty() || text[0] == ';') return false;
  *looking = false;
  return grammar.links == nullptr || !grammar.links(text);
}

platform::Status TakeAreaLines(const LineGrammar& grammar, const AreaInput& input,
                               platform::TextReader& reader, const AreaTaker& take) {
  AreaRecord record;          // one record, reused for every line
  toolkit::Text255 comment;   // filled by some grammars; a whole record carries it
  AreaPlace place{input.file, 0};
  std::string_view line;
  if (grammar.header == HeaderRule::kFirstLine) {
    if (!reader.ReadLine(&line)) return reader.status();
    ++place.line_number;
    std::string_view text;
    AreaLineText(line, &text);
    if (input.notes != nullptr) NoteConfigLine(text, input.notes);
  }
  bool looking_for_origin = grammar.header == HeaderRule::kOriginLine;
  while (reader.ReadLine(&line)) {
    ++place.line_number;
    std::string_view text;
    bool area_text = AreaLineText(line, &text);
    if (input.notes != nullptr) NoteConfigLine(text, input.notes);
    if (looking_for_origin && IsOriginLine(grammar, text, &looking_for_origin)) continue;
    if (!area_text || !grammar.parse(text, input.depth, &record, &comment)) continue;
    if (input.depth == ParseDepth::kWholeRecord) record.comment = comment;
    place.text = text;
    platform::Status taken = take(record, place);
    ReleaseAreaRecord(record);
    if (!taken.ok()) return taken;
  }
  return reader.status();
}

}  // namespace

platform::Status ReadAreaLines(const LineGrammar& grammar, const AreaInput& input,
                               const AreaTaker& take) {
  std::unique_ptr<platform::TextReader> reader;
  platform::Status status = platform::TextReader::Open(input.fs, input.file, &reader);
  if (!status.ok()) return status;
  status = TakeAreaLines(grammar, input, *reader, take);
  platform::Status closed = reader->Close();
  return status.ok() ? closed : status;
}

}  // namespace kestrel
