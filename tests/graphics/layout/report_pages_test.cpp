#include "graphics/layout/report_pages.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/memory_file.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using testing::MemoryFile;

constexpr char kOutfile[] = "/home/user/globins.out";

// A 2,400 x 3,150 printable area (8 x 10.5 inches at 300 dpi) with the 46
// pixels of the 11-point font: lines from 220 at 240, 57 to a page.
constexpr ReportPageArea kPage{2400, 3150, 46};
// A small area whose 11th line position falls exactly on 90 %: 70 + 10 * 83 = 900.
constexpr ReportPageArea kSmall{1000, 1000, 83};

std::vector<ReportPage> pagesOf(const std::string& report, const ReportPageArea& area) {
  MemoryFile file(report);
  LineReader reader(file.get());
  return layoutReport(reader, area, kOutfile);
}

std::string numberedLines(int from, int to) {
  std::string text;
  for (int i = from; i <= to; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

std::vector<std::string> texts(const ReportPage& page) {
  std::vector<std::string> lines;
  for (const PlacedText& line : page.lines) lines.push_back(line.text);
  return lines;
}

TEST(ReportFontHeight, ElevenPointsRoundedToTheNearestPixel) {
  for (const auto& [dpi, height] : std::vector<std::pair<int, int>>{
           {300, -46}, {600, -92}, {72, -11}, {96, -15}, {120, -18}, {36, -6}, {0, 0}}) {
    EXPECT_EQ(reportFontHeight(dpi), height) << dpi << " dpi";
  }
}

TEST(ReportPages, AShortReportIsOnePageWithItsFooter) {
  const std::vector<ReportPage> pages = pagesOf("Tarvelin - 22/12/2026\n\nAlignment file\n", kPage);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].lines, (std::vector<PlacedText>{{{240, 220}, "Tarvelin - 22/12/2026"},
                                                     {{240, 266}, ""},
                                                     {{240, 312}, "Alignment file"}}));
  EXPECT_EQ(pages[0].footer, (PlacedText{{1200, 2992}, "/home/user/globins.out - page 1"}));
  EXPECT_FALSE(pages[0].more);
}

// The first line at 7 % of the height, one character height apart, none at
// or below 90 %, the footer at 95 %.
TEST(ReportPages, LinesStayBetweenSevenAndNinetyPercent) {
  for (const ReportPageArea& area : {kPage, kSmall}) {
    const std::vector<ReportPage> pages = pagesOf(numberedLines(1, 200), area);
    ASSERT_GE(pages.size(), 2u);
    const int last_position = area.height * 9 / 10;
    for (const ReportPage& page : pages) {
      EXPECT_EQ(page.footer.at, (Point{area.width / 2, area.height * 95 / 100}));
      if (page.lines.empty()) continue;
      EXPECT_EQ(page.lines[0].at.y, area.height * 7 / 100);
      for (std::size_t k = 0; k < page.lines.size(); ++k) {
        EXPECT_EQ(page.lines[k].at.y, page.lines[0].at.y + static_cast<int>(k) * area.char_height);
        EXPECT_EQ(page.lines[k].at.x, area.width / 10);
        EXPECT_LT(page.lines[k].at.y, last_position);
      }
    }
  }
  EXPECT_EQ(pagesOf(numberedLines(1, 200), kSmall)[0].lines.back().at.y, 817);
}

TEST(ReportPages, PagesHoldTheirLinesInOrderAndAreNumbered) {
  const std::vector<ReportPage> pages = pagesOf(numberedLines(1, 25), kSmall);
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_EQ(texts(pages[0]).front(), "line 1");
  EXPECT_EQ(texts(pages[0]).back(), "line 10");
  EXPECT_EQ(texts(pages[1]).front(), "line 11");
  EXPECT_EQ(texts(pages[2]),
            (std::vector<std::string>{"line 21", "line 22", "line 23", "line 24", "line 25"}));
  EXPECT_EQ(pages[2].footer.text, "/home/user/globins.out - page 3");
  EXPECT_TRUE(pages[0].more);
  EXPECT_TRUE(pages[1].more);
  EXPECT_FALSE(pages[2].more);
}

// The end of the file is noticed only by the read after the last line: when
// that line fills the last position of a page, one more page carries only
// its footer.
TEST(ReportPages, ALastLineOnTheLastPositionGivesAFooterOnlyPage) {
  struct Case {
    int lines;
    std::size_t pages;
  };
  for (const Case& c : {Case{9, 1}, Case{10, 2}, Case{11, 2}, Case{20, 3}}) {
    const std::vector<ReportPage> pages = pagesOf(numberedLines(1, c.lines), kSmall);
    ASSERT_EQ(pages.size(), c.pages) << c.lines << " lines";
    if (c.lines % 10 == 0) {
      EXPECT_TRUE(pages.back().lines.empty());
      EXPECT_EQ(pages.back().footer.text,
                "/home/user/globins.out - page " + std::to_string(c.pages));
    }
  }
  EXPECT_EQ(pagesOf(numberedLines(1, 57), kPage).size(), 2u);
  EXPECT_EQ(pagesOf(numberedLines(1, 56), kPage).size(), 1u);
}

TEST(ReportPages, AFormFeedLineStartsTheNextPageWithItsText) {
  struct Case {
    const char* what;
    std::string report;
    std::vector<std::vector<std::string>> pages;
  };
  const std::vector<Case> cases = {
      {"form feed and text",
       "a\n\fBest window sequences - length 20\nb\n",
       {{"a"}, {"Best window sequences - length 20", "b"}}},
      {"form feed alone: an empty first line", "a\nb\n\f\nc\n", {{"a", "b"}, {"", "c"}}},
      {"form feed later in a line is text", "a \f b\n", {{"a \f b"}}},
      {"two in a row", "a\n\f1\n\f2\nb\n", {{"a"}, {"1"}, {"2", "b"}}},
      {"two form feeds at the start of a line", "a\n\f\fheading\n", {{"a"}, {"heading"}}},
      {"form feed last", "a\n\f\n", {{"a"}, {""}}},
      // Nothing printed yet: the form feed ends no page.
      {"at the top of the report", "\fheading\nb\n", {{"heading", "b"}}},
      {"right after a full page",
       numberedLines(1, 10) + "\fnext\nlast\n",
       {{"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9",
         "line 10"},
        {"next", "last"}}},
      {"on the last position of a page",
       numberedLines(1, 9) + "\fnext\n",
       {{"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 7", "line 8", "line 9"},
        {"next"}}},
  };
  for (const Case& c : cases) {
    const std::vector<ReportPage> pages = pagesOf(c.report, kSmall);
    std::vector<std::vector<std::string>> got;
    for (const ReportPage& page : pages) got.push_back(texts(page));
    EXPECT_EQ(got, c.pages) << c.what;
    for (std::size_t n = 0; n < pages.size(); ++n) {
      EXPECT_EQ(pages[n].more, n + 1 < pages.size()) << c.what << ", page " << n + 1;
      EXPECT_EQ(pages[n].footer.text, "/home/user/globins.out - page " + std::to_string(n + 1));
    }
  }
}

// Long lines are printed whole, not in pieces of the old line buffer; the
// drawing cuts what does not fit.
TEST(ReportPages, LongLinesStayWhole) {
  const std::string wide(700, 'A');
  const std::vector<ReportPage> pages = pagesOf("short\n" + wide + "\nend\n", kPage);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(texts(pages[0]), (std::vector<std::string>{"short", wide, "end"}));
}

TEST(ReportPages, AnEmptyReportIsAFooterOnlyPage) {
  const std::vector<ReportPage> pages = pagesOf("", kPage);
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].lines.empty());
  EXPECT_EQ(pages[0].footer.text, "/home/user/globins.out - page 1");
}

TEST(ReportPages, APageWithNoHeightEndsTheReport) {
  const std::vector<ReportPage> pages = pagesOf("a\nb\n", {2400, 0, 46});
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_TRUE(pages[0].lines.empty());
  EXPECT_FALSE(pages[0].more);
}

// A whole report: every line is printed once, in order, without its form
// feed; each section heading begins a page, and no page but the last of a
// report that fills its last page is empty.
TEST(ReportPages, AWholeReportPrintsEveryLineAndStartsAPageAtEachHeading) {
  const std::string report =
      testing::readFile(std::string(TARVELIN_TEST_DATA) + "/expected/globins.out");
  std::vector<std::string> expected;
  std::vector<std::string> headings;
  std::istringstream in(report);
  for (std::string line; std::getline(in, line);) {
    if (line.starts_with('\f')) {
      line.erase(0, 1);
      headings.push_back(line);
    }
    expected.push_back(line);
  }
  ASSERT_EQ(headings, (std::vector<std::string>{"Best window sequences - length 20",
                                                "Comparison of original and best sequences:"}));
  for (const ReportPageArea& area : {kPage, kSmall}) {
    const std::vector<ReportPage> pages = pagesOf(report, area);
    std::vector<std::string> printed;
    std::vector<std::string> page_starts;
    for (std::size_t n = 0; n < pages.size(); ++n) {
      const ReportPage& page = pages[n];
      EXPECT_EQ(page.footer.text, "/home/user/globins.out - page " + std::to_string(n + 1));
      if (page.lines.empty()) {
        EXPECT_EQ(n + 1, pages.size()) << "page " << n + 1 << " of " << area.height;
        continue;
      }
      page_starts.push_back(page.lines.front().text);
      for (const PlacedText& line : page.lines) printed.push_back(line.text);
    }
    EXPECT_EQ(printed, expected) << area.height;
    for (const std::string& heading : headings) {
      EXPECT_NE(std::find(page_starts.begin(), page_starts.end(), heading), page_starts.end())
          << heading << ", height " << area.height;
    }
  }
}

}  // namespace
}  // namespace tarvelin
