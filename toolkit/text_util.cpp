#include "toolkit/text_util.h"

namespace toolkit {

void ShowProgress(platform::Console& console, int column, long count) {
  console.MoveToColumn(column);
  console.Write("     ");
  console.MoveToColumn(column);
  console.WriteNumber(count);
}

void PrintFailureLine(platform::Console& console, const platform::Status& status) {
  if (console.Column() != 1) console.EndLine();
  console.WriteLine(status.ErrorLine());
}

}  // namespace toolkit
