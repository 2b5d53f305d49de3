#include "kestrel/area_text.h"

#include <algorithm>
#include <charconv>
#include <cstring>

#include "toolkit/json_text.h"

namespace kestrel {

namespace {

// Gathers the parts of a line that need no escape (keys, numbers, separators) in a buffer and
// appends them in one go: a link's numbers and keys are most of a line.
class PlainText {
 public:
  void Text(std::string_view text) {
    std::size_t take = std::min(text.size(), Room());
    std::memcpy(end_, text.data(), take);
    end_ += take;
  }
  void Number(long value) {
    auto result = std::to_chars(end_, buffer_ + sizeof buffer_, value);
    if (result.ec == std::errc()) end_ = result.ptr;
  }
  // zone:net/node.point
  void AddressNumbers(const Address& address) {
    Number(address.zone);
    Text(":");
    Number(address.net);
    Text("/");
    Number(address.node);
    Text(".");
    Number(address.point);
  }
  void AppendTo(std::string* out) {
    out->append(buffer_, end_);
    end_ = buffer_;
  }

 private:
  std::size_t Room() const { return static_cast<std::size_t>(buffer_ + sizeof buffer_ - end_); }

  char buffer_[256];  // more than the longest run of plain parts, a link's numbers and keys
  char* end_ = buffer_;
};

// The rooms of the keys, separators and literals of a link (89 bytes) and of an area (122 bytes,
// with the brackets of its lists), besides their numbers and texts.
constexpr std::size_t kLinkKeysRoom = 128;
constexpr std::size_t kAreaKeysRoom = 160;

// A number that a link's text has written already, to be written again.
struct WrittenNumber {
  const char* at;
  std::size_t size;
};

// Writes a number and notes where it stands.
char* PutNotedNumber(char* out, long long value, WrittenNumber* noted) {
  char* end = toolkit::PutJsonNumber(out, value);
  *noted = {out, static_cast<std::size_t>(end - out)};
  return end;
}

// Writes the noted number again: its text and the slack after it are copied at once.
char* PutNumberAgain(char* out, const WrittenNumber& number) {
  static_assert(toolkit::kJsonSlack >= 8);
  std::memcpy(out, number.at, 8);
  if (number.size > 8) std::memcpy(out + 8, number.at + 8, number.size - 8);
  return out + number.size;
}

// The room of a link's object and the comma before it.
std::size_t LinkRoom(const NodeItem& link) {
  using toolkit::JsonEscapedRoom, toolkit::JsonStringRoom;
  std::size_t domain = link.address.domain.size();
  return 1 + kLinkKeysRoom + 8 * toolkit::kJsonNumberRoom + JsonEscapedRoom(domain) +
         JsonStringRoom(link.mark.size()) + JsonStringRoom(domain);
}

// {"address":"2:5020/204.0@FIDONET","mark":"","excluded":false,"zone":2,"net":5020,"node":204,
// "point":0,"domain":"FIDONET"}, after a comma when it is not the first. The fields' numbers are
// the address's, copied from its text.
char* PutLinkJson(char* out, const NodeItem& link, bool first, std::int16_t default_zone) {
  using namespace toolkit;  // the Put functions
  const Address& address = link.address;
  const std::string_view domain = address.domain.view();
  if (!first) *out++ = ',';
  WrittenNumber zone, net, node, point;
  out = PutJsonLiteral(out, "{\"address\":\"");
  out = PutNotedNumber(out, address.zone != 0 ? address.zone : default_zone, &zone);
  *out++ = ':';
  out = PutNotedNumber(out, address.net, &net);
  *out++ = '/';
  out = PutNotedNumber(out, address.node, &node);
  *out++ = '.';
  out = PutNotedNumber(out, address.point, &point);
  if (!domain.empty()) {
    *out++ = '@';
    out = PutJsonEscaped(out, domain);
  }
  out = PutJsonLiteral(out, "\",\"mark\":");
  out = PutJsonString(out, link.mark.view());
  out = link.excluded ? PutJsonLiteral(out, ",\"excluded\":true,\"zone\":")
                      : PutJsonLiteral(out, ",\"excluded\":false,\"zone\":");
  out = PutNumberAgain(out, zone);
  out = PutJsonLiteral(out, ",\"net\":");
  out = PutNumberAgain(out, net);
  out = PutJsonLiteral(out, ",\"node\":");
  out = PutNumberAgain(out, node);
  out = PutJsonLiteral(out, ",\"point\":");
  out = PutNumberAgain(out, point);
  out = PutJsonLiteral(out, ",\"domain\":");
  out = PutJsonString(out, domain);
  *out++ = '}';
  return out;
}

// The links, in room made for all of them at once.
void WriteLinksJson(const AreaRecord& record, std::int16_t default_zone,
                    toolkit::JsonWriter* json) {
  std::size_t room = 0;
  ListForEach(record.nodes, [&](const NodeItem& link) { room += LinkRoom(link); });
  char* out = json->Reserve(room);
  bool first = true;
  ListForEach(record.nodes, [&](const NodeItem& link) {
    out = PutLinkJson(out, link, first, default_zone);
    first = false;
  });
  json->Commit(out);
}

// The unparsed words, in room made for all of them at once.
void WriteUnparsedJson(const AreaRecord& record, toolkit::JsonWriter* json) {
  std::size_t room = 0;
  for (const std::string& word : record.unparsed) room += 1 + toolkit::JsonStringRoom(word.size());
  char* out = json->Reserve(room);
  bool first = true;
  for (const std::string& word : record.unparsed) {
    if (!first) *out++ = ',';
    first = false;
    out = toolkit::PutJsonString(out, word);
  }
  json->Commit(out);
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

void AppendAddressText(const Address& address, std::string* out) {
  PlainText numbers;
  numbers.AddressNumbers(address);
  numbers.AppendTo(out);
  if (address.domain.empty()) return;
  out->push_back('@');
  out->append(address.domain.view());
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

void AppendAreaRow(const AreaRecord& record, const AreaTextContext& context, std::string* out) {
  out->append(record.tag.view());
  out->push_back('\t');
  out->append(record.path.empty() ? record.board.view() : record.path.view());
  ListForEach(record.nodes, [&](const NodeItem& link) {
    out->push_back('\t');
    out->append(link.mark.view());
    AppendAddressText(ShownAddress(link.address, context.default_zone), out);
  });
}

void WriteAreaJson(const AreaRecord& record, const AreaPlace& place,
                   const AreaTextContext& context, toolkit::JsonWriter* json) {
  using namespace toolkit;  // the Put functions
  char* out = json->Reserve(kAreaKeysRoom + JsonStringRoom(record.tag.size()) +
                            JsonStringRoom(record.path.size()) + JsonStringRoom(record.board.size()));
  out = PutJsonString(PutJsonLiteral(out, "{\"tag\":"), record.tag.view());
  out = PutJsonString(PutJsonLiteral(out, ",\"path\":"), record.path.view());
  out = PutJsonString(PutJsonLiteral(out, ",\"board\":"), record.board.view());
  json->Commit(PutJsonLiteral(out, ",\"links\":["));
  WriteLinksJson(record, context.default_zone, json);
  json->Commit(PutJsonLiteral(json->Reserve(kAreaKeysRoom), "],\"unparsed\":["));
  WriteUnparsedJson(record, json);
  out = json->Reserve(kAreaKeysRoom + kJsonNumberRoom + JsonStringRoom(record.options.size()) +
                      JsonStringRoom(record.description.size()) +
                      JsonStringRoom(record.comment.size()) +
                      JsonStringRoom(context.processor.size()) + JsonStringRoom(place.file.size()));
  out = PutJsonString(PutJsonLiteral(out, "],\"options\":"), record.options);
  out = PutJsonString(PutJsonLiteral(out, ",\"description\":"), record.description);
  out = PutJsonString(PutJsonLiteral(out, ",\"comment\":"), record.comment.view());
  out = PutJsonString(PutJsonLiteral(out, ",\"processor\":"), context.processor);
  out = PutJsonString(PutJsonLiteral(out, ",\"file\":"), place.file);
  out = PutJsonNumber(PutJsonLiteral(out, ",\"line\":"), place.line_number);
  *out++ = '}';
  json->Commit(out);
}

void WriteNotFoundJson(std::string_view tag, toolkit::JsonWriter* json) {
  using namespace toolkit;  // the Put functions
  char* out = json->Reserve(kAreaKeysRoom + JsonStringRoom(tag.size()));
  out = PutJsonString(PutJsonLiteral(out, "{\"tag\":"), tag);
  json->Commit(PutJsonLiteral(out, ",\"found\":false}"));
}

}  // namespace kestrel
