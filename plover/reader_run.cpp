/*
 * Runs the two reading commands over a compiled list. Both open the list first and end the run if
 * that fails, so no part of an unopened list is printed. A walk over the list then calls back with
 * descriptions, EchoLine joins each to its tag, and the line goes to the console or a text file. A
 * file's name is first checked against the list's own files, and the text is written under a
 * temporary name.
 */
#include "plover/reader_run.h"

#include <memory>
#include <string>
#include <string_view>

#include "platform/exit_status.h"
#include "platform/output_set.h"
#include "platform/text_file.h"
#include "plover/compiled_list.h"
#include "toolkit/failure_report.h"
#include "toolkit/input_guard.h"
#include "toolkit/line_writer.h"

namespace plover {

namespace {

// Builds "TAG description", or the tag alone, in one buffer that every line of a run reuses: a
// lookup of a tag compiled thousands of times prints thousands of lines.
class EchoLine {
 public:
  // Use the result before the next call, which clears the buffer. The blank's byte is reserved
  // even when not needed: BBS_ADS without a description reserves 8 bytes and commits 7.
  std::string_view Of(std::string_view tag, std::string_view description) {
    writer_.Clear();
    char* out = writer_.Reserve(tag.size() + 1 + description.size());
    out = toolkit::PutBytes(out, tag);
    if (!description.empty()) {
      *out++ = ' ';
      out = toolkit::PutBytes(out, description);
    }
    writer_.Commit(out);
    return writer_.text();
  }

 private:
  toolkit::LineWriter writer_;
};

// Prints the tag's lines; false when it was not found.
bool PrintLookup(CompiledList& list, std::string_view tag, platform::Console& console,
                 EchoLine& line) {
  // Stays false for a tag that is found but has no description, as the callback does not run for
  // it.
  bool described = false;
  bool found = list.ForEachDescription(tag, [&](std::string_view description) {
    console.WriteLine(line.Of(tag, description));
    described = true;
  });
  if (!found) console.WriteLine(line.Of(tag, "not found"));
  if (found && !described) console.WriteLine(tag);
  return found;
}

// The console ends its lines with LF alone; a CR before it makes them CR LF.
void ListToConsole(CompiledList& list, platform::Console& console) {
  EchoLine line;
  list.ForEachEcho([&](std::string_view tag, std::string_view description) {
    console.Write(line.Of(tag, description));
    console.Write("\r");
    console.EndLine();
  });
}

platform::Status WriteList(CompiledList& list, platform::FileSystem& fs, const std::string& name) {
  std::unique_ptr<platform::TextWriter> writer;
  platform::Status status = platform::TextWriter::Create(fs, name, &writer);
  if (!status.ok()) return status;
  EchoLine line;
  list.ForEachEcho([&](std::string_view tag, std::string_view description) {
    // The walk goes on after a failed write, but the first failure stays in status and the
    // remaining lines are skipped.
    if (status.ok()) status = writer->WriteLine(line.Of(tag, description));
  });
  // Closes after a failed write too, but then returns the write's status, so the caller learns of
  // the first failure.
  platform::Status closed = writer->Close();
  return status.ok() ? closed : status;
}

// The output must not replace the files it is listed from; a refusal names it as the host does.
platform::Status GuardOutput(platform::FileSystem& fs, const ListSettings& settings) {
  const std::string key = settings.short_name + ".KEY";
  const std::string descriptions = settings.short_name + ".RDM";
  const std::string output = fs.ResolveName(settings.output_name);
  const toolkit::RunFile inputs[] = {{key, "key file"}, {descriptions, "description file"}};
  for (const toolkit::RunFile& input : inputs) {
    platform::Status guarded =
        toolkit::GuardInput(fs, input.name, input.kind, {{output, "listed echo list"}});
    if (!guarded.ok()) return guarded;
  }
  return platform::Status::Ok();
}

platform::Status ListToFile(CompiledList& list, platform::FileSystem& fs,
                            const ListSettings& settings) {
  // Comes before WriteOneOutput, so a refused name leaves no temporary file.
  platform::Status status = GuardOutput(fs, settings);
  if (!status.ok()) return status;
  return platform::WriteOneOutput(fs, settings.output_name, [&](const std::string& temporary) {
    return WriteList(list, fs, temporary);
  });
}

}  // namespace

platform::ExitStatus LookupRun(const LookupSettings& settings, platform::Console& console,
                               platform::FileSystem& fs) {
  CompiledList list;
  platform::Status status = OpenCompiledList(fs, settings.short_name, &list, &settings.tags);
  if (!status.ok()) return toolkit::EndRun(console, status);
  bool all_found = true;
  EchoLine line;
  for (const std::string& tag : settings.tags) {
    // PrintLookup stands first because && skips its right side when the left is false: the other
    // way round, one missing tag would silence all after it.
    all_found = PrintLookup(list, tag, console, line) && all_found;
  }
  return all_found ? platform::kExitSuccess : platform::kExitFailure;
}

platform::ExitStatus ListRun(const ListSettings& settings, platform::Console& console,
                             platform::FileSystem& fs) {
  CompiledList list;
  platform::Status status = OpenCompiledList(fs, settings.short_name, &list);
  if (!status.ok()) return toolkit::EndRun(console, status);
  if (settings.output_name.empty()) {
    ListToConsole(list, console);
    return platform::kExitSuccess;
  }
  return toolkit::EndRun(console, ListToFile(list, fs, settings));
}

}  // namespace plover
