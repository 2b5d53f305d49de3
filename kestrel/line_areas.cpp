#include "kestrel/line_areas.h"

#include <algorithm>
#include <memory>
#include <string_view>

#include "platform/text_file.h"
#include "toolkit/short_string.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

// The line as the grammar gets it, without its leading blanks; false for a blank line. A line
// that begins with a tab is blank by the first test, whatever follows.
bool AreaLineText(std::string_view line, std::string_view* text) {
  if (toolkit::IsEmptyText(line)) return false;
  *text = line.substr(std::min(line.find_first_not_of(' '), line.size()));
  return !toolkit::IsEmptyText(*text);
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
  }
  while (reader.ReadLine(&line)) {
    ++place.line_number;
    std::string_view text;
    if (!AreaLineText(line, &text) || !grammar.parse(text, input.depth, &record, &comment)) {
      continue;
    }
    if (input.depth == ParseDepth::kWholeRecord) record.comment = comment;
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
