// The texts that "kestrel show" prints for an area: a row for people (the tag, the path or, where
// there is none, the board, then the links, one tab between them) and a JSON object for scripts.
//
// A link is written as its full address, zone:net/node.point, then "@DOMAIN" where its line gave
// one, with its mark ahead of it as the line wrote it: "!W1:234/7.0". A link whose line gave no
// zone (a chain that began with "5020/204") is in the default zone: zone 0, which no FTN zone is,
// reads as the default zone everywhere, in the texts and when a node is looked for.
#ifndef KESTREL_AREA_TEXT_H_
#define KESTREL_AREA_TEXT_H_

#include <cstdint>
#include <string>
#include <string_view>

#include "kestrel/address.h"
#include "kestrel/area_record.h"
#include "kestrel/area_source.h"
#include "toolkit/line_writer.h"

namespace kestrel {

// The zone of most FidoNet nodes today.
inline constexpr std::int16_t kDefaultZone = 2;

// The address with the default zone where it has zone 0.
Address ShownAddress(const Address& address, std::int16_t default_zone);

// True when a link of the area that is not excluded is the node: the same zone, net, node and
// point, and the same domain where both have one.
bool IsLinkedTo(const AreaRecord& record, const Address& node, std::int16_t default_zone);

// What the texts of an area say besides the record: the processor that read it and the zone of
// links without one.
struct AreaTextContext {
  std::string_view processor;  // its argument: "SQUISH_10", "JMAIL_280,JAM"
  std::int16_t default_zone = kDefaultZone;
};

// The row: "TAG<tab>PATH-OR-BOARD[<tab>LINK]...", the texts as the record holds them, written
// after what `line` holds. A link is its mark and "2:5020/204.0", "2:5020/204.1@FIDONET".
void WriteAreaRow(const AreaRecord& record, const AreaTextContext& context,
                  toolkit::LineWriter* line);

// One JSON object on one line, every field always there, written after what `line` holds:
// {"tag":..,"path":..,"board":..,"links":[{"address":..,"mark":..,"excluded":..,"zone":..,
// "net":..,"node":..,"point":..,"domain":..}],"unparsed":[..],"options":..,"description":..,
// "comment":..,"processor":..,"file":..,"line":..}
void WriteAreaJson(const AreaRecord& record, const AreaPlace& place,
                   const AreaTextContext& context, toolkit::LineWriter* line);

// {"tag":"NORDIC","found":false}: a tag asked for that no area has.
void WriteNotFoundJson(std::string_view tag, toolkit::LineWriter* line);

}  // namespace kestrel

#endif  // KESTREL_AREA_TEXT_H_
