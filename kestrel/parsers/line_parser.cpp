#include "kestrel/parsers/line_parser.h"

#include <cstddef>

#include "kestrel/address.h"
#include "toolkit/text_util.h"

void LineParser::Parse(std::string_view line, bool* not_an_area, AreaRecord* record,
                       Text255* comment) const {
  if (parse_ == nullptr) {
    comment->Clear();
    *not_an_area = true;
    return;
  }
  parse_(line, message_base_, not_an_area, record, comment);
}

void SplitNodeMark(std::string_view word, MarkText* mark, std::string_view* address_text) {
  std::size_t stop = 0;
  while (stop + 1 < word.size() && word.substr(stop, 3) != "ALL" &&
         !IsAddressCharacter(word[stop])) {
    ++stop;
  }
  *mark = word.substr(0, stop);
  *address_text = word.substr(stop);
}

void ReadNodeWords(WordSplitter& words, std::string_view working_line, const Text255& word,
                   NodeMarks marks, AreaRecord* record) {
  ListInit(record->nodes);
  if (IsEmptyText(word)) {
    record->no_nodes = true;
    return;
  }
  Address previous = kEmptyAddress;
  for (Text255 next = word; !IsEmptyText(next); next = words.NextWord(working_line)) {
    NodeItem* item = ListAppend(record->nodes);
    std::string_view address_text = next.view();
    if (marks == NodeMarks::kAheadOfAddress) SplitNodeMark(next.view(), &item->mark, &address_text);
    item->address = ParseAddress(address_text, previous);
    previous = item->address;
  }
}

void ParseLeadWordLine(std::string_view line, ShortString<50> AreaRecord::*first_word,
                       NodeMarks marks, bool* not_an_area, AreaRecord* record, Text255* comment) {
  comment->Clear();
  Text255 copy(line);
  if (IsEmptyText(copy)) return;
  if (copy[0] == ';') {
    *not_an_area = true;
    return;
  }
  *not_an_area = false;
  ReleaseAreaRecord(*record);
  WordSplitter words;
  Text255 working = words.BeginWords(UpperCase(copy));
  record->*first_word = words.NextWord(working).view();
  record->tag = words.NextWord(working).view();
  ReadNodeWords(words, working, words.NextWord(working), marks, record);
}
