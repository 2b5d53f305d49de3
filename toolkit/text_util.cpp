/*
 * Rewrites a count over five blanks, so 7 after 32767 leaves no digits behind.
 */
#include "toolkit/text_util.h"

namespace toolkit {

void ShowProgress(platform::Console& console, int column, long count) {
  console.MoveToColumn(column);
  console.Write("     ");
  console.MoveToColumn(column);
  console.WriteNumber(count);
}

}  // namespace toolkit
