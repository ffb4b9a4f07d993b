// A table of texts as the probe table window shows it: the header row and
// the rows of tab-separated text (the columns are whatever the text has),
// sorted by any column, and rows copied back as tab-separated text. Apart
// from any window, so that the sort and the copy are tested as rules.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tarvelin {

struct TextTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;  // each as long as the header
};

// The table in `tsv`: the first line that is no comment ("# ...") is the
// header; every further line a row, padded or cut to the header's width.
TextTable parseTextTable(const std::string& tsv);

// The order of the rows sorted by `column`: by number when every field of
// the column that is not empty reads wholly as one, else by text; fields
// that are empty go last either way; equal fields keep their order (so a
// sort by score keeps the ranking among equal scores). `ascending` false
// reverses the order of the fields, not that of equal ones.
std::vector<std::size_t> sortedRows(const TextTable& table, std::size_t column, bool ascending);

// The header and the rows `which` (indices into table.rows, in the order
// given) as tab-separated lines, each ending with LF.
std::string rowsAsTsv(const TextTable& table, const std::vector<std::size_t>& which);

}  // namespace tarvelin
