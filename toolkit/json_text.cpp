#include "toolkit/json_text.h"

namespace toolkit {

namespace {

// The short escape of a byte that JSON gives one, else 0.
char ShortEscape(unsigned char byte) {
  switch (byte) {
    case '"': return '"';
    case '\\': return '\\';
    case '\b': return 'b';
    case '\f': return 'f';
    case '\n': return 'n';
    case '\r': return 'r';
    case '\t': return 't';
    default: return 0;
  }
}

void AppendUnicodeEscape(std::string* out, unsigned char byte) {
  static constexpr char kHex[] = "0123456789abcdef";
  const char escape[] = {'\\', 'u', '0', '0', kHex[byte >> 4], kHex[byte & 0x0F]};
  out->append(escape, sizeof escape);
}

}  // namespace

void AppendJsonString(std::string* out, std::string_view text) {
  out->push_back('"');
  AppendJsonEscaped(out, text);
  out->push_back('"');
}

void AppendJsonEscaped(std::string* out, std::string_view text) {
  std::size_t plain_from = 0;  // bytes that need no escape are appended a run at a time
  for (std::size_t at = 0; at < text.size(); ++at) {
    auto byte = static_cast<unsigned char>(text[at]);
    if (byte >= 0x20 && byte < 0x80 && byte != '"' && byte != '\\') continue;
    out->append(text.substr(plain_from, at - plain_from));
    plain_from = at + 1;
    if (char short_escape = ShortEscape(byte); short_escape != 0) {
      out->push_back('\\');
      out->push_back(short_escape);
    } else {
      AppendUnicodeEscape(out, byte);
    }
  }
  out->append(text.substr(plain_from));
}

}  // namespace toolkit
