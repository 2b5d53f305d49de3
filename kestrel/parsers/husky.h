// The HUSKY processor: the echo areas of a fidoconfig file, the configuration of today's Unix
// tossers, with the files it includes.
//
// The preprocessor (husky_config) hands on the configuration's lines; of these only
// "EchoArea TAG PATH ..." lines are echo areas, in the order they are read, includes in place.
// The record gets the tag (enclosing quotes removed, upper-cased, cut to 75) and the path; its node
// list stays empty, since the key file needs only the tag.
#ifndef KESTREL_PARSERS_HUSKY_H_
#define KESTREL_PARSERS_HUSKY_H_

#include <functional>
#include <string>
#include <string_view>

#include "kestrel/area_record.h"
#include "kestrel/parsers/husky_config.h"
#include "platform/environment.h"
#include "platform/file_system.h"
#include "platform/status.h"

namespace kestrel {

inline constexpr std::string_view kDefaultFidoConfig = "/etc/fido/config";
inline constexpr std::string_view kFidoConfigVariable = "FIDOCONFIG";

// The configuration read when the command line names none: the file that FIDOCONFIG names, else
// /etc/fido/config. *from_environment tells which.
std::string DefaultFidoConfig(const platform::EnvironmentLookup& environment,
                              bool* from_environment);

enum class HuskyLineKind { kNotAnArea, kArea, kNoTag };

// Reads one preprocessed line. For an echo area the record is put into its empty state and
// filled; kNoTag is an "EchoArea" line without a tag.
HuskyLineKind ParseHuskyLine(std::string_view line, AreaRecord* record);

using AreaTaker = std::function<platform::Status(const AreaRecord& record)>;

// Reads the configuration and hands every echo area's record to `take`, then releases it. Stops
// at the first failure and returns it: one of the preprocessor's (the include guard's too), an
// area without a tag (naming file and line), or one that `take` returns.
platform::Status ReadHuskyAreas(platform::FileSystem& fs, std::string_view main_file,
                                const platform::EnvironmentLookup& environment,
                                const AreaTaker& take, const IncludeGuard& guard = nullptr);

}  // namespace kestrel

#endif  // KESTREL_PARSERS_HUSKY_H_
