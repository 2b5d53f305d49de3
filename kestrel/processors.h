// The processor rows: one for each mail processor argument, with the mail processor's title, its
// message-base rule, the area source that reads its files, where its file comes from when the
// command line names none, and what shows that a file is its own (processor_evidence). Adding a
// processor is a row here and the source file of its grammar. The row AUTO has no source: its
// processor is picked by that evidence.
//
// Rows are constants searched in order; a name matches only as a whole word of the same length.
// A row with message bases needs one of them after a "," in the processor argument, and that
// base's source reads the areas; any other row ignores what follows a ",".
#ifndef KESTREL_PROCESSORS_H_
#define KESTREL_PROCESSORS_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "kestrel/area_source.h"
#include "kestrel/parsers/area_links.h"
#include "platform/console.h"

namespace kestrel {

// A message base that a processor may keep its areas in, and the source that reads them then.
struct MessageBase {
  std::string_view name;  // upper case, as the argument names it after ","
  AreaSource source;
};

// What shows that a file is a processor's: its keyword lines (a config), or areas with links (an
// areas file, which a grammar reads from nearly any line); AUTO weighs both.
enum class Evidence : std::uint8_t { kKeywordLines, kAreasWithLinks, kPicksByEvidence };

struct Processor {
  std::string_view name;   // the processor argument's first word, upper case
  std::string_view title;  // the mail processor's own name, for the help
  AreaSource source;       // null for a row with message bases, and for AUTO
  std::span<const MessageBase> message_bases;
  DefaultFileRule default_file = nullptr;  // null: the command line must name the file
  Evidence evidence = Evidence::kAreasWithLinks;
  LinksTest links = nullptr;  // its grammar's test for an area with links, where it has one
};

// The processor that a processor argument names: its row, and for a row with message bases the
// one named after the ",".
struct NamedProcessor {
  const Processor* row = nullptr;
  const MessageBase* message_base = nullptr;

  // True when there is a row, and a message base where the row needs one.
  bool valid() const;
  // The source that reads the areas; only for a valid processor other than AUTO.
  AreaSource source() const;
  // The processor as an argument names it, upper case: "SQUISH_10", "JMAIL_280,JAM"; only for a
  // valid processor.
  std::string argument() const;
  // True for AUTO, whose processor is picked by the file's evidence.
  bool picked() const { return row != nullptr && row->evidence == Evidence::kPicksByEvidence; }
};

// The processor of an argument such as "jmail_280,jam", cut to 30 characters and upper-cased: its
// first word names the row, its second the message base. An unknown name gives no row, an unknown
// or missing base no base.
NamedProcessor NameProcessor(std::string_view argument);

// "Valid mail processors: ZMAILH_125 QECHO JMAIL_210,BASE ... (BASE: HUDSON, SQUISH or JAM)"
std::string ValidProcessorsLine();
// The help's table of processor arguments, one a line with the mail processor's name.
void PrintProcessorHelp(platform::Console& console);

}  // namespace kestrel

#endif  // KESTREL_PROCESSORS_H_
