#include "graphics/layout/best_oligo_lines.h"

#include <algorithm>

#include "engine/calculation/report.h"
#include "engine/core/residue_codes.h"
#include "engine/core/run_host.h"

namespace tarvelin {
namespace {

constexpr int kLeftMargin = 10;

// Whether ranking entry k and its window's bases can be read: the window may
// have stayed open while the run's arrays were released.
bool readable(const RunState& st, long k) {
  if (!st.index_w.allocated() || k >= st.index_w.size()) return false;
  const long j = st.index_w[k];
  return j >= 0 && st.window_prob.allocated() && j < st.window_prob.size() &&
         st.best_base.allocated() && st.lwindow >= 0 && j + st.lwindow <= st.best_base.size();
}

}  // namespace

std::vector<std::string> bestOligoLines(const RunState& st) {
  std::vector<std::string> lines;
  const long listed = std::min(kBestOligosListed, st.nindex);
  for (long k = 0; k < listed && readable(st, k); ++k) {
    const long j = st.index_w[k];
    const int* bases = st.best_base.data() + j;
    std::string line = format("%6.2f %s %4ld  ", static_cast<double>(st.window_prob[j]),
                              meltField(bases, st.lwindow).c_str(), j);
    for (long p = 0; p < st.lwindow; ++p) line += baseLetter(bases[p]);
    lines.push_back(std::move(line));
  }
  return lines;
}

std::vector<PlacedText> bestOligoLayout(const RunState& st, int char_height) {
  std::vector<PlacedText> placed{{{kLeftMargin, 0}, kBestOligoHeading}};
  int y = 2 * char_height;
  for (std::string& line : bestOligoLines(st)) {
    placed.push_back({{kLeftMargin, y}, std::move(line)});
    y += char_height;
  }
  return placed;
}

}  // namespace tarvelin
