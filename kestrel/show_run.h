// The show run: every area of a mail processor's file, in file order, one line each, as a row
// for people or a JSON object for scripts (area_text), on the console.
//
// It reads the file through the processor's area source, each area parsed whole, and writes
// nothing else: no banner, no work file, no lock and no key file, so that it may run beside an
// index of the same file or directory. Named tags (any letter case) keep only their areas, and a
// node only the areas it is linked to; both together keep the areas that pass both. A failure of
// the source (a file that cannot be read, a faulty fidoconfig) ends the rows with its error line.
// AUTO picks the processor by the file's evidence before any row, as the index does; a file that
// the named processor's own reading leaves in doubt is weighed as the index weighs it, and one
// that is plainly another processor's ends the rows with the refusal (processor_evidence).
#ifndef KESTREL_SHOW_RUN_H_
#define KESTREL_SHOW_RUN_H_

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "kestrel/address.h"
#include "kestrel/area_text.h"
#include "kestrel/processors.h"
#include "platform/console.h"
#include "platform/environment.h"
#include "platform/file_system.h"

namespace kestrel {

struct ShowSettings {
  NamedProcessor processor;            // valid; AUTO picks one
  std::string areas_file_path;         // as typed, for the host to resolve
  std::vector<std::string> tags;       // upper case, cut to 75; none: every area
  std::optional<Address> node;         // the node whose areas are shown; none: every area
  std::int16_t default_zone = kDefaultZone;
  bool json = false;
  platform::EnvironmentLookup environment = platform::HostEnvironmentVariable;  // for the source
};

// Prints the areas; after them, for each named tag that no area of the file has, "TAG not found"
// (a JSON object that says so, with --json). Returns the exit status: success, or failure when a
// named tag was not found, the source failed, or the processor was refused.
int ShowRun(const ShowSettings& settings, platform::Console& console, platform::FileSystem& fs);

}  // namespace kestrel

#endif  // KESTREL_SHOW_RUN_H_
