// Text files in each line-end style the programs read, for tests that hold that the style never
// changes an output: the lines ended by CR LF, by CR alone (a file without LF), by LF alone, or by
// LF, CR LF, CR CR LF and LF CR in turn, as files that editors on several hosts wrote mix them.
#ifndef TEST_SUPPORT_RUNS_LINE_ENDS_H_
#define TEST_SUPPORT_RUNS_LINE_ENDS_H_

#include <cstddef>
#include <string>
#include <vector>

namespace testing_support {

struct LineEnds {
  const char* name;
  std::vector<const char*> ends;  // used in turn, line by line
};

inline const std::vector<LineEnds>& EveryLineEndStyle() {
  static const std::vector<LineEnds> styles = {
      {"CR LF", {"\r\n"}},
      {"CR", {"\r"}},
      {"LF", {"\n"}},
      {"mixed", {"\n", "\r\n", "\r\r\n", "\n\r"}}};
  return styles;
}

// The lines, each followed by the style's next line end.
inline std::string JoinLines(const std::vector<std::string>& lines, const LineEnds& style) {
  std::string text;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i] + style.ends[i % style.ends.size()];
  }
  return text;
}

}  // namespace testing_support

#endif  // TEST_SUPPORT_RUNS_LINE_ENDS_H_
