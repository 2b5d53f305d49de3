// Fuzz target: FTN address words read against a base address.
//
// The input is a base word and an address word, split at the first line feed (no line feed: the
// whole input is the word, read against the empty address). Every address read must have an upper
// case domain of at most 8 characters and at most one wildcard flag, compare equal to itself, and
// keep from its base what the word does not give; a word written as an address reads as a plain
// model of the written form reads it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz/fuzz_check.h"
#include "fuzz/text_model.h"
#include "kestrel/address.h"

namespace {

int FlagCount(const kestrel::Address& address) {
  return address.all_zones + address.all_nets + address.all_nodes + address.all_points;
}

void CheckAddress(const kestrel::Address& address) {
  FUZZ_CHECK(address.domain.size() <= 8);
  FUZZ_CHECK(fuzzing::IsUpperCase(address.domain.view()));
  FUZZ_CHECK(FlagCount(address) <= 1);
  FUZZ_CHECK(kestrel::SameAddress(address, address));
}

bool Holds(std::string_view word, char c) { return word.find(c) != std::string_view::npos; }

bool HoldsAll(std::string_view word) {
  for (std::size_t at = 0; at + 3 <= word.size(); ++at) {
    if ((word[at] | 0x20) == 'a' && (word[at + 1] | 0x20) == 'l' && (word[at + 2] | 0x20) == 'l') {
      return true;
    }
  }
  return false;
}

// What a word without a given separator, and without ALL, must leave as the base had it.
void CheckInherited(std::string_view word, const kestrel::Address& base,
                    const kestrel::Address& result) {
  word = word.substr(0, 255);
  if (HoldsAll(word)) return;
  if (!Holds(word, '@')) FUZZ_CHECK(result.domain == base.domain);
  if (!Holds(word, ':')) FUZZ_CHECK(result.zone == base.zone);
  if (!Holds(word, '/')) FUZZ_CHECK(result.net == base.net);
  if (!Holds(word, '.')) FUZZ_CHECK(result.point == 0);
  FUZZ_CHECK(FlagCount(result) == 0);
}

// A word written as an address, read plainly: the domain after "@", the point after ".", the node
// before it, the net before "/" and the zone before ":"; what the word leaves out comes from the
// base (the node too, for a word that begins with ".").
void CheckWrittenAddress(std::string_view word, const kestrel::Address& base,
                         const kestrel::Address& result) {
  kestrel::AddressForm form = kestrel::FormOfAddressWord(word);
  if (form == kestrel::AddressForm::kNone) return;
  FUZZ_CHECK(!HoldsAll(word.substr(0, word.find('@'))));
  kestrel::Address expected = base;
  expected.all_zones = expected.all_nets = expected.all_nodes = expected.all_points = false;
  expected.point = 0;
  std::string_view rest = word;
  if (std::size_t at = rest.find('@'); at != std::string_view::npos) {
    expected.domain = fuzzing::UpperModel(rest.substr(at + 1).substr(0, 8));
    rest = rest.substr(0, at);
  }
  auto number = [](std::string_view digits) {
    return static_cast<std::int16_t>(std::stoi(std::string(digits)));
  };
  if (std::size_t dot = rest.find('.'); dot != std::string_view::npos) {
    expected.point = number(rest.substr(dot + 1));
    rest = rest.substr(0, dot);
  }
  if (!rest.empty()) {
    std::size_t slash = rest.find('/');
    FUZZ_CHECK((slash != std::string_view::npos) == (form == kestrel::AddressForm::kWithNet));
    expected.node = number(rest.substr(slash + 1));
    if (slash != std::string_view::npos) {
      std::string_view zone_net = rest.substr(0, slash);
      std::size_t colon = zone_net.find(':');
      expected.net = number(zone_net.substr(colon + 1));
      if (colon != std::string_view::npos) expected.zone = number(zone_net.substr(0, colon));
    }
  }
  FUZZ_CHECK(kestrel::SameAddress(result, expected) && FlagCount(result) == 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::size_t split = bytes.find('\n');
  std::string_view base_word =
      split == std::string_view::npos ? std::string_view() : bytes.substr(0, split);
  std::string_view word = split == std::string_view::npos ? bytes : bytes.substr(split + 1);

  kestrel::Address base = kestrel::ParseAddress(base_word, kestrel::kEmptyAddress);
  CheckAddress(base);
  kestrel::Address result = kestrel::ParseAddress(word, base);
  CheckAddress(result);
  CheckInherited(word, base, result);
  CheckWrittenAddress(word, base, result);
  FUZZ_CHECK(kestrel::SameAddress(result, base) == kestrel::SameAddress(base, result));
  kestrel::AddressNumber(word);
  return 0;
}
