// The area record that a line parser fills from one area line, and its node items.
//
// The record owns its node list from the parse of a line until ReleaseAreaRecord, which the area
// source calls once the taker has had the record; one record serves every line, so the storage in
// use does not grow with the number of lines. Empty state: flag clear, every text empty, node list without
// nodes and not set up.
#ifndef KESTREL_AREA_RECORD_H_
#define KESTREL_AREA_RECORD_H_

#include "kestrel/address.h"
#include "kestrel/item_list.h"
#include "toolkit/short_string.h"
#include "toolkit/tag_record.h"

namespace kestrel {

using MarkText = toolkit::ShortString<10>;
using BoardText = toolkit::ShortString<50>;
using PathText = toolkit::ShortString<50>;
using OptionsText = toolkit::ShortString<100>;

// One node an area is linked to: the characters written ahead of its address ("X" for a node a
// Squish exclusion names), and the address.
struct NodeItem {
  MarkText mark;
  Address address;
};

struct AreaRecord {
  bool no_nodes = false;  // the line names no node after its tag
  BoardText board;        // message board, or the kind of message base that holds the area
  PathText path;          // message path of the area
  OptionsText options;    // Squish option words
  toolkit::TagRecord tag;          // the echo tag; the only field the index reads
  ItemList<NodeItem> nodes;
};

// Gives back the node list's storage and returns the record to its empty state.
void ReleaseAreaRecord(AreaRecord& record);

}  // namespace kestrel

#endif  // KESTREL_AREA_RECORD_H_
