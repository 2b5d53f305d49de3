// Environment variables as the programs read them: through a lookup, so that tests give their own.
#ifndef PLATFORM_ENVIRONMENT_H_
#define PLATFORM_ENVIRONMENT_H_

#include <functional>
#include <string>
#include <string_view>

namespace platform {

// Sets *value and returns true when a variable of exactly this name is set; else false.
using EnvironmentLookup = std::function<bool(std::string_view name, std::string* value)>;

// The process's own environment.
bool HostEnvironmentVariable(std::string_view name, std::string* value);

}  // namespace platform

#endif  // PLATFORM_ENVIRONMENT_H_
