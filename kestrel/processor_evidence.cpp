#include "kestrel/processor_evidence.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

namespace kestrel {

namespace {

// The processors AUTO weighs, in the order it weighs them.
constexpr std::string_view kSquish = "SQUISH_10";
constexpr std::string_view kHusky = "HUSKY";
constexpr std::string_view kWeighed[] = {kSquish, kHusky, "QMAIL", "QECHO", "ZMAILH_125"};
constexpr std::string_view kAreasFamily[] = {"QMAIL", "QECHO", "ZMAILH_125"};

// What one processor reads in the file.
struct Reading {
  NamedProcessor processor;
  bool read = false;              // the reading ended without a failure
  std::vector<std::string> tags;  // in the order read
  bool with_links = false;        // an area with links, the run's own comment lines left out
};

struct Survey {
  std::vector<Reading> readings;  // the weighed ones in their order, then the run's own
  LineNotes notes;                // of every line, as the AREAS.BBS grammar reads them
  platform::Status failure;       // a failure of that reading, which reads every line as text
};

// The first character of the lines that the processor reads as comments: "#" for fidoconfig,
// ";" for the line grammars, which never read such a line as an area anyway; none for AUTO.
char OwnCommentCharacter(const NamedProcessor* own) {
  if (own == nullptr) return '\0';
  return own->row->name == kHusky ? '#' : ';';
}

Reading ReadWith(const EvidenceInput& input, const NamedProcessor& processor, char own_comment,
                 LineNotes* notes, platform::Status* failure) {
  Reading reading;
  reading.processor = processor;
  LinksTest links = processor.row->links;
  AreaInput area_input{.fs = input.fs,
                       .file = input.file,
                       .depth = ParseDepth::kUpToTag,
                       .environment = input.environment,
                       .guard = input.guard,
                       .notes = notes};
  platform::Status status =
      processor.source()(area_input, [&](const AreaRecord& record, const AreaPlace& place) {
        reading.tags.emplace_back(record.tag.view());
        if (reading.with_links || links == nullptr) return platform::Status::Ok();
        bool own_comment_line = own_comment != '\0' && place.text.starts_with(own_comment);
        reading.with_links = !own_comment_line && links(place.text);
        return platform::Status::Ok();
      });
  reading.read = status.ok();
  if (failure != nullptr) *failure = status;
  return reading;
}

Survey TakeSurvey(const EvidenceInput& input, const NamedProcessor* own) {
  Survey survey;
  char own_comment = OwnCommentCharacter(own);
  for (std::string_view name : kWeighed) {
    bool reference = name == kAreasFamily[0];
    survey.readings.push_back(ReadWith(input, NameProcessor(name), own_comment,
                                       reference ? &survey.notes : nullptr,
                                       reference ? &survey.failure : nullptr));
  }
  if (own != nullptr && own->row->evidence == Evidence::kAreasWithLinks &&
      own->message_base != nullptr) {
    survey.readings.push_back(ReadWith(input, *own, own_comment, nullptr, nullptr));
  }
  return survey;
}

const Reading& ReadingOf(const Survey& survey, const NamedProcessor& processor) {
  for (const Reading& reading : survey.readings) {
    if (reading.processor.row == processor.row &&
        reading.processor.message_base == processor.message_base) {
      return reading;
    }
  }
  return survey.readings.front();  // never reached: every processor but AUTO is surveyed
}

const Reading& ReadingOf(const Survey& survey, std::string_view name) {
  return ReadingOf(survey, NameProcessor(name));
}

bool ReadsAreas(const Reading& reading) { return reading.read && !reading.tags.empty(); }

bool FamilyHasLinks(const Survey& survey) {
  return std::any_of(std::begin(kAreasFamily), std::end(kAreasFamily),
                     [&](std::string_view name) { return ReadingOf(survey, name).with_links; });
}

// True when the two lists hold the same tags, in any order.
bool SameTags(const std::vector<std::string>& a, const std::vector<std::string>& b) {
  if (a.size() != b.size()) return false;
  if (a == b) return true;
  std::vector<std::string_view> sorted_a(a.begin(), a.end());
  std::vector<std::string_view> sorted_b(b.begin(), b.end());
  std::sort(sorted_a.begin(), sorted_a.end());
  std::sort(sorted_b.begin(), sorted_b.end());
  return sorted_a == sorted_b;
}

// True when every processor named reads the file through, all the same tags.
template <typename Names>
bool ReadTheSameTags(const Survey& survey, const Names& names) {
  const Reading& first = ReadingOf(survey, *std::begin(names));
  return std::all_of(std::begin(names), std::end(names), [&](std::string_view name) {
    const Reading& reading = ReadingOf(survey, name);
    return reading.read && SameTags(reading.tags, first.tags);
  });
}

std::string AreasText(std::size_t count) {
  if (count == 0) return "no area";
  return std::to_string(count) + (count == 1 ? " area" : " areas");
}

// "as SQUISH_10 or HUSKY it holds 108 areas, as QMAIL, QECHO or ZMAILH_125 302": the readings
// that went through, those of one count in a row named together; one that stopped at an error
// is said so.
std::string Holdings(const std::vector<const Reading*>& readings) {
  std::string text;
  for (std::size_t i = 0; i < readings.size();) {
    std::size_t end = i + 1;
    while (end < readings.size() && readings[end]->read == readings[i]->read &&
           readings[end]->tags.size() == readings[i]->tags.size()) {
      ++end;
    }
    text += text.empty() ? "as " : ", as ";
    for (std::size_t k = i; k < end; ++k) {
      if (k > i) text += k + 1 < end ? ", " : " or ";
      text += readings[k]->processor.row->name;
    }
    if (!readings[i]->read) {
      text += " its reading stops at an error";
    } else {
      text += (i == 0 ? " it holds " : " ") + AreasText(readings[i]->tags.size());
    }
    i = end;
  }
  return text;
}

std::vector<const Reading*> Named(const Survey& survey,
                                  std::initializer_list<std::string_view> names) {
  std::vector<const Reading*> readings;
  for (std::string_view name : names) readings.push_back(&ReadingOf(survey, name));
  return readings;
}

// AUTO's choice on the survey: the reading it picks, or null with *refusal saying why.
const Reading* Pick(const Survey& survey, std::string* refusal) {
  if (survey.notes.fidoconfig_statement) return &ReadingOf(survey, kHusky);
  if (survey.notes.keyword_line) {
    if (ReadTheSameTags(survey, std::initializer_list<std::string_view>{kSquish, kHusky})) {
      return &ReadingOf(survey, kSquish);
    }
    *refusal = "its config keywords fit SQUISH_10 and HUSKY, which read other tags: " +
               Holdings(Named(survey, {kSquish, kHusky}));
    return nullptr;
  }
  if (FamilyHasLinks(survey)) {
    if (ReadTheSameTags(survey, kAreasFamily)) return &ReadingOf(survey, kAreasFamily[0]);
    *refusal = "its areas with links fit QMAIL, QECHO and ZMAILH_125, which read other tags: " +
               Holdings(Named(survey, {"QMAIL", "QECHO", "ZMAILH_125"}));
    return nullptr;
  }
  bool any_area = std::any_of(survey.readings.begin(), survey.readings.end(), ReadsAreas);
  if (!any_area) return &ReadingOf(survey, kAreasFamily[0]);
  *refusal = "no config keyword and no area with links shows its processor: " +
             Holdings(Named(survey, {kSquish, kHusky, "QMAIL", "QECHO", "ZMAILH_125"}));
  return nullptr;
}

platform::Status Refusal(const EvidenceInput& input, std::string_view reason) {
  return platform::Status::Failure(platform::StatusKind::kDamaged, input.command, input.file,
                                   reason);
}

// Why the run's processor is the wrong one for the file; empty when nothing says so.
std::string WrongProcessorReason(const Survey& survey, const NamedProcessor& own) {
  std::string own_name(own.row->name);
  if (own.row->evidence == Evidence::kKeywordLines) {
    if (own_name == kHusky && survey.notes.fidoconfig_statement) return {};
    const Reading& other = ReadingOf(survey, own_name == kHusky ? kSquish : kHusky);
    bool areas_file = !survey.notes.keyword_line && FamilyHasLinks(survey);
    if (!ReadsAreas(other) && !areas_file) return {};
    return "no echo area as " + own_name;
  }
  if (ReadsAreas(ReadingOf(survey, kSquish)) || ReadsAreas(ReadingOf(survey, kHusky))) {
    return "no " + own_name + " areas file: it is a config";
  }
  if (survey.notes.keyword_line && !ReadingOf(survey, own).with_links) {
    return "config keywords and no " + own_name + " area with links";
  }
  return {};
}

// The processors that read areas in the file where the run's own does not: for an areas-file
// run the configs', for a config run any other; else the configs', which read none.
std::vector<const Reading*> Readers(const Survey& survey, const NamedProcessor& own) {
  std::vector<const Reading*> readers;
  bool config_run = own.row->evidence == Evidence::kKeywordLines;
  for (std::string_view name : kWeighed) {
    const Reading& reading = ReadingOf(survey, name);
    bool config = reading.processor.row->evidence == Evidence::kKeywordLines;
    if (reading.processor.row != own.row && (config_run || config) && ReadsAreas(reading)) {
      readers.push_back(&reading);
    }
  }
  if (readers.empty()) readers = Named(survey, {kSquish, kHusky});
  return readers;
}

// ": kestrel index squish_10 FILE", the command AUTO would run (of the input's command word);
// empty when it would refuse.
std::string Suggestion(const EvidenceInput& input, const Survey& survey) {
  std::string refusal;
  const Reading* pick = Pick(survey, &refusal);
  if (pick == nullptr) return {};
  std::string name(pick->processor.row->name);
  std::transform(name.begin(), name.end(), name.begin(),
                 [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 0x20) : c; });
  return ": " FTN_PROGRAM_NAME " " + std::string(input.command) + " " + name + " " +
         std::string(input.file);
}

}  // namespace

platform::Status CheckProcessor(const EvidenceInput& input, const NamedProcessor& processor,
                                long areas, const LineNotes& notes) {
  bool config = processor.row->evidence == Evidence::kKeywordLines;
  if (config ? areas > 0 : !notes.keyword_line) return platform::Status::Ok();
  Survey survey = TakeSurvey(input, &processor);
  if (!survey.failure.ok()) return survey.failure;
  std::string why = WrongProcessorReason(survey, processor);
  if (why.empty()) return platform::Status::Ok();
  return Refusal(input,
                 why + "; " + Holdings(Readers(survey, processor)) + Suggestion(input, survey));
}

platform::Status PickProcessor(const EvidenceInput& input, NamedProcessor* picked) {
  Survey survey = TakeSurvey(input, nullptr);
  if (!survey.failure.ok()) return survey.failure;
  std::string refusal;
  const Reading* pick = Pick(survey, &refusal);
  if (pick == nullptr) return Refusal(input, "auto picks no processor: " + refusal);
  *picked = pick->processor;
  return platform::Status::Ok();
}

}  // namespace kestrel
