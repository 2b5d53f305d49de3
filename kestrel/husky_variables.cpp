/*
 * Keeps named values in a map and puts them in place of bracketed names in a line. Writing and
 * looking up both go through the same upper-casing, so a set name matches in any case, while the
 * environment function gets the name as written. Find and Expand try the set values first and the
 * environment second.
 */
#include "kestrel/husky_variables.h"

#include <utility>

#include "kestrel/parsers/husky_lines.h"
#include "platform/dos_name.h"

namespace kestrel {

HuskyVariables::HuskyVariables(platform::EnvironmentLookup environment)
    : environment_(std::move(environment)) {
  Set("OS", "UNIX");
  Set("module", "hpt");
}

void HuskyVariables::Set(std::string_view name, std::string_view value) {
  if (value.empty()) {
    values_.erase(platform::UpperCaseName(name));
  } else {
    values_.insert_or_assign(platform::UpperCaseName(name), std::string(value));
  }
}

bool HuskyVariables::Find(std::string_view name, std::string* value) const {
  if (const std::string* set_value = SetValue(name)) {
    *value = *set_value;
    return true;
  }
  return environment_ && environment_(name, value);
}

const std::string* HuskyVariables::SetValue(std::string_view name) const {
  auto found = values_.find(platform::UpperCaseName(name));
  return found == values_.end() ? nullptr : &found->second;
}

void HuskyVariables::Expand(std::string_view text, std::string* out) const {
  std::string environment_value;
  // Each pass consumes one bracket pair. Inserted values go straight to the output and are not
  // scanned again, so a value that itself holds "[x]" keeps it.
  while (!text.empty() && out->size() < kHuskyLineCapacity) {
    std::size_t open = text.find('[');
    // The search for "]" starts after the "[", so "[[]" gives the name "[", and "[[base]]" gives
    // the name "[base" and leaves the last "]" as text.
    std::size_t close = open == std::string_view::npos ? open : text.find(']', open + 1);
    if (close == std::string_view::npos) {
      out->append(text);
      break;
    }
    out->append(text.substr(0, open));
    std::string_view name = text.substr(open + 1, close - open - 1);
    if (name == "#" || name == "[") {
      out->append(name);
    } else if (const std::string* value = SetValue(name)) {
      out->append(*value);
    } else if (environment_ && environment_(name, &environment_value)) {
      out->append(environment_value);
    }
    text.remove_prefix(close + 1);
  }
  // The loop tests the size only between passes, so the last append can overshoot and is cut here.
  if (out->size() > kHuskyLineCapacity) out->resize(kHuskyLineCapacity);
}

}  // namespace kestrel
