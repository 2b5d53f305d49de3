// What reads the areas of a mail processor's file: an area source, given the file system, the
// file as named and the depth of its parse, hands every echo area it finds to an area taker,
// together with the place of the area's line.
//
// A source owns the area record it fills: the record is valid during the taker's call and is
// released after it, so that the storage in use does not grow with the number of areas. A source
// opens its files only through the file system it is given and prints nothing; it stops at the
// first failure, its own or the taker's, and returns it.
#ifndef KESTREL_AREA_SOURCE_H_
#define KESTREL_AREA_SOURCE_H_

#include <functional>
#include <string>
#include <string_view>

#include "kestrel/area_record.h"
#include "kestrel/parsers/line_parser.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/host_conventions.h"
#include "platform/status.h"

namespace kestrel {

// Where an area stands: the file as it was named (the areas file, or a file it includes) and the
// number of its line there, from 1; and the line as the grammar read it.
struct AreaPlace {
  std::string_view file;
  long line_number = 0;
  std::string_view text = {};  // valid during the taker's call
};

// What a source of area lines notes of the lines it reads besides their areas, for the check that
// a file is the processor's (config_lines.h says which lines count).
struct LineNotes {
  bool keyword_line = false;          // a line begins with a config keyword
  bool fidoconfig_statement = false;  // a line begins with a statement that only fidoconfig has
};

// Takes one area; a failure stops the source, which returns it.
using AreaTaker =
    std::function<platform::Status(const AreaRecord& record, const AreaPlace& place)>;

// Asked before a source opens a file other than the one it is given (an include): a failure
// refuses the file, and the source returns it.
using OpenGuard = std::function<platform::Status(std::string_view name)>;

struct AreaInput {
  platform::FileSystem& fs;
  std::string_view file;  // as named, for the host to resolve
  ParseDepth depth = ParseDepth::kWholeRecord;
  platform::EnvironmentLookup environment = nullptr;  // for a source that reads variables
  OpenGuard guard = nullptr;
  LineNotes* notes = nullptr;  // filled by a source of area lines when given
};

// Reads the file's areas and hands each to `take`; returns the first failure, else Ok.
using AreaSource = platform::Status (*)(const AreaInput& input, const AreaTaker& take);

// The file a processor reads when the command line names none, and what the Indexing line says
// after its name about where the name came from (" (the default)"). A host without a default
// gives no name when no setting names the file, and the line that says how to name it.
struct DefaultFile {
  std::string name;
  std::string_view origin;
  std::string_view unnamed_line = {};  // when the name is empty
};
using DefaultFileRule = DefaultFile (*)(const platform::EnvironmentLookup& environment,
                                        const platform::HostConventions& host);

}  // namespace kestrel

#endif  // KESTREL_AREA_SOURCE_H_
