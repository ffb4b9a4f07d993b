#include "engine/alignment/alignment_text.h"

#include "engine/core/run_host.h"
#include "engine/io/printable_text.h"

namespace tarvelin {

namespace {

constexpr const char* kUnrecognizedCode = "Unrecognized code %s in line\n%s";
constexpr const char* kUnrecognizedCodeAt = "Unrecognized code %s in line, at column %ld\n%s";
constexpr const char* kUnequalLengths =
    "Sequence %s of alignment file %s holds %ld columns, the first sequence (%s) %ld\n"
    "(every sequence of an alignment holds the same number of columns, gaps included)";
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

}  // namespace

std::string_view withoutByteOrderMark(const LineReader& in) {
  const std::string_view line = in.text();
  if (in.number() == 1 && startsWith(line, kByteOrderMark))
    return line.substr(kByteOrderMark.size());
  return line;
}

bool readFirstTextLine(LineReader& in, std::string_view& line) {
  while (in.read()) {
    line = withoutByteOrderMark(in);
    if (!isBlankLine(line)) return true;
  }
  return false;
}

std::string unrecognizedCode(std::string_view rest, const LineReader& in) {
  const std::string shown = printableText(rest.substr(0, characterLength(rest)));
  const auto at = static_cast<std::size_t>(rest.data() - in.text().data());
  // In a line too long to quote whole, the column finds the code.
  if (in.text().size() > kLongestWholeQuote) {
    return format(kUnrecognizedCodeAt, shown.c_str(), static_cast<long>(at) + 1,
                  in.asRead(at).c_str());
  }
  return format(kUnrecognizedCode, shown.c_str(), in.asRead().c_str());
}

std::string unequalLengths(const AlignmentStore& store, long row, const std::string& file) {
  return format(kUnequalLengths, store.name(row).c_str(), file.c_str(), store.length(row),
                store.name(0).c_str(), store.length(0));
}

long RowsByName::find(const AlignmentStore& store, std::string_view name) {
  const long next = previous_ + 1 < store.sequences() ? previous_ + 1 : 0;
  if (next < store.sequences() && store.name(next) == name) return previous_ = next;
  const auto found = rows_.find(std::string(name));
  if (found == rows_.end()) return -1;
  return previous_ = found->second;
}

long RowsByName::add(AlignmentStore& store, std::string_view name) {
  previous_ = store.addSequence(std::string(name));
  rows_.emplace(name, previous_);
  return previous_;
}

bool LayoutReader::fail(const std::string& text, long line) {
  showError(host_, text, lineDetail(file_, line));
  return false;
}

bool LayoutReader::failOnLine(const char* message) {
  return fail(format(message, in_.number(), file_.c_str(), in_.asRead().c_str()), in_.number());
}

bool LayoutReader::failUnrecognized(std::string_view rest) {
  return fail(unrecognizedCode(rest, in_), in_.number());
}

bool LayoutReader::readHeader(bool (*is_header)(std::string_view), const char* no_header) {
  std::string_view line;
  if (readFirstTextLine(in_, line) && is_header(line)) return true;
  return fail(format(no_header, file_.c_str()), in_.number());
}

bool LayoutReader::checkSequences(const char* no_sequence, const std::vector<long>& last_line) {
  if (store_.sequences() == 0) return fail(format(no_sequence, file_.c_str()), in_.number());
  for (long row = 1; row < store_.sequences(); ++row) {
    if (store_.length(row) != store_.length(0)) {
      return fail(unequalLengths(store_, row, file_), last_line[static_cast<std::size_t>(row)]);
    }
  }
  return true;
}

}  // namespace tarvelin
