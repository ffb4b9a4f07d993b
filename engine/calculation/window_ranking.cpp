#include "engine/calculation/window_ranking.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/calculation/oligo_scoring.h"

namespace tarvelin {
namespace {

bool increasingWithoutNaN(const long* ind, long nindex, const float* w) {
  for (long k = 0; k < nindex; ++k) {
    if (std::isnan(w[ind[k]]) || (k > 0 && ind[k] <= ind[k - 1])) return false;
  }
  return true;
}

// A key whose order as a signed number is descending score, then ascending
// window. The score's bits are turned so that they order as unsigned
// numbers the way the scores order, -0 being the same score as +0.
long sortKey(float score, long window) {
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(score == 0 ? 0.0f : score);
  const std::uint32_t ascending = (bits & 0x80000000u) != 0 ? ~bits : bits | 0x80000000u;
  const std::uint64_t key =
      static_cast<std::uint64_t>(~ascending) << 32 | static_cast<std::uint64_t>(window);
  return static_cast<long>(key ^ 0x8000000000000000u);
}

long windowOfKey(long key) {
  return static_cast<long>(static_cast<std::uint64_t>(key) & 0xffffffffu);
}

void sortByScore(long* ind, long nindex, const float* w, long keyed_windows) {
  if (nindex > 0 && ind[nindex - 1] > keyed_windows) {
    std::sort(ind, ind + nindex,
              [w](long a, long b) { return w[a] > w[b] || (!(w[b] > w[a]) && a < b); });
    return;
  }
  for (long k = 0; k < nindex; ++k) ind[k] = sortKey(w[ind[k]], ind[k]);
  std::sort(ind, ind + nindex);
  for (long k = 0; k < nindex; ++k) ind[k] = windowOfKey(ind[k]);
}

void replayPutindex(long* ind, long nindex, const float* w) {
  // Entry k is read before its insertion moves the list's tail over it.
  for (long k = 0; k < nindex; ++k) {
    long length = k;
    putindex(ind, w, length, ind[k], k == 0 ? 1 : 0);
  }
}

}  // namespace

// Without NaN the scores are totally ordered, and putindex keeps its list in
// descending order. In such a list its tests settle on one place whatever
// midpoints the bisection visits. Let t be the number of entries scoring
// above the new score s. The head test answers 0 when the head is below s,
// and then t = 0; the tail test answers the length when the tail is above s,
// and then t is the length. Otherwise the bisection keeps k2 at an entry not
// above s and k1 at 0 or at an entry above s, and stops at k2 = k1 + 1: at t
// when t > 0. When t = 0 the head equals s, k1 never moves, and the place is
// 1, or 0 in a list of one.
//
// So the windows of one score stay one run, the runs in descending order as
// the sort leaves them, and a new window goes to the front of its run,
// except right behind the run's head when that head heads a list of two or
// more: when the window is not its run's first, came after the list's second
// window, and came before every window of a higher score. Each run is rebuilt
// from its windows in the order they came: its head, then the windows pushed
// behind the head, last pushed first. Going behind the head pushes the
// window; going in front pushes the old head.
void rankWindows(long* ind, long nindex, const float* w, long keyed_windows) {
  if (!increasingWithoutNaN(ind, nindex, w)) {
    replayPutindex(ind, nindex, w);
    return;
  }
  const long second = nindex >= 2 ? ind[1] : std::numeric_limits<long>::max();
  sortByScore(ind, nindex, w, keyed_windows);
  long first_above = std::numeric_limits<long>::max();  // the first window of a higher score
  for (long start = 0; start < nindex;) {
    const float s = w[ind[start]];
    long head = ind[start];
    const long first = head;
    long k = start + 1;
    // Each slot of the run is read before the window it pushes is written
    // into it; the pushes are reversed at the end.
    for (; k < nindex && w[ind[k]] == s; ++k) {
      const long window = ind[k];
      // A window that goes behind the head is pushed as it stands.
      if (window <= second || window >= first_above) {
        ind[k] = head;
        head = window;
      }
    }
    ind[start] = head;
    std::reverse(ind + start + 1, ind + k);
    first_above = std::min(first_above, first);
    start = k;
  }
}

}  // namespace tarvelin
