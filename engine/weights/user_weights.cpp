#include "engine/weights/user_weights.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>

#include "engine/io/line_reader.h"

namespace tarvelin {
namespace {

// The offending line follows the first text directly.
constexpr const char* kUnreadableLine = "Unable to read line in file %s\n";
constexpr const char* kNotEnoughLines = "Not enough lines in file %s";
constexpr const char* kNotFinite =
    "Line %ld of user weights file %s holds a weight that is not a finite number\n%s";
constexpr const char* kNotDecimal =
    "Line %ld of user weights file %s holds a weight that is not a decimal number\n%s";
constexpr const char* kNegative = "Line %ld of user weights file %s holds a negative weight\n%s";
constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

}  // namespace

bool readUserWeights(RunState& st, RunHost& host) {
  LineReader in(st.fin);
  long k = 0;
  for (; k < st.nseq && in.read(); ++k) {
    // A name read by "%s" is never longer than the line that holds it.
    std::string name(in.text().size() + 1, '\0');
    float weight = 0;
    // Editors that save UTF-8 may put a byte order mark before the first name.
    const bool marked = in.number() == 1 && startsWith(in.text(), kByteOrderMark);
    const char* line = in.c_str() + (marked ? kByteOrderMark.size() : 0);
    int weight_at = 0;
    if (std::sscanf(line, "%s %n%g", name.data(), &weight_at, &weight) != 2) {
      showError(host, format(kUnreadableLine, st.userfile.c_str()) + in.asRead(),
                lineDetail(st.userfile, in.number()));
      return false;
    }
    // The report lists the weights; a nan or an infinity there is no weight
    // anyone meant, and weights computed from a tree are refused alike.
    if (!std::isfinite(weight)) {
      showError(host, format(kNotFinite, in.number(), st.userfile.c_str(), in.asRead().c_str()),
                lineDetail(st.userfile, in.number()));
      return false;
    }
    // "%g" also reads C's hexadecimal numbers, which the layout does not have.
    const std::string_view written(line + weight_at, std::strcspn(line + weight_at, " \t\r\v\f"));
    if (written.find_first_of("xX") != std::string_view::npos) {
      showError(host, format(kNotDecimal, in.number(), st.userfile.c_str(), in.asRead().c_str()),
                lineDetail(st.userfile, in.number()));
      return false;
    }
    // A negative weight gives base probabilities below 0 and above 1.
    if (weight < 0) {
      showError(host, format(kNegative, in.number(), st.userfile.c_str(), in.asRead().c_str()),
                lineDetail(st.userfile, in.number()));
      return false;
    }
    name.resize(std::strlen(name.c_str()));
    st.leaf_names[k] = std::move(name);
    st.temp[k] = weight;
  }
  if (k < st.nseq) {
    showError(host, format(kNotEnoughLines, st.userfile.c_str()),
              lineDetail(st.userfile, in.number()));
    return false;
  }
  return true;
}

}  // namespace tarvelin
