#include "engine/alignment/fasta_reader.h"

#include <string>
#include <unordered_map>

#include "engine/alignment/alignment_text.h"
#include "engine/io/line_reader.h"
#include "engine/io/printable_text.h"

namespace tarvelin {
namespace {

constexpr const char* kNoRecord = "Alignment file %s holds no sequence (no line begins with \">\")";
constexpr const char* kTextBeforeRecord =
    "Line %ld of alignment file %s comes before the first line that begins with \">\"\n%s";
constexpr const char* kNoName =
    "Line %ld of alignment file %s holds no sequence name after \">\"\n%s";
constexpr const char* kNoResidues = "Sequence %s of alignment file %s holds no residues\n%s";
constexpr const char* kCarriageReturns =
    "Line %ld of alignment file %s ends its lines with CR alone, which are no line ends here: "
    "write them as LF or CR LF\n%s";

class FastaReader : LayoutReader {
 public:
  using LayoutReader::LayoutReader;

  bool run();

 private:
  bool header(std::string_view line);
  bool sequenceLine(std::string_view line);
  // Checks the record that the current line ends, if there is one.
  bool endRecord();

  long row_ = -1;
  long header_line_ = 0;
  std::unordered_map<std::string, long> header_lines_;  // by name
  std::string header_as_read_;
};

bool FastaReader::run() {
  while (in_.read()) {
    const std::string_view line = withoutByteOrderMark(in_);
    if (isBlankLine(line)) continue;
    if (isFastaHeader(line)) {
      if (!endRecord() || !header(line)) return false;
    } else if (!sequenceLine(line)) {
      return false;
    }
  }
  if (!endRecord()) return false;
  if (store_.sequences() == 0) return fail(format(kNoRecord, file_.c_str()), in_.number());
  return true;
}

bool FastaReader::header(std::string_view line) {
  std::size_t after_mark = 1;
  const std::string_view name = nextField(line, after_mark);
  if (name.empty()) return failOnLine(kNoName);
  // A file of CR line ends reads as one line, and then as a record without
  // residues whose header is the whole file.
  if (line.find('\r') != std::string_view::npos) return failOnLine(kCarriageReturns);
  // Weights and trees find their sequences by name; two records of one name
  // would take each other's weight.
  const auto [given, is_new] = header_lines_.emplace(std::string(name), in_.number());
  if (!is_new) {
    const std::string shown = printableText(name);
    return fail(format(kNamedTwice, shown.c_str(), file_.c_str(), given->second, in_.number()),
                in_.number());
  }
  row_ = store_.addSequence(std::string(name));
  header_line_ = in_.number();
  header_as_read_ = in_.asRead();
  return true;
}

bool FastaReader::sequenceLine(std::string_view line) {
  if (row_ < 0) return failOnLine(kTextBeforeRecord);
  std::size_t bad = 0;
  const std::size_t count = decodeResidues(line, codes_, bad);
  if (bad != std::string_view::npos) return failUnrecognized(line.substr(bad));
  store_.append(row_, codes_.data(), count);
  return true;
}

bool FastaReader::endRecord() {
  if (row_ < 0) return true;
  if (store_.length(row_) == 0) {
    return fail(
        format(kNoResidues, store_.name(row_).c_str(), file_.c_str(), header_as_read_.c_str()),
        header_line_);
  }
  if (store_.length(row_) != store_.length(0)) {
    return fail(unequalLengths(store_, row_, file_), header_line_);
  }
  return true;
}

}  // namespace

bool isFastaHeader(std::string_view line) { return startsWith(line, ">"); }

bool readFasta(RunState& st, RunHost& host, AlignmentStore& store) {
  FastaReader reader(st, host, store);
  return reader.run();
}

}  // namespace tarvelin
