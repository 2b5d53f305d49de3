// Fuzz target: FTN address words read against a base address.
//
// The input is a base word and an address word, split at the first line feed (no line feed: the
// whole input is the word, read against the empty address). Every address read must have an upper
// case domain of at most 8 characters and at most one wildcard flag, compare equal to itself, and
// keep from its base what the word does not give.
#include <cstddef>
#include <cstdint>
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
  FUZZ_CHECK(kestrel::SameAddress(result, base) == kestrel::SameAddress(base, result));
  kestrel::AddressNumber(word);
  return 0;
}
