#include "kestrel/parsers/husky.h"

#include "kestrel/parsers/husky_lines.h"
#include "toolkit/text_util.h"

namespace kestrel {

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

}  // namespace kestrel
