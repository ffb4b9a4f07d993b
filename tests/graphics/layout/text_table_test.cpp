// The probe table window's rules as a table: sorting by number or by text,
// empty fields last, equal fields in their order; and copying rows back.
#include "graphics/layout/text_table.h"

#include <gtest/gtest.h>

namespace tarvelin {
namespace {

const TextTable kTable = parseTextTable(
    "# a comment line\n"
    "rank\tscore\tsequence\ttm\n"
    "1\t9.5\tGGA\t\n"
    "2\t10.25\tACG\t61.5\n"
    "3\t9.5\tTTA\t58\n"
    "4\t-1\tAC\t70\n");

TEST(TextTable, ReadsTheHeaderAfterTheCommentsAndEveryRow) {
  EXPECT_EQ(kTable.header, (std::vector<std::string>{"rank", "score", "sequence", "tm"}));
  ASSERT_EQ(kTable.rows.size(), 4u);
  EXPECT_EQ(kTable.rows[0], (std::vector<std::string>{"1", "9.5", "GGA", ""}));
  // A short row is padded to the header's width.
  EXPECT_EQ(parseTextTable("a\tb\n1\n").rows.at(0), (std::vector<std::string>{"1", ""}));
}

TEST(TextTable, SortsByNumberOrTextWithEqualFieldsInTheirOrderAndEmptyOnesLast) {
  struct Case {
    std::size_t column;
    bool ascending;
    std::vector<std::size_t> order;
  };
  const Case cases[] = {
      {1, true, {3, 0, 2, 1}},   // -1 < 9.5 = 9.5 < 10.25 (not "10.25" < "9.5")
      {1, false, {1, 0, 2, 3}},  // the equal 9.5s keep their order
      {2, true, {3, 1, 0, 2}},   // AC < ACG < GGA < TTA
      {3, true, {2, 1, 3, 0}},   // the empty tm last
      {3, false, {3, 1, 2, 0}},  // last either way
      {9, true, {0, 1, 2, 3}},   // no such column
  };
  for (const Case& c : cases) {
    EXPECT_EQ(sortedRows(kTable, c.column, c.ascending), c.order)
        << c.column << (c.ascending ? " up" : " down");
  }
}

TEST(TextTable, CopiesTheHeaderAndTheRowsAsGiven) {
  EXPECT_EQ(rowsAsTsv(kTable, {2, 0}),
            "rank\tscore\tsequence\ttm\n3\t9.5\tTTA\t58\n1\t9.5\tGGA\t\n");
}

}  // namespace
}  // namespace tarvelin
