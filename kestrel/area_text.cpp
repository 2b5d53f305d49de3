#include "kestrel/area_text.h"

#include <charconv>

#include "toolkit/json_text.h"

namespace kestrel {

namespace {

void AppendNumber(long value, std::string* out) {
  char digits[24];
  auto result = std::to_chars(digits, digits + sizeof digits, value);
  out->append(digits, result.ptr);
}

// ,"key": for a key of plain letters.
void AppendKey(std::string_view key, std::string* out) {
  out->append(",\"");
  out->append(key);
  out->append("\":");
}

void AppendStringField(std::string_view key, std::string_view value, std::string* out) {
  AppendKey(key, out);
  toolkit::AppendJsonString(out, value);
}

void AppendNumberField(std::string_view key, long value, std::string* out) {
  AppendKey(key, out);
  AppendNumber(value, out);
}

// The numbers and separators of an address need no escape; its domain may.
void AppendAddressJson(const Address& address, std::string* out) {
  out->push_back('"');
  Address numbers = address;
  numbers.domain.Clear();
  AppendAddressText(numbers, out);
  if (!address.domain.empty()) {
    out->push_back('@');
    toolkit::AppendJsonEscaped(out, address.domain);
  }
  out->push_back('"');
}

void AppendLinkJson(const NodeItem& link, std::int16_t default_zone, std::string* out) {
  Address address = ShownAddress(link.address, default_zone);
  out->append("{\"address\":");
  AppendAddressJson(address, out);
  AppendStringField("mark", link.mark, out);
  AppendKey("excluded", out);
  out->append(link.excluded ? "true" : "false");
  AppendNumberField("zone", address.zone, out);
  AppendNumberField("net", address.net, out);
  AppendNumberField("node", address.node, out);
  AppendNumberField("point", address.point, out);
  AppendStringField("domain", address.domain, out);
  out->push_back('}');
}

void AppendLinksJson(const AreaRecord& record, std::int16_t default_zone, std::string* out) {
  AppendKey("links", out);
  out->push_back('[');
  bool first = true;
  ListForEach(record.nodes, [&](const NodeItem& link) {
    if (!first) out->push_back(',');
    first = false;
    AppendLinkJson(link, default_zone, out);
  });
  out->push_back(']');
}

void AppendUnparsedJson(const AreaRecord& record, std::string* out) {
  AppendKey("unparsed", out);
  out->push_back('[');
  for (std::size_t i = 0; i < record.unparsed.size(); ++i) {
    if (i > 0) out->push_back(',');
    toolkit::AppendJsonString(out, record.unparsed[i]);
  }
  out->push_back(']');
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
  AppendNumber(address.zone, out);
  out->push_back(':');
  AppendNumber(address.net, out);
  out->push_back('/');
  AppendNumber(address.node, out);
  out->push_back('.');
  AppendNumber(address.point, out);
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

void AppendAreaJson(const AreaRecord& record, const AreaPlace& place,
                    const AreaTextContext& context, std::string* out) {
  out->append("{\"tag\":");
  toolkit::AppendJsonString(out, record.tag);
  AppendStringField("path", record.path, out);
  AppendStringField("board", record.board, out);
  AppendLinksJson(record, context.default_zone, out);
  AppendUnparsedJson(record, out);
  AppendStringField("options", record.options, out);
  AppendStringField("description", record.description, out);
  AppendStringField("comment", record.comment, out);
  AppendStringField("processor", context.processor, out);
  AppendStringField("file", place.file, out);
  AppendNumberField("line", place.line_number, out);
  out->push_back('}');
}

void AppendNotFoundJson(std::string_view tag, std::string* out) {
  out->append("{\"tag\":");
  toolkit::AppendJsonString(out, tag);
  out->append(",\"found\":false}");
}

}  // namespace kestrel
