#include "engine/alignment/stockholm_reader.h"

#include <vector>

#include "engine/alignment/alignment_text.h"
#include "engine/io/line_reader.h"

namespace tarvelin {
namespace {

constexpr const char* kNoHeader =
    "Alignment file %s does not begin with a line that begins with \"# STOCKHOLM\"";
constexpr const char* kNoEnd =
    "Alignment file %s ends before the line \"//\" that ends its alignment";
constexpr const char* kNoSequence = "Alignment file %s holds no sequence before its line \"//\"";
constexpr const char* kNotTwoFields =
    "Line %ld of alignment file %s should hold a sequence name and its residues, and no more\n%s";

class StockholmReader : LayoutReader {
 public:
  using LayoutReader::LayoutReader;

  bool run();

 private:
  bool sequenceLine(std::string_view line);
  long rowOf(std::string_view name);

  RowsByName rows_;
  std::vector<long> last_line_;  // per row: the number of its last line
};

bool StockholmReader::run() {
  if (!readHeader(isStockholmHeader, kNoHeader)) return false;
  for (;;) {
    if (!in_.read()) return fail(format(kNoEnd, file_.c_str()), in_.number());
    const std::string_view line = in_.text();
    if (isBlankLine(line) || line[0] == '#') continue;
    if (startsWith(line, "//")) break;
    if (!sequenceLine(line)) return false;
  }
  return checkSequences(kNoSequence, last_line_);
}

bool StockholmReader::sequenceLine(std::string_view line) {
  std::string_view fields[3];
  int count = 0;
  std::size_t at = 0;
  while (count < 3) {
    const std::string_view field = nextField(line, at);
    if (field.empty()) break;
    fields[count++] = field;
  }
  if (count != 2) return failOnLine(kNotTwoFields);
  std::size_t bad = 0;
  const std::size_t residues = decodeResidues(fields[1], codes_, bad);
  if (bad != std::string_view::npos) return failUnrecognized(fields[1].substr(bad));
  const long row = rowOf(fields[0]);
  last_line_[static_cast<std::size_t>(row)] = in_.number();
  store_.append(row, codes_.data(), residues);
  return true;
}

long StockholmReader::rowOf(std::string_view name) {
  long row = rows_.find(store_, name);
  if (row >= 0) return row;
  row = rows_.add(store_, name);
  last_line_.push_back(0);
  return row;
}

}  // namespace

bool isStockholmHeader(std::string_view line) { return startsWith(line, "# STOCKHOLM"); }

bool readStockholm(RunState& st, RunHost& host, AlignmentStore& store) {
  StockholmReader reader(st, host, store);
  return reader.run();
}

}  // namespace tarvelin
