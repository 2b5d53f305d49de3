#include "kestrel/address.h"

#include <cstddef>

#include "toolkit/text_util.h"

namespace kestrel {

namespace {

// Value of a hexadecimal or decimal digit in the given base, or -1.
int DigitValue(char c, int base) {
  int value = -1;
  if (c >= '0' && c <= '9') value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < base ? value : -1;
}

// What the scan of an address word saw, and the number text it is collecting: the characters
// since the last separator, up to an ALL.
struct AddressScan {
  std::string_view word;
  std::size_t number_start = 0;
  std::size_t number_end = 0;
  bool colon = false;
  bool slash = false;
  bool point = false;
  bool at = false;
  bool all = false;

  std::string_view number() const { return word.substr(number_start, number_end - number_start); }
};

// "ALL" in any letter case: a letter's bit 0x20 is all its cases differ in.
bool StartsWithAll(std::string_view text, std::size_t at) {
  return at + 3 <= text.size() && (text[at] | 0x20) == 'a' && (text[at + 1] | 0x20) == 'l' &&
         (text[at + 2] | 0x20) == 'l';
}

// Applies one separator to the result; returns false for a character that is not one.
bool ApplySeparator(char c, AddressScan& scan, Address& result) {
  if (c != ':' && c != '/' && c != '.' && c != '@') return false;
  std::int16_t value = AddressNumber(scan.number());
  switch (c) {
    case ':':
      result.zone = value;
      scan.colon = true;
      break;
    case '/':
      result.net = value;
      scan.slash = true;
      break;
    case '.':
      result.node = value;
      scan.point = true;
      break;
    case '@':
      (scan.point ? result.point : result.node) = value;
      scan.at = true;
      break;
  }
  return true;
}

// Widens an ALL by the separators the word held ahead of it.
void ApplyWildcard(const AddressScan& scan, Address& result) {
  if (!scan.colon) {
    result.zone = result.net = result.node = 0;
    result.all_zones = true;
  } else if (!scan.slash) {
    result.net = result.node = 0;
    result.all_nets = true;
  } else if (!scan.point) {
    result.node = 0;
    result.all_nodes = true;
  } else {
    result.all_points = true;
  }
}

constexpr std::size_t kMaxNumberDigits = 5;
constexpr long kMaxNumber = 32767;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Moves *at past the decimal number there; false when there is none, or it is longer than five
// digits or larger than an address number holds.
bool SkipNumber(std::string_view word, std::size_t* at) {
  std::size_t start = *at;
  long value = 0;
  for (; *at < word.size() && IsDigit(word[*at]); ++*at) {
    if (*at - start < kMaxNumberDigits) value = value * 10 + (word[*at] - '0');
  }
  std::size_t digits = *at - start;
  return digits > 0 && digits <= kMaxNumberDigits && value <= kMaxNumber;
}

// Moves *at past the separator and the number after it; false when either is not there.
bool SkipSeparatedNumber(std::string_view word, char separator, std::size_t* at) {
  if (*at >= word.size() || word[*at] != separator) return false;
  ++*at;
  return SkipNumber(word, at);
}

// A domain name: letters, digits, "-" and "_".
bool IsDomain(std::string_view text) {
  for (char c : text) {
    bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    if (!letter && !IsDigit(c) && c != '-' && c != '_') return false;
  }
  return !text.empty();
}

}  // namespace

AddressForm FormOfAddressWord(std::string_view word) {
  std::size_t at = 0;
  bool has_net = false;
  if (word.empty() || word[0] != '.') {
    if (!SkipNumber(word, &at)) return AddressForm::kNone;
    std::size_t after_first = at;
    if (SkipSeparatedNumber(word, ':', &at)) {
      if (!SkipSeparatedNumber(word, '/', &at)) return AddressForm::kNone;  // a zone needs a net
      has_net = true;
    } else {
      at = after_first;
      has_net = SkipSeparatedNumber(word, '/', &at);
      if (!has_net) at = after_first;
    }
  }
  std::size_t before_point = at;
  if (!SkipSeparatedNumber(word, '.', &at)) {
    if (before_point == 0) return AddressForm::kNone;  // "." with no point after it
    at = before_point;
  }
  if (at < word.size() && word[at] == '@') {
    if (!IsDomain(word.substr(at + 1))) return AddressForm::kNone;
    at = word.size();
  }
  if (at != word.size()) return AddressForm::kNone;
  return has_net ? AddressForm::kWithNet : AddressForm::kShorthand;
}

bool IsAddressCharacter(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '/' || c == ':' || c == '@';
}

std::int16_t AddressNumber(std::string_view text) {
  std::size_t at = 0;
  while (at < text.size() && text[at] == ' ') ++at;
  if (at == text.size()) return 0;
  bool negative = text[at] == '-';
  if (text[at] == '+' || text[at] == '-') ++at;
  int base = 10;
  if (at < text.size() && text[at] == '$') {
    base = 16;
    ++at;
  }
  if (at == text.size()) return 0;
  std::uint16_t value = 0;  // arithmetic modulo 2^16 keeps the low 16 bits of any length
  for (; at < text.size(); ++at) {
    int digit = DigitValue(text[at], base);
    if (digit < 0) return 0;
    value = static_cast<std::uint16_t>(value * base + digit);
  }
  if (negative) value = static_cast<std::uint16_t>(0u - value);
  return static_cast<std::int16_t>(value);
}

Address ParseAddress(std::string_view text, const Address& base) {
  Address result = base;
  result.all_zones = result.all_nets = result.all_nodes = result.all_points = false;
  result.point = 0;
  AddressScan scan;
  scan.word =
      text.substr(0, toolkit::Text255::kCapacity);  // letter case counts only in ALL and the domain
  for (std::size_t at = 0; at < scan.word.size() && !scan.all; ++at) {
    if (at == 0 && scan.word[0] == '.') {  // a point of the base's node
      scan.point = true;
      scan.number_start = scan.number_end = 1;
    } else if (ApplySeparator(scan.word[at], scan, result)) {
      scan.number_start = scan.number_end = at + 1;
    } else if (!scan.at && StartsWithAll(scan.word, at)) {
      scan.all = true;
    } else {
      scan.number_end = at + 1;
    }
  }
  if (scan.at) {
    result.domain = toolkit::UpperCased<DomainText::kCapacity>(scan.number());
  } else {
    (scan.point ? result.point : result.node) = AddressNumber(scan.number());
  }
  if (scan.all) ApplyWildcard(scan, result);
  return result;
}

bool SameAddress(const Address& a, const Address& b) {
  return a.domain == b.domain && a.zone == b.zone && a.net == b.net && a.node == b.node &&
         a.point == b.point;
}

}  // namespace kestrel
