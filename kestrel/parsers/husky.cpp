#include "kestrel/parsers/husky.h"

#include "kestrel/parsers/husky_config.h"
#include "kestrel/parsers/husky_lines.h"
#include "toolkit/text_util.h"

namespace kestrel {

std::string DefaultFidoConfig(const platform::EnvironmentLookup& environment,
                              bool* from_environment) {
  std::string name;
  *from_environment = environment && environment(kFidoConfigVariable, &name) && !name.empty();
  return *from_environment ? name : std::string(kDefaultFidoConfig);
}

HuskyLineKind ParseHuskyLine(std::string_view line, AreaRecord* record) {
  std::string_view rest;
  if (!SameInAnyCase(SplitFirstWord(line, &rest), "EchoArea")) return HuskyLineKind::kNotAnArea;
  std::string_view tag = WithoutQuotes(SplitFirstWord(rest, &rest));
  if (tag.empty()) return HuskyLineKind::kNoTag;
  ReleaseAreaRecord(*record);
  char upper[toolkit::TagRecord::kCapacity];
  record->tag.Assign(std::string_view(upper, toolkit::UpperCaseInto(tag, upper, sizeof upper)));
  record->path = SplitFirstWord(rest, &rest);
  return HuskyLineKind::kArea;
}

platform::Status ReadHuskyAreas(platform::FileSystem& fs, std::string_view main_file,
                                const platform::EnvironmentLookup& environment,
                                const AreaTaker& take, const IncludeGuard& guard) {
  HuskyConfigReader config(fs, main_file, environment, guard);
  AreaRecord record;
  HuskyLine line;
  while (config.Next(&line)) {
    HuskyLineKind kind = ParseHuskyLine(line.text, &record);
    if (kind == HuskyLineKind::kNoTag) {
      return platform::Status::Error("parse", LinePlace(line.file, line.line_number),
                                     "EchoArea without a tag");
    }
    if (kind != HuskyLineKind::kArea) continue;
    platform::Status taken = take(record);
    ReleaseAreaRecord(record);
    if (!taken.ok()) return taken;
  }
  return config.status();
}

}  // namespace kestrel
