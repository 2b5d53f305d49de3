#include "kestrel/area_text.h"

#include <cstring>

#include "toolkit/json_text.h"

namespace kestrel {

namespace {

using toolkit::JsonEscapedRoom;
using toolkit::JsonStringRoom;
using toolkit::kNumberRoom;
using toolkit::PutBytes;
using toolkit::PutJsonEscaped;
using toolkit::PutJsonString;
using toolkit::PutLiteral;
using toolkit::PutNumber;

// The rooms of the keys, separators and literals of a link (82 bytes) and of each of the three
// parts of an area's own (71 bytes at most, with the brackets of its lists), besides their
// numbers and texts; and the room of an address's four numbers and the ":", "/" and "." between
// them.
constexpr std::size_t kLinkKeysRoom = 128;
constexpr std::size_t kAreaKeysRoom = 160;
constexpr std::size_t kAddressNumbersRoom = 4 * kNumberRoom + 3;

// A number that a line holds already, to be written again.
struct WrittenNumber {
  const char* at;
  std::size_t size;
};

struct AddressNumbers {
  WrittenNumber zone, net, node, point;
};

// Writes a number and notes where it stands.
char* PutNotedNumber(char* out, long long value, WrittenNumber* noted) {
  char* end = PutNumber(out, value);
  *noted = {out, static_cast<std::size_t>(end - out)};
  return end;
}

// Writes the noted number again, in the room of a number: its text and the bytes after it are
// copied eight at once, and those past its end are written over by what follows.
char* PutNumberAgain(char* out, const WrittenNumber& number) {
  static_assert(kNumberRoom >= 8);
  std::memcpy(out, number.at, 8);
  if (number.size > 8) std::memcpy(out + 8, number.at + 8, number.size - 8);
  return out + number.size;
}

// zone:net/node.point, the default zone where the address has none; notes each number.
inline char* PutAddressNumbers(char* out, const Address& address, std::int16_t default_zone,
                               AddressNumbers* noted) {
  out = PutNotedNumber(out, address.zone != 0 ? address.zone : default_zone, &noted->zone);
  *out++ = ':';
  out = PutNotedNumber(out, address.net, &noted->net);
  *out++ = '/';
  out = PutNotedNumber(out, address.node, &noted->node);
  *out++ = '.';
  return PutNotedNumber(out, address.point, &noted->point);
}

// The room of a link's tab, mark and address in a row.
std::size_t RowLinkRoom(const NodeItem& link) {
  return 1 + link.mark.size() + kAddressNumbersRoom + 1 + link.address.domain.size();
}

// The room of a link's object and the comma before it.
std::size_t JsonLinkRoom(const NodeItem& link) {
  std::size_t domain = link.address.domain.size();
  return 1 + kLinkKeysRoom + 2 * kAddressNumbersRoom + JsonEscapedRoom(domain) +
         JsonStringRoom(link.mark.size()) + JsonStringRoom(domain);
}

// {"address":"2:5020/204.0@FIDONET","mark":"","excluded":false,"zone":2,"net":5020,"node":204,
// "point":0,"domain":"FIDONET"}, after a comma when it is not the first. The fields' numbers are
// the address's, copied from its text.
char* PutLinkJson(char* out, const NodeItem& link, bool first, std::int16_t default_zone) {
  const std::string_view domain = link.address.domain.view();
  if (!first) *out++ = ',';
  AddressNumbers numbers;
  out = PutAddressNumbers(PutLiteral(out, "{\"address\":\""), link.address, default_zone,
                          &numbers);
  if (!domain.empty()) {
    *out++ = '@';
    out = PutJsonEscaped(out, domain);
  }
  out = PutJsonString(PutLiteral(out, "\",\"mark\":"), link.mark.view());
  out = link.excluded ? PutLiteral(out, ",\"excluded\":true,\"zone\":")
                      : PutLiteral(out, ",\"excluded\":false,\"zone\":");
  out = PutNumberAgain(out, numbers.zone);
  out = PutNumberAgain(PutLiteral(out, ",\"net\":"), numbers.net);
  out = PutNumberAgain(PutLiteral(out, ",\"node\":"), numbers.node);
  out = PutNumberAgain(PutLiteral(out, ",\"point\":"), numbers.point);
  out = PutJsonString(PutLiteral(out, ",\"domain\":"), domain);
  *out++ = '}';
  return out;
}

// The links, in room made for all of them at once.
void WriteLinksJson(const AreaRecord& record, std::int16_t default_zone,
                    toolkit::LineWriter* line) {
  std::size_t room = 0;
  ListForEach(record.nodes, [&](const NodeItem& link) { room += JsonLinkRoom(link); });
  char* out = line->Reserve(room);
  bool first = true;
  ListForEach(record.nodes, [&](const NodeItem& link) {
    out = PutLinkJson(out, link, first, default_zone);
    first = false;
  });
  line->Commit(out);
}

// The unparsed words, in room made for all of them at once.
void WriteUnparsedJson(const AreaRecord& record, toolkit::LineWriter* line) {
  std::size_t room = 0;
  for (const std::string& word : record.unparsed) room += 1 + JsonStringRoom(word.size());
  char* out = line->Reserve(room);
  bool first = true;
  for (const std::string& word : record.unparsed) {
    if (!first) *out++ = ',';
    first = false;
    out = PutJsonString(out, word);
  }
  line->Commit(out);
}

bool SameDomainWhereBothHaveOne(const Address& a, const Address& b) {
  return a.domain.empty() || b.domain.empty() || a.domain == b.domain;
}

}  // namespace

Address ShownAddress(const Address& address, std::int16_t default_zone) {
  Address shown = address;
  if (shown.zone == 0) shown.zone = default_zone;
  return shown;
}

bool IsLinkedTo(const AreaRecord& record, const Address& node, std::int16_t default_zone) {
  Address wanted = ShownAddress(node, default_zone);
  bool linked = false;
  ListForEach(record.nodes, [&](const NodeItem& link) {
    Address shown = ShownAddress(link.address, default_zone);
    linked = linked || (!link.excluded && shown.zone == wanted.zone && shown.net == wanted.net &&
                        shown.node == wanted.node && shown.point == wanted.point &&
                        SameDomainWhereBothHaveOne(shown, wanted));
  });
  return linked;
}

void WriteAreaRow(const AreaRecord& record, const AreaTextContext& context,
                  toolkit::LineWriter* line) {
  std::string_view place = record.path.empty() ? record.board.view() : record.path.view();
  std::size_t room = record.tag.size() + 1 + place.size();
  ListForEach(record.nodes, [&](const NodeItem& link) { room += RowLinkRoom(link); });
  char* out = line->Reserve(room);
  out = PutBytes(out, record.tag.view());
  *out++ = '\t';
  out = PutBytes(out, place);
  ListForEach(record.nodes, [&](const NodeItem& link) {
    *out++ = '\t';
    out = PutBytes(out, link.mark.view());
    AddressNumbers numbers;
    out = PutAddressNumbers(out, link.address, context.default_zone, &numbers);
    if (link.address.domain.empty()) return;
    *out++ = '@';
    out = PutBytes(out, link.address.domain.view());
  });
  line->Commit(out);
}

void WriteAreaJson(const AreaRecord& record, const AreaPlace& place,
                   const AreaTextContext& context, toolkit::LineWriter* line) {
  char* out = line->Reserve(kAreaKeysRoom + JsonStringRoom(record.tag.size()) +
                            JsonStringRoom(record.path.size()) + JsonStringRoom(record.board.size()));
  out = PutJsonString(PutLiteral(out, "{\"tag\":"), record.tag.view());
  out = PutJsonString(PutLiteral(out, ",\"path\":"), record.path.view());
  out = PutJsonString(PutLiteral(out, ",\"board\":"), record.board.view());
  line->Commit(PutLiteral(out, ",\"links\":["));
  WriteLinksJson(record, context.default_zone, line);
  line->Commit(PutLiteral(line->Reserve(kAreaKeysRoom), "],\"unparsed\":["));
  WriteUnparsedJson(record, line);
  out = line->Reserve(kAreaKeysRoom + kNumberRoom + JsonStringRoom(record.options.size()) +
                      JsonStringRoom(record.description.size()) +
                      JsonStringRoom(record.comment.size()) +
                      JsonStringRoom(context.processor.size()) + JsonStringRoom(place.file.size()));
  out = PutJsonString(PutLiteral(out, "],\"options\":"), record.options);
  out = PutJsonString(PutLiteral(out, ",\"description\":"), record.description);
  out = PutJsonString(PutLiteral(out, ",\"comment\":"), record.comment.view());
  out = PutJsonString(PutLiteral(out, ",\"processor\":"), context.processor);
  out = PutJsonString(PutLiteral(out, ",\"file\":"), place.file);
  out = PutNumber(PutLiteral(out, ",\"line\":"), place.line_number);
  *out++ = '}';
  line->Commit(out);
}

void WriteNotFoundJson(std::string_view tag, toolkit::LineWriter* line) {
  char* out = line->Reserve(kAreaKeysRoom + JsonStringRoom(tag.size()));
  out = PutJsonString(PutLiteral(out, "{\"tag\":"), tag);
  line->Commit(PutLiteral(out, ",\"found\":false}"));
}

}  // namespace kestrel
