#include "engine/io/printable_text.h"

#include <gtest/gtest.h>

#include <string>

namespace tarvelin {
namespace {

using namespace std::string_literals;

TEST(PrintableText, EscapesWhatCannotBeShownAndKeepsTheRest) {
  const struct {
    const char* what;
    std::string bytes;
    std::string shown;
  } cases[] = {
      {"printable ASCII", "Ala  GCA 1.5e-2 ~*.//\\x", "Ala  GCA 1.5e-2 ~*.//\\x"},
      {"a tab", "one\tACD", "one\tACD"},
      {"control characters", "a\x01\x1f\x7f\x1b[0m\r", "a\\x01\\x1f\\x7f\\x1b[0m\\x0d"},
      {"a NUL does not end the text", "AC\0D"s, "AC\\x00D"},
      {"a line end inside", "a\nb", "a\\x0ab"},
      {"UTF-8 of two, three and four bytes", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xac",
       "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\xa7\xac"},
      {"the first and last code points of each length",
       "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf"
       "\xf0\x90\x80\x80\xf4\x8f\xbf\xbf",
       "\xc2\x80\xdf\xbf\xe0\xa0\x80\xef\xbf\xbf\xf0\x90\x80\x80\xf4\x8f\xbf\xbf"},
      {"a Latin-1 byte", "caf\xe9", "caf\\xe9"},
      {"a lead byte followed by ASCII", "\xc3+", "\\xc3+"},
      {"a lone continuation byte", "\x80x", "\\x80x"},
      {"a sequence cut short by the end", "\xe2\x82", "\\xe2\\x82"},
      {"a sequence cut short by a new lead byte", "\xe2\x82\xc3\xa9", "\\xe2\\x82\xc3\xa9"},
      {"overlong forms", "\xc0\x80\xc1\xbf\xe0\x9f\xbf\xf0\x8f\xbf\xbf",
       "\\xc0\\x80\\xc1\\xbf\\xe0\\x9f\\xbf\\xf0\\x8f\\xbf\\xbf"},
      {"a UTF-16 surrogate", "\xed\xa0\x80", "\\xed\\xa0\\x80"},
      {"beyond U+10FFFF", "\xf4\x90\x80\x80\xf5\x80", "\\xf4\\x90\\x80\\x80\\xf5\\x80"},
      {"hex digits are lower case", "\xff\xfe\xab", "\\xff\\xfe\\xab"},
      {"nothing", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(printableText(c.bytes), c.shown) << c.what;
}

TEST(PrintableText, MeasuresTheCharacterAtTheStart) {
  const struct {
    std::string bytes;
    std::size_t length;
  } cases[] = {
      {"", 0},
      {"A", 1},
      {"\0A"s, 1},
      {"\xc3\xa9x", 2},
      {"\xe2\x82\xac", 3},
      {"\xf0\x9f\xa7\xac", 4},
      {"\xe2\x82", 1},
      {"\xe9t", 1},
      {"\x80\x80", 1},
      {"\xed\xa0\x80", 1},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(characterLength(c.bytes), c.length) << ::testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace tarvelin
