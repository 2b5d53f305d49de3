#include "toolkit/text_util.h"

Text255 UpperCase(std::string_view text) {
  Text255 result(text);
  char upper[Text255::kCapacity];
  for (std::size_t i = 0; i < result.size(); ++i) {
    char c = result[i];
    upper[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 0x20) : c;
  }
  result.Assign(std::string_view(upper, result.size()));
  return result;
}

bool IsEmptyText(std::string_view text) { return text.compare(" ") <= 0; }

bool FileExists(platform::FileSystem& fs, std::string_view name) { return fs.Exists(name); }

void ShowProgress(platform::Console& console, int column, long count) {
  console.MoveToColumn(column);
  console.Write("     ");
  console.MoveToColumn(column);
  console.WriteNumber(count);
}
