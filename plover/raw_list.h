// The raw echo list: splitting its lines into tag and description, and the reading stage of a
// compile, which writes the description file and hands every accepted tag to the sort engine.
//
// A raw line is a tag, blanks or tabs, and a free-text description; a FILEBONE file-echo line is
// "Area TAG LEVEL FLAGS DESCRIPTION". A line is accepted when it gives a tag that passes the
// echo-tag rule (toolkit/echo_tag.h); comments (";" or "#" first) and lines that begin with a
// blank or a tab are ignored. An accepted line with a description that passes the empty test gets
// a 197-byte description record. The compile counters are kept from the start of the reading
// stage to the end of the run: lines read = echos + ignored lines.
#ifndef PLOVER_RAW_LIST_H_
#define PLOVER_RAW_LIST_H_

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/console.h"
#include "platform/file_system.h"
#include "platform/status.h"
#include "plover/description_record.h"
#include "toolkit/sort_engine.h"
#include "toolkit/tag_list.h"
#include "toolkit/tag_record.h"

namespace plover {

// The tag is everything before the first blank or tab, upper-cased and cut to 75; the description
// is everything from the first byte after it that is neither, tabs and trailing blanks kept, cut to
// 120. A line "Area TAG LEVEL FLAGS DESCRIPTION" ("Area" in any letter case, LEVEL all digits)
// gives TAG and the text from the fifth word on. The result is written to the description file as
// it stands. A line that gives no echo (empty, a blank or tab first, a comment, a tag that fails
// the echo-tag rule) gives both empty.
DescriptionRecord SplitRawLine(std::string_view line);

struct CompileCounters {
  std::int32_t lines_read = 0;
  std::int32_t echos = 0;
  std::int32_t descriptions = 0;  // description records written
  std::int32_t ignored_lines = 0;
  std::int32_t storage_estimate = 0;
};

// Adds to a compile counter, stopping at its largest value instead of running over.
void AddToCounter(std::int32_t* counter, std::int64_t amount);

// What the reading stage works on. The description file name is the one the file is written under
// (the run's temporary name); the raw file name is also the one the console shows.
// When described_tags is given, it receives the tag of every description record written, in
// record order (KeepForSort: no more than a sort takes), so that the run need not read the
// description file back.
struct RawListJob {
  platform::Console& console;
  platform::FileSystem& fs;
  std::string raw_file_name;  // upper case, as the console shows it
  std::string raw_file_path;  // as typed, for the host to resolve
  std::string description_file_name;
  toolkit::TagList* described_tags = nullptr;
};

// ReadRawList, the compile's input procedure: prints the reading stage's console lines, reads the
// raw list to its end, writes the description file and hands each accepted tag to the engine. The
// tags the engine ignores after it has set a code are still read, counted and described. A failed
// file operation stops the stage at once, ends the run with SortAbort, and is returned; the console
// line then in progress is left open for the caller to end.
platform::Status ReadRawList(const RawListJob& job, toolkit::SortEngine& engine,
                             CompileCounters* counters);

}  // namespace plover

#endif  // PLOVER_RAW_LIST_H_
