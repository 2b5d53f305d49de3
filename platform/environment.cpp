/*
 * Reads one variable from the process environment and copies its text to the caller.
 */
#include "platform/environment.h"

#include <cstdlib>

namespace platform {

bool HostEnvironmentVariable(std::string_view name, std::string* value) {
  // An embedded NUL would end the C string early and look up a shorter name.
  if (name.empty() || name.find('\0') != std::string_view::npos) return false;
  const char* found = std::getenv(std::string(name).c_str());
  if (found == nullptr) return false;
  *value = found;
  return true;
}

}  // namespace platform
