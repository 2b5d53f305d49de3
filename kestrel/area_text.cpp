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

void AppendLinkJson(const NodeItem& link, std::int16_t default_zone, std::string* out) {
  Address address = ShownAddress(link.address, default_zone);
  PlainText plain;
  plain.Text("{\"address\":\"");
  plain.AddressNumbers(address);
  plain.AppendTo(out);
  if (!address.domain.empty()) {
    out->push_back('@');
    toolkit::AppendJsonEscaped(out, address.domain);
  }
  out->append("\",\"mark\":");
  toolkit::AppendJsonString(out, link.mark);
  plain.Text(link.excluded ? ",\"excluded\":true" : ",\"excluded\":false");
  plain.Text(",\"zone\":");
  plain.Number(address.zone);
  plain.Text(",\"net\":");
  plain.Number(address.net);
  plain.Text(",\"node\":");
  plain.Number(address.node);
  plain.Text(",\"point\":");
  plain.Number(address.point);
  plain.Text(",\"domain\":");
  plain.AppendTo(out);
  toolkit::AppendJsonString(out, address.domain);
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
  PlainText line;
  line.Text(",\"line\":");
  line.Number(place.line_number);
  line.AppendTo(out);
  out->push_back('}');
}

void AppendNotFoundJson(std::string_view tag, std::string* out) {
  out->append("{\"tag\":");
  toolkit::AppendJsonString(out, tag);
  out->append(",\"found\":false}");
}

}  // namespace kestrel
