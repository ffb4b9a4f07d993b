#include "alignment_text.h"

#include "printable_text.h"
#include "run_host.h"

namespace tarvelin {

namespace {

constexpr const char* kUnrecognizedCode = "Unrecognized code %s in line\n%s";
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

std::string unrecognizedCode(std::string_view rest, const LineReader& in) {
  const std::string shown = printableText(rest.substr(0, characterLength(rest)));
  return format(kUnrecognizedCode, shown.c_str(), in.asRead().c_str());
}

long firstUnequalSequence(const AlignmentStore& store) {
  for (long row = 1; row < store.sequences(); ++row) {
    if (store.length(row) != store.length(0)) return row;
  }
  return -1;
}

std::string unequalLengths(const AlignmentStore& store, long row, const std::string& file) {
  return format(kUnequalLengths, store.name(row).c_str(), file.c_str(), store.length(row),
                store.name(0).c_str(), store.length(0));
}

}  // namespace tarvelin
