// The lines that tell a config from an areas file: a line that begins, after its leading blanks
// and tabs, with one of the config keywords (EchoArea, NetArea, NetmailArea, BadArea, DupeArea,
// LocalArea, Address, AreasBBS, Include, Link) or with a statement that only fidoconfig has
// (NetmailArea, Link, Include, set, if, ifdef, CommentChar), in any letter case, as a whole word;
// such a statement also needs what fidoconfig reads after it (a word, "set NAME=VALUE", an "if"
// with an operator, one comment character), so that the tag SET of an echo list is none. A
// comment line begins with ";" or "#" and so is neither. Pure functions on text.
#ifndef KESTREL_CONFIG_LINES_H_
#define KESTREL_CONFIG_LINES_H_

#include <string_view>

#include "kestrel/area_source.h"

namespace kestrel {

// Notes what the line (without its leading blanks and tabs) begins with. Cheap for the lines of
// an areas file: most first words are turned down by their length or first letter.
void NoteConfigLine(std::string_view text, LineNotes* notes);

}  // namespace kestrel

#endif  // KESTREL_CONFIG_LINES_H_
