/*
 * Checks how lines are cut into words, through WordSplitter and through TextOfFirstWords, which
 * must agree with it. Tables give a line, its working line and the words expected from it, with
 * extra empty words to show that reading past the end is harmless. The splitter keeps only a
 * cursor, so each test passes the same working line to every call until it starts or rewinds
 * another.
 */
#include "kestrel/words.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel {

namespace {

// The words NextWord gives until the working line is used up, plus one empty word after it.
std::vector<std::string> WordsOf(WordSplitter& words, std::string_view working, int count) {
  // The caller sets the count because an empty word does not mean the end: "A,,B" gives an empty
  // word before B.
  std::vector<std::string> taken;
  for (int i = 0; i < count; ++i) taken.push_back(words.NextWord(working).str());
  return taken;
}

TEST(WordSplitterTest, BeginWordsTurnsRunsOfBlanksAndTabsIntoCommas) {
  // In "A , B" the blank, the comma and the second blank become three commas, so two empty words
  // stand between A and B. Trailing blanks leave one comma at the end, after which the words are
  // empty.
  const struct {
    std::string line;
    std::string working;
    std::vector<std::string> words;
  } cases[] = {
      {"  ECHOAREA  TAG   PATH", "ECHOAREA,TAG,PATH", {"ECHOAREA", "TAG", "PATH", "", ""}},
      {"A , B", "A,,,B", {"A", "", "", "B", ""}},
      {"A B ", "A,B,", {"A", "B", "", ""}},
      {"A\tB C", "A,B,C", {"A", "B", "C", ""}},
      {"\t \tMFE.OS2\t\t\t\tOS2-RELATED \t", "MFE.OS2,OS2-RELATED,",
       {"MFE.OS2", "OS2-RELATED", "", ""}},
      {"A\t,B", "A,,B", {"A", "", "B", ""}},
      {"A,,B", "A,,B", {"A", "", "B", ""}},
      {"", "", {"", ""}},
      {"   ", "", {""}},
      {"\t\t", "", {""}},
      {"A\vB\x01C", "A\vB\x01C", {"A\vB\x01C", ""}},  // other control bytes are data
      {std::string("A\0B C", 5), std::string("A\0B,C", 5), {std::string("A\0B", 3), "C"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\"");
    WordSplitter words;
    toolkit::Text255 working = words.BeginWords(c.line);
    EXPECT_EQ(working.view(), c.working);
    // The length of the expected list decides how many words are read, so each list must include
    // the empty ones it wants checked.
    EXPECT_EQ(WordsOf(words, working, static_cast<int>(c.words.size())), c.words);
  }
}

TEST(WordSplitterTest, RewindWordsReadsATextNotMadeByBeginWords) {
  const struct {
    std::string text;
    std::vector<std::string> words;
  } cases[] = {
      {"JMAIL_280,JAM", {"JMAIL_280", "JAM", "", ""}},
      {"QMAIL", {"QMAIL", "", ""}},
      {"QMAIL,", {"QMAIL", "", ""}},
      {",QMAIL", {"", "QMAIL", ""}},
      {" AB  , C", {" AB", " C", ""}},  // trailing blanks go, leading ones stay
  };
  // One splitter serves all cases, so the cursor left past the end of one text must be brought
  // back by RewindWords for the next.
  WordSplitter words;
  for (const auto& c : cases) {
    SCOPED_TRACE("text \"" + c.text + "\"");
    words.RewindWords();
    EXPECT_EQ(WordsOf(words, c.text, static_cast<int>(c.words.size())), c.words);
  }
}

// Both calls move the cursor, so each form needs a splitter of its own to stay in step. Six reads
// go past the end of every text.
TEST(WordSplitterTest, WordViewsAreTheWordsNextWordGives) {
  for (std::string_view text : {"ECHOAREA,TAG,,PATH  ,", " AB  , C", "", ",", "ONE"}) {
    SCOPED_TRACE(text);
    WordSplitter words;
    WordSplitter views;
    for (int i = 0; i < 6; ++i) EXPECT_EQ(views.NextWordView(text), words.NextWord(text).view());
  }
}

TEST(WordSplitterTest, BeginWordsStartsANewLineFromItsFirstWord) {
  WordSplitter words;
  toolkit::Text255 first = words.BeginWords("ONE TWO THREE");
  EXPECT_EQ(words.NextWord(first).view(), "ONE");
  // After ONE the cursor is at 5, beyond the three characters of "A,B"; unless BeginWords reset
  // it, the next word would be empty.
  toolkit::Text255 second = words.BeginWords("A B");
  EXPECT_EQ(words.NextWord(second).view(), "A");
  EXPECT_EQ(words.NextWord(second).view(), "B");
}

TEST(WordSplitterTest, KeepsTheFirst255CharactersOfALongLine) {
  std::string line(300, 'W');
  WordSplitter words;
  toolkit::Text255 working = words.BeginWords(line);
  EXPECT_EQ(working.size(), 255u);
  // The first word ends at 255 and leaves the cursor at 256. Each later call returns before moving
  // it.
  for (int i = 0; i < 1000; ++i) words.NextWord(working);  // the cursor never runs away
  EXPECT_TRUE(words.NextWord(working).empty());
}

// For "A , B C" and 3 words, the first is A, the second is the empty one before the comma and the
// third the empty one after it, so the front ends at the comma.
TEST(TextOfFirstWordsTest, EndsAfterTheLastWordAskedFor) {
  const struct {
    std::string line;
    int count;
    std::string front;
  } cases[] = {
      {"  ECHOAREA  TAG   PATH 1:2/3", 2, "  ECHOAREA  TAG"},
      {"ECHOAREA ,TAG PATH", 2, "ECHOAREA "},  // the second word is empty
      {"ECHOAREA ,TAG PATH", 3, "ECHOAREA ,TAG"},
      {"A , B C", 3, "A ,"},
      {"A,,B C", 3, "A,,B"},
      {"A\tB C D", 2, "A\tB"},
      {"\t A\t\tB C", 2, "\t A\t\tB"},
      {"A \t B", 3, "A \t B"},
      {"A B  ", 3, "A B  "},
      {"A B", 5, "A B"},
      {"   ", 2, "   "},
      {"", 2, ""},
      {std::string(300, 'W'), 1, std::string(255, 'W')},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE("line \"" + c.line + "\" count " + std::to_string(c.count));
    EXPECT_EQ(TextOfFirstWords(c.line, c.count), c.front);
    // The front's working line gives the line's first words, and nothing after them.
    WordSplitter line_words;
    toolkit::Text255 line_working = line_words.BeginWords(c.line);
    WordSplitter front_words;
    toolkit::Text255 front_working = front_words.BeginWords(TextOfFirstWords(c.line, c.count));
    std::vector<std::string> expected = WordsOf(line_words, line_working, c.count);
    // One more word is read from the front than was asked for, and it must be empty.
    expected.emplace_back();
    EXPECT_EQ(WordsOf(front_words, front_working, c.count + 1), expected);
  }
}

}  // namespace

}  // namespace kestrel
