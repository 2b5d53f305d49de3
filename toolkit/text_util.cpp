#include "toolkit/text_util.h"

bool FileExists(platform::FileSystem& fs, std::string_view name) { return fs.Exists(name); }

void ShowProgress(platform::Console& console, int column, long count) {
  console.MoveToColumn(column);
  console.Write("     ");
  console.MoveToColumn(column);
  console.WriteNumber(count);
}
