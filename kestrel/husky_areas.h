// The area source of the HUSKY processor: the echo areas of a fidoconfig file and of the files it
// includes, in the order the preprocessor (husky_config) hands their lines on, includes in place.
// A fidoconfig has no header line: its first line may be an area. When the command line names no
// file, the one that FIDOCONFIG names is read, else /etc/fido/config on a host that has /etc.
#ifndef KESTREL_HUSKY_AREAS_H_
#define KESTREL_HUSKY_AREAS_H_

#include <string_view>

#include "kestrel/area_source.h"
#include "platform/environment.h"
#include "platform/status.h"

namespace kestrel {

inline constexpr std::string_view kFidoConfigVariable = "FIDOCONFIG";

// The configuration read when the command line names none: the file that FIDOCONFIG names, with
// the origin " (from FIDOCONFIG)", else fido/config in the host's configuration directory
// (/etc/fido/config), " (the default)". A host without one (Windows) gives no file then.
DefaultFile DefaultFidoConfig(const platform::EnvironmentLookup& environment,
                              const platform::HostConventions& host);

// Reads the configuration with input.environment for its variables, asking input.guard before
// each include, and hands every echo area to `take`. Stops at the first failure and returns it:
// one of the preprocessor's (the guard's too), an EchoArea without a tag (naming file and line), or
// one that `take` returns. Each EchoArea line is parsed to input.depth.
platform::Status ReadHuskyAreas(const AreaInput& input, const AreaTaker& take);

}  // namespace kestrel

#endif  // KESTREL_HUSKY_AREAS_H_
