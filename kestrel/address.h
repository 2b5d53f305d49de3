// FTN addresses: reading one address word of an areas-file line against a base address, and
// comparing two addresses.
//
// Node lists are written tersely: a word may leave out the zone, net, node and domain it shares
// with the address before it, and ALL stands for every zone, net, node or point. ParseAddress reads
// one such word into a full address; a chain of words starts from the empty address. At most one of
// the four wildcard flags of an address is set. FormOfAddressWord tells a word written as an
// address from one that is not (a wildcard, an option, a path, stray text).
#ifndef KESTREL_ADDRESS_H_
#define KESTREL_ADDRESS_H_

#include <cstdint>
#include <string_view>

#include "toolkit/short_string.h"

namespace kestrel {

using DomainText = toolkit::ShortString<8>;

struct Address {
  bool all_zones = false;
  bool all_nets = false;
  bool all_nodes = false;
  bool all_points = false;
  DomainText domain;  // upper case; empty when none is known
  std::int16_t zone = 0;
  std::int16_t net = 0;
  std::int16_t node = 0;
  std::int16_t point = 0;  // 0 for the node itself
};

// No flags, no domain, every number 0: where every chain of relative addresses starts.
inline const Address kEmptyAddress{};

// True for the characters that can begin or continue an address: the digits and ". / : @".
bool IsAddressCharacter(char c);

// Converts a number text between two separators: leading blanks skipped, an optional sign, then
// decimal digits or "$" and hexadecimal digits; the low 16 bits of the value count. An empty text
// or one holding anything else gives 0.
std::int16_t AddressNumber(std::string_view text);

// Reads one address word (its first 255 characters, any letter case) against the base: zone, net
// and domain come from the base until the word gives them, the node and point from the word, but
// for a word that begins with "." (".1", a point of the base's node), which keeps the base's node.
// "ALL" is a wildcard before an "@"; after it, it is text of the domain.
Address ParseAddress(std::string_view text, const Address& base);

// How a word is written as an FTN address, strictly, so that a description word, a path, an
// option or a wildcard is none: with its net ("2:5020/12000", "5025/8.51", "345/6.1@fidonet"), or
// as a shorthand of the address before it ("18", "6.1", ".4"), an address only after one with a
// net. Zone, net, node and point are 1 to 5 decimal digits of at most 32767, a zone needs a net,
// and a domain after "@" is letters, digits, "-" and "_": a word that ParseAddress would not read
// as written (a "." in the domain separates there, a larger number does not fit) is none.
enum class AddressForm : std::uint8_t { kNone, kWithNet, kShorthand };
AddressForm FormOfAddressWord(std::string_view word);

// True when the domains are the same text and zone, net, node and point agree; flags are ignored.
bool SameAddress(const Address& a, const Address& b);

}  // namespace kestrel

#endif  // KESTREL_ADDRESS_H_
