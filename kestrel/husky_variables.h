// The variables of a fidoconfig run: the values that "set" gives and, behind them, the
// environment's; and their expansion in a line.
#ifndef KESTREL_HUSKY_VARIABLES_H_
#define KESTREL_HUSKY_VARIABLES_H_

#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/environment.h"

namespace kestrel {

// The variables of one configuration run: those that "set" gives, names in any letter case,
// before the environment's, whose names match exactly. [OS] is "UNIX" and [module] "hpt" unless
// set otherwise. The set values are kept by name in a hashed map: a set or a look-up costs the
// same however many variables there are.
class HuskyVariables {
 public:
  explicit HuskyVariables(platform::EnvironmentLookup environment);

  // Sets the variable; an empty value removes it.
  void Set(std::string_view name, std::string_view value);
  // True, with *value set, when the name has a value here or in the environment.
  bool Find(std::string_view name, std::string* value) const;
  // Appends the text to *out with every "[NAME]" replaced by its value or by nothing, "[#]" by
  // "#" and "[[]" by "["; a "[" without a later "]" stays. *out is kept within the line capacity.
  void Expand(std::string_view text, std::string* out) const;

 private:
  // The value that "set" gave the name, or null.
  const std::string* SetValue(std::string_view name) const;

  std::unordered_map<std::string, std::string> values_;  // by the name with a to z upper-cased
  platform::EnvironmentLookup environment_;
};

}  // namespace kestrel

#endif  // KESTREL_HUSKY_VARIABLES_H_
