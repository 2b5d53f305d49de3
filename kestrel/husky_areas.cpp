/*
 * Finds the configuration's name from the environment or the host, and reads areas by pulling
 * lines from the preprocessor one at a time into a single record, which the taker sees before it
 * is emptied for the next area.
 */
#include "kestrel/husky_areas.h"

#include <string>

#include "kestrel/husky_config.h"
#include "kestrel/parsers/husky.h"

namespace kestrel {

DefaultFile DefaultFidoConfig(const platform::EnvironmentLookup& environment,
                              const platform::HostConventions& host) {
  std::string name;
  // A variable that is set but empty counts as unset.
  if (environment && environment(kFidoConfigVariable, &name) && !name.empty()) {
    return {name, " (from FIDOCONFIG)"};
  }
  if (host.config_root.empty()) {
    return {"", "", "ERR - Set FIDOCONFIG to your fidoconfig file, or name it after HUSKY"};
  }
  return {std::string(host.config_root) + "/fido/config", " (the default)"};
}

platform::Status ReadHuskyAreas(const AreaInput& input, const AreaTaker& take) {
  HuskyConfigReader config(input.fs, input.file, input.environment, input.guard);
  AreaRecord record;
  HuskyLine line;
  while (config.Next(&line)) {
    HuskyLineKind kind = ParseHuskyLine(line.text, input.depth, &record);
    if (kind == HuskyLineKind::kNoTag) {
      return platform::Status::Failure(platform::StatusKind::kDamaged, "parse",
                                       LinePlace(line.file, line.line_number),
                                       "EchoArea without a tag");
    }
    if (kind != HuskyLineKind::kArea) continue;
    platform::Status taken = take(record, {line.file, line.line_number, line.text});
    // Comes before the check of the taker's status, so the record is emptied on failure too.
    ReleaseAreaRecord(record);
    if (!taken.ok()) return taken;
  }
  // The loop also ends when the preprocessor fails, so its status is the result.
  return config.status();
}

}  // namespace kestrel
