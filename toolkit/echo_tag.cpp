#include "toolkit/echo_tag.h"

namespace toolkit {

bool IsEchoTag(std::string_view word) {
  if (word.empty()) return false;
  for (char c : word) {
    if (static_cast<unsigned char>(c) < 0x20 || c == '*' || c == '?' || c == ':') return false;
  }
  return true;
}

}  // namespace toolkit
