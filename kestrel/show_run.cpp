#include "kestrel/show_run.h"

#include <string_view>

#include "kestrel/area_source.h"
#include "platform/exit_status.h"
#include "toolkit/failure_report.h"

namespace kestrel {

namespace {

class Shower {
 public:
  Shower(const ShowSettings& settings, platform::Console& console)
      : settings_(settings),
        console_(console),
        processor_(settings.processor.argument()),
        found_(settings.tags.size(), false) {}

  platform::Status Take(const AreaRecord& record, const AreaPlace& place);
  // The lines of the named tags that no area had; true when there were none.
  bool PrintNotFound();

 private:
  bool Wanted(const AreaRecord& record);

  const ShowSettings& settings_;
  platform::Console& console_;
  std::string processor_;
  std::vector<bool> found_;  // for each named tag, whether an area has it
  toolkit::LineWriter line_;  // the line being made, reused for every area
};

// A named tag is found by its area whether or not the node is linked to it.
bool Shower::Wanted(const AreaRecord& record) {
  bool named = settings_.tags.empty();
  for (std::size_t i = 0; i < settings_.tags.size(); ++i) {
    if (settings_.tags[i] != record.tag.view()) continue;
    found_[i] = true;
    named = true;
  }
  return named &&
         (!settings_.node || IsLinkedTo(record, *settings_.node, settings_.default_zone));
}

platform::Status Shower::Take(const AreaRecord& record, const AreaPlace& place) {
  if (!Wanted(record)) return platform::Status::Ok();
  AreaTextContext context{processor_, settings_.default_zone};
  line_.Clear();
  if (settings_.json) {
    WriteAreaJson(record, place, context, &line_);
  } else {
    WriteAreaRow(record, context, &line_);
  }
  console_.WriteLine(line_.text());
  return platform::Status::Ok();
}

// True when the tag was named before place i too.
bool NamedBefore(const std::vector<std::string>& tags, std::size_t i) {
  for (std::size_t j = 0; j < i; ++j) {
    if (tags[j] == tags[i]) return true;
  }
  return false;
}

bool Shower::PrintNotFound() {
  const std::vector<std::string>& tags = settings_.tags;
  bool all_found = true;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (found_[i] || NamedBefore(tags, i)) continue;
    all_found = false;
    if (settings_.json) {
      line_.Clear();
      WriteNotFoundJson(tags[i], &line_);
      console_.WriteLine(line_.text());
    } else {
      console_.WriteLine(tags[i] + " not found");
    }
  }
  return all_found;
}

}  // namespace

int ShowRun(const ShowSettings& settings, platform::Console& console, platform::FileSystem& fs) {
  platform::LinesHeld held(console);  // thousands of rows: not one write each
  Shower shower(settings, console);
  AreaInput input{.fs = fs,
                  .file = settings.areas_file_path,
                  .depth = ParseDepth::kWholeRecord,
                  .environment = settings.environment};
  platform::Status status = settings.processor.source()(
      input, [&](const AreaRecord& record, const AreaPlace& place) {
        return shower.Take(record, place);
      });
  if (!status.ok()) return toolkit::EndRun(console, status);
  return shower.PrintNotFound() ? platform::kExitSuccess : platform::kExitFailure;
}

}  // namespace kestrel
