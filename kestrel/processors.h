// The processor rows: one for each mail processor argument, with the mail processor's title, its
// message-base rule, the area source that reads its files, and where its file comes from when the
// command line names none. Adding a processor is a row here and the source file of its grammar.
//
// Rows are constants searched in order; a name matches only as a whole word of the same length.
// A row with message bases needs one of them after a "," in the processor argument, and that
// base's source reads the areas; any other row ignores what follows a ",".
#ifndef KESTREL_PROCESSORS_H_
#define KESTREL_PROCESSORS_H_

#include <span>
#include <string>
#include <string_view>

#include "kestrel/area_source.h"
#include "platform/console.h"

namespace kestrel {

// A message base that a processor may keep its areas in, and the source that reads them then.
struct MessageBase {
  std::string_view name;  // upper case, as the argument names it after ","
  AreaSource source;
};

struct Processor {
  std::string_view name;   // the processor argument's first word, upper case
  std::string_view title;  // the mail processor's own name, for the help
  AreaSource source;       // null for a row with message bases
  std::span<const MessageBase> message_bases;
  DefaultFileRule default_file = nullptr;  // null: the command line must name the file
};

// The processor that a processor argument names: its row, and for a row with message bases the
// one named after the ",".
struct NamedProcessor {
  const Processor* row = nullptr;
  const MessageBase* message_base = nullptr;

  // True when there is a row, and a message base where the row needs one.
  bool valid() const;
  // The source that reads the areas; only for a valid processor.
  AreaSource source() const;
  // The processor as an argument names it, upper case: "SQUISH_10", "JMAIL_280,JAM"; only for a
  // valid processor.
  std::string argument() const;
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
