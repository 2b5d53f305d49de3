// JSON texts for output that scripts read: a string value escaped as JSON demands.
//
// The programs' texts are bytes, not UTF-8 (descriptions in KOI8-R or CP866 are common), so each
// byte above 0x7F is written as the escape \u00XX of the character that byte is in Latin-1: every
// JSON reader takes the text, and the byte comes back as the character's code. The quote, the
// backslash and the control bytes below 0x20 are escaped; every other byte stands as it is.
#ifndef TOOLKIT_JSON_TEXT_H_
#define TOOLKIT_JSON_TEXT_H_

#include <string>
#include <string_view>

namespace toolkit {

// Appends the text as a JSON string, in double quotes.
void AppendJsonString(std::string* out, std::string_view text);
// Appends the text escaped as inside a JSON string, without the quotes.
void AppendJsonEscaped(std::string* out, std::string_view text);

}  // namespace toolkit

#endif  // TOOLKIT_JSON_TEXT_H_
