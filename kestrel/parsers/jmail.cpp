// JMail 2.10 and 2.80 area lines: one or two leading words that place the area in the message
// base, read as that kind of base reads them, then the tag and the nodes with their marks. A ";"
// first on the line makes a comment line; a later one starts the trailing comment.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "kestrel/parsers/grammars.h"
#include "toolkit/text_util.h"

namespace kestrel {

namespace {

enum class MessageBaseKind : std::uint8_t { kHudson, kSquish, kJam };

// Board and path from a first word beginning with "$" or "#": the character is the board, the
// text after it the path.
void SplitBoardPrefix(std::string_view word, AreaRecord* record) {
  record->board = word.substr(0, 1);
  record->path = word.substr(1);
}

// The first word "O" is the board, and the word after it the path.
bool ReadOtherBoard(std::string_view first, WordSplitter& words, std::string_view working_line,
                    AreaRecord* record) {
  if (first != "O") return false;
  record->board = first;
  record->path = words.NextWordView(working_line);
  return true;
}

// Reads the leading words into board and path, as the message base kind places an area: the
// first-character tests come before the test for "O".
void ReadLeadingWords(WordSplitter& words, std::string_view working_line,
                      MessageBaseKind message_base, AreaRecord* record) {
  std::string_view first = words.NextWordView(working_line);
  char lead = first.empty() ? '\0' : first[0];
  switch (message_base) {
    case MessageBaseKind::kHudson:
      if (!ReadOtherBoard(first, words, working_line, record)) record->board = first;
      break;
    case MessageBaseKind::kSquish:
      if (lead == '$' || lead == '#') {
        SplitBoardPrefix(first, record);
      } else {
        ReadOtherBoard(first, words, working_line, record);
      }
      break;
    case MessageBaseKind::kJam:
      if (lead == '$') {
        SplitBoardPrefix(first, record);
      } else if (!ReadOtherBoard(first, words, working_line, record)) {
        record->board = first;
      }
      break;
  }
}

// The tag is the second word, or the third after "O" and its path; only a line whose first word
// begins with "O" can have it third.
int TagWordAtTheLatest(std::string_view text) {
  std::size_t start = text.find_first_not_of(kSeparatingBlanks);
  return start != std::string_view::npos && (text[start] == 'O' || text[start] == 'o') ? 3 : 2;
}

bool ParseJMailLine(std::string_view line, MessageBaseKind message_base, ParseDepth depth,
                    AreaRecord* record, toolkit::Text255* comment) {
  toolkit::Text255 copy(line);
  if (!copy.empty() && copy[0] == ';') return false;
  comment->Clear();
  std::size_t comment_start = copy.view().find(';');
  if (comment_start != std::string_view::npos) {
    *comment = copy.view().substr(comment_start);
    copy.Truncate(comment_start);
  }
  WordSplitter words;
  toolkit::Text255 working = BeginUpperCaseWords(words, copy, depth, TagWordAtTheLatest(copy));
  AreaRecord leading;  // board and path, kept apart until the tag shows that the line is an area
  ReadLeadingWords(words, working, message_base, &leading);
  std::string_view tag = words.NextWordView(working);
  if (!MayBeAreaTag(tag)) return false;
  ReleaseAreaRecord(*record);
  record->board = leading.board;
  record->path = leading.path;
  record->tag = tag;
  if (depth == ParseDepth::kUpToTag) return true;
  ReadNodeWords(words, working, words.NextWordView(working), NodeMarks::kAheadOfAddress, record);
  return true;
}

}  // namespace

bool ParseJMailHudsonLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                          toolkit::Text255* comment) {
  return ParseJMailLine(line, MessageBaseKind::kHudson, depth, record, comment);
}

bool ParseJMailSquishLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                          toolkit::Text255* comment) {
  return ParseJMailLine(line, MessageBaseKind::kSquish, depth, record, comment);
}

bool ParseJMailJamLine(std::string_view line, ParseDepth depth, AreaRecord* record,
                       toolkit::Text255* comment) {
  return ParseJMailLine(line, MessageBaseKind::kJam, depth, record, comment);
}

}  // namespace kestrel
