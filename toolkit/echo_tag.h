// The echo-tag rule that both programs apply to a word that stands where a tag stands.
//
// A word that holds a control byte (below 0x20), "*", "?" or ":" is no echo tag: such bytes are
// stray bytes, areafix wildcards, FTN addresses and URLs, and no echo's tag holds one. Every other
// byte may stand in a tag: "/" (RU.PL/I, AIDS/ARC), "!", "&", "#" and 8-bit bytes included. The
// rule looks at the whole word, before any cut to a tag's capacity. It holds no state.
#ifndef TOOLKIT_ECHO_TAG_H_
#define TOOLKIT_ECHO_TAG_H_

#include <cstddef>
#include <string_view>

namespace toolkit {

// True when the word may be an echo tag: it is not empty and holds none of the bytes above.
bool IsEchoTag(std::string_view word);

// The offset of the first byte of the text that no tag holds, else the text's size. A tab is such
// a byte, so a caller that splits words at blanks and tabs can find the end of a word and test it
// in one search.
std::size_t FirstNoTagByte(std::string_view text);

}  // namespace toolkit

#endif  // TOOLKIT_ECHO_TAG_H_
