#include "kestrel/show_run.h"

#include <string_view>

#include "kestrel/area_source.h"
#include "kestrel/processor_evidence.h"
#include "platform/exit_status.h"
#include "toolkit/failure_report.h"

namespace kestrel {

namespace {

class Shower {
 public:
  Shower(const ShowSettings& settings, platform::Console& console, platform::FileSystem& fs)
      : settings_(settings),
        console_(console),
        fs_(fs),
        processor_(settings.processor),
        found_(settings.tags.size(), false) {}

  // AUTO's pick, then the areas through the processor's source, then the check that the file is
  // not another processor's; the first failure.
  platform::Status Run();
  // The lines of the named tags that no area had; true when there were none.
  bool PrintNotFound();

 private:
  platform::Status Take(const AreaRecord& record, const AreaPlace& place);
  bool Wanted(const AreaRecord& record);
  EvidenceInput WeighedFile() const;

  const ShowSettings& settings_;
  platform::Console& console_;
  platform::FileSystem& fs_;
  NamedProcessor processor_;  // AUTO's pick in place of AUTO
  std::string processor_argument_;
  LineNotes notes_;    // what the source noted of the file's lines
  long areas_ = 0;     // every area the source found, wanted or not
  std::vector<bool> found_;  // for each named tag, whether an area has it
  toolkit::LineWriter line_;  // the line being made, reused for every area
};

EvidenceInput Shower::WeighedFile() const {
  return {fs_, settings_.areas_file_path, settings_.environment, nullptr, "show"};
}

platform::Status Shower::Run() {
  platform::Status status = platform::Status::Ok();
  if (processor_.picked()) status = PickProcessor(WeighedFile(), &processor_);
  if (!status.ok()) return status;
  processor_argument_ = processor_.argument();
  AreaInput input{.fs = fs_,
                  .file = settings_.areas_file_path,
                  .depth = ParseDepth::kWholeRecord,
                  .environment = settings_.environment,
                  .notes = &notes_};
  status = processor_.source()(input, [this](const AreaRecord& record, const AreaPlace& place) {
    return Take(record, place);
  });
  if (!status.ok() || settings_.processor.picked()) return status;
  return CheckProcessor(WeighedFile(), processor_, areas_, notes_);
}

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
  ++areas_;
  if (!Wanted(record)) return platform::Status::Ok();
  AreaTextContext context{processor_argument_, settings_.default_zone};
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
  Shower shower(settings, console, fs);
  platform::Status status = shower.Run();
  if (!status.ok()) return toolkit::EndRun(console, status);
  return shower.PrintNotFound() ? platform::kExitSuccess : platform::kExitFailure;
}

}  // namespace kestrel
