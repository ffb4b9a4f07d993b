#include "engine/core/start_stop_rules.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>

namespace tarvelin {
namespace {

constexpr const char* kUnacceptible = "Unacceptible values";
constexpr const char* kStretchRule =
    "(the stretch must satisfy 1 \u2264 start < stop \u2264 %ld columns and stop \u2212 start > "
    "window)";
constexpr std::size_t kFieldLength = 19;
constexpr const char* kStartRange = "Start must be a whole number from 1 to %ld";
constexpr const char* kStopRange = "Stop must be a whole number from %ld to %ld";
constexpr const char* kWindowRange = "Window length must be a whole number from 1 to %ld";
constexpr const char* kNoWindowFits = "The stretch from %ld to %ld is too short for any window";
constexpr const char* kTooFewColumns = "The alignment has %ld columns; a stretch needs two";

bool stretchFits(long columns, long start, long stop) {
  return 1 <= start && start < stop && stop <= columns;
}

// Columns against bases, compared as plain numbers, as users know the rule.
bool windowFits(long start, long stop, long window) { return window > 0 && stop - start > window; }

bool checkFields(long columns, const std::string& start_text, const std::string& stop_text,
                 const std::string& window_text, long& start, long& stop, long& window) {
  const std::optional<long> first = readLeadingInteger(start_text);
  if (!first) return false;
  start = *first;
  const std::optional<long> last = readLeadingInteger(stop_text);
  if (!last) return false;
  stop = *last;
  if (!stretchFits(columns, start, stop)) return false;
  const std::optional<long> length = readLeadingInteger(window_text);
  if (!length) return false;
  window = *length;
  return windowFits(start, stop, window);
}

// The first field, in reading order, that breaks the rules, with the range
// it may take given the fields before it; for fields that did break them.
// With start and stop in order, only the window can be at fault.
std::string firstFieldProblem(long columns, const std::string& start_text,
                              const std::string& stop_text) {
  if (columns < 2) return format(kTooFewColumns, columns);
  const std::optional<long> start = readLeadingInteger(start_text);
  if (!start || *start < 1 || *start >= columns) return format(kStartRange, columns - 1);
  const std::optional<long> stop = readLeadingInteger(stop_text);
  if (!stop || *stop <= *start || *stop > columns) {
    return format(kStopRange, *start + 1, columns);
  }
  if (*stop - *start <= 1) return format(kNoWindowFits, *start, *stop);
  return format(kWindowRange, *stop - *start - 1);
}

}  // namespace

std::optional<long> readLeadingInteger(const std::string& text) {
  const std::string field = text.substr(0, kFieldLength);
  const char* begin = field.c_str();
  while (std::isspace(static_cast<unsigned char>(*begin))) ++begin;
  const char* digits = begin;
  if (*digits == '+' || *digits == '-') ++digits;
  if (!std::isdigit(static_cast<unsigned char>(*digits))) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(begin, &end, 10);
  if (errno == ERANGE) return std::nullopt;
  return value;
}

bool acceptStartStop(RunHost& host, long columns, const std::string& start_text,
                     const std::string& stop_text, const std::string& window_text, long& start,
                     long& stop, long& window) {
  if (checkFields(columns, start_text, stop_text, window_text, start, stop, window)) return true;
  showError(
      host, kUnacceptible,
      firstFieldProblem(columns, start_text, stop_text) + "\n" + format(kStretchRule, columns));
  return false;
}

bool acceptStartStopValues(RunHost& host, long columns, long start, long stop, long window) {
  if (stretchFits(columns, start, stop) && windowFits(start, stop, window)) return true;
  showError(host, kUnacceptible, format(kStretchRule, columns));
  return false;
}

}  // namespace tarvelin
