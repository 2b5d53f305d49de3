// The area record that a line parser fills from one area line, and its node items.
//
// The record owns its node list and texts from the parse of a line until ReleaseAreaRecord, which
// the area source calls once the taker has had the record; one record serves every line, so the
// storage in use does not grow with the number of lines. Empty state: flag clear, every text and
// list empty, node list without nodes and not set up.
//
// The node list holds the words of a line's link positions that are written as addresses; a word
// there that is not goes to the unparsed words as it stands, so that the record loses nothing of
// what the line links.
#ifndef KESTREL_AREA_RECORD_H_
#define KESTREL_AREA_RECORD_H_

#include <string>
#include <vector>

#include "kestrel/address.h"
#include "kestrel/item_list.h"
#include "toolkit/short_string.h"
#include "toolkit/tag_record.h"

namespace kestrel {

using MarkText = toolkit::ShortString<10>;
using BoardText = toolkit::Text255;
using PathText = toolkit::Text255;

// One node an area is linked to: the characters written ahead of its address ("X" for a node a
// Squish exclusion names, which is then also `excluded`), and the address.
struct NodeItem {
  MarkText mark;
  Address address;
  bool excluded = false;  // the area is not sent to this node
};

struct AreaRecord {
  bool no_nodes = false;  // the line names no node after its tag
  BoardText board;        // message board, or the kind of message base that holds the area
  PathText path;          // message path of the area
  std::string options;    // the option words, one blank between them
  toolkit::TagRecord tag;          // the echo tag; the only field the index reads
  ItemList<NodeItem> nodes;
  std::vector<std::string> unparsed;  // words in link positions that are no address, in order
  std::string description;            // the area's description, where the line gives one
  toolkit::Text255 comment;           // a trailing comment of the line, where the grammar has one
};

// Gives back the node list's storage and returns the record to its empty state.
void ReleaseAreaRecord(AreaRecord& record);

}  // namespace kestrel

#endif  // KESTREL_AREA_RECORD_H_
