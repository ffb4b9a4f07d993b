#include "graphics/layout/text_table.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>
#include <sstream>

namespace tarvelin {
namespace {

std::vector<std::string> fields(const std::string& line) {
  std::vector<std::string> split;
  std::size_t from = 0;
  while (true) {
    const std::size_t tab = line.find('\t', from);
    split.push_back(line.substr(from, tab - from));
    if (tab == std::string::npos) break;
    from = tab + 1;
  }
  return split;
}

std::optional<double> number(const std::string& text) {
  if (text.empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const double value = std::strtod(text.c_str(), &end);
  if (end != text.c_str() + text.size()) return std::nullopt;
  return value;
}

}  // namespace

TextTable parseTextTable(const std::string& tsv) {
  TextTable table;
  std::istringstream lines(tsv);
  bool header = true;
  for (std::string line; std::getline(lines, line);) {
    if (header) {
      if (line.starts_with("#")) continue;
      table.header = fields(line);
      header = false;
      continue;
    }
    std::vector<std::string> row = fields(line);
    row.resize(table.header.size());
    table.rows.push_back(std::move(row));
  }
  return table;
}

std::vector<std::size_t> sortedRows(const TextTable& table, std::size_t column, bool ascending) {
  std::vector<std::size_t> order(table.rows.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  if (column >= table.header.size()) return order;
  bool numeric = true;
  for (const std::vector<std::string>& row : table.rows) {
    if (!row[column].empty() && !number(row[column])) numeric = false;
  }
  const auto less = [&](std::size_t a, std::size_t b) {
    const std::string& x = table.rows[a][column];
    const std::string& y = table.rows[b][column];
    if (x.empty() || y.empty()) return !x.empty() && y.empty();
    if (numeric) {
      const double u = *number(x);
      const double v = *number(y);
      return ascending ? u < v : v < u;
    }
    return ascending ? x < y : y < x;
  };
  std::stable_sort(order.begin(), order.end(), less);
  return order;
}

std::string rowsAsTsv(const TextTable& table, const std::vector<std::size_t>& which) {
  const auto line = [](const std::vector<std::string>& cells) {
    std::string text;
    for (std::size_t i = 0; i < cells.size(); ++i) {
      if (i > 0) text += '\t';
      text += cells[i];
    }
    return text + '\n';
  };
  std::string tsv = line(table.header);
  for (std::size_t row : which) tsv += line(table.rows.at(row));
  return tsv;
}

}  // namespace tarvelin
