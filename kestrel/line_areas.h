// The area source of every processor whose areas file is a file of area lines: the one adapter
// between a line grammar (kestrel/parsers/) and the file. It owns the rules that hold for the
// file rather than for a line: which line is the header and never an area, and which lines are
// blank and never reach the grammar. It also notes, for the check that a file is the
// processor's, whether a line begins with a config keyword.
//
// A grammar is bound to its rules at compile time (LineAreas), so that each processor's source is
// a plain AreaSource function.
#ifndef KESTREL_LINE_AREAS_H_
#define KESTREL_LINE_AREAS_H_

#include <cstdint>

#include "kestrel/area_source.h"
#include "kestrel/parsers/area_links.h"
#include "kestrel/parsers/line_parser.h"
#include "platform/status.h"

namespace kestrel {

// Which line of the file is its header, never taken as an area whatever it holds.
enum class HeaderRule : std::uint8_t {
  kNone,       // every line may be an area
  kFirstLine,  // the first line read
  // The origin line of an AREAS.BBS: the first line that is neither empty (blanks and tabs only)
  // nor, after them, a ";" comment, unless that line is an area with links (a file written
  // without an origin line has none).
  kOriginLine,
};

struct LineGrammar {
  LineParseFunction parse;
  HeaderRule header;
  LinksTest links = nullptr;  // the grammar's test for an area with links; kOriginLine needs it
};

// Reads the file line by line. A line that is empty by the empty test once its leading blanks and
// tabs are removed is blank; every other line but the header goes to the grammar without them,
// parsed to input.depth, and each area to `take`, placed at its line; a whole record carries the
// line's trailing comment.
// Returns the first failure: the open, a read, the taker's, or the close of the file.
platform::Status ReadAreaLines(const LineGrammar& grammar, const AreaInput& input,
                               const AreaTaker& take);

// ReadAreaLines with one grammar, header rule and links test, as an AreaSource.
template <LineParseFunction kParse, HeaderRule kHeader, LinksTest kLinks = nullptr>
platform::Status LineAreas(const AreaInput& input, const AreaTaker& take) {
  return ReadAreaLines({kParse, kHeader, kLinks}, input, take);
}

}  // namespace kestrel

#endif  // KESTREL_LINE_AREAS_H_
