#include "engine/calculation/oligo_scoring.h"

#include <cstring>

namespace tarvelin {
namespace {

// Stack number of each pair of adjacent bases (first base by row).
constexpr int pairs[4][4] = {{1, 5, 6, 2}, {4, 10, 8, 6}, {7, 9, 10, 5}, {3, 7, 4, 1}};

// Stacking enthalpy and free energy (kcal/mol, as magnitudes) of stack s at s - 1.
constexpr float h[10] = {9.1, 8.6, 6.0, 5.8, 6.5, 7.8, 5.6, 11.9, 11.1, 11.0};
constexpr float g[10] = {1.9, 1.5, 0.9, 1.9, 1.3, 1.6, 1.6, 3.6, 3.1, 3.1};

}  // namespace

// The arithmetic keeps C's usual conversions on purpose: the constants are
// doubles, so `G -= 0.4` and the two divisions round once, from double, into
// the float results. Reports depend on these exact roundings.
float getmelt(const int* oligo, long nbase) {
  float H = 0;
  float G = 0;
  bool has_cg = false;
  for (long i = 0; i < nbase; ++i) {
    if (oligo[i] == 1 || oligo[i] == 2) has_cg = true;
  }
  for (long i = 0; i + 1 < nbase; ++i) {
    const int s = pairs[oligo[i]][oligo[i + 1]];
    H += h[s - 1];
    G += g[s - 1];
  }
  if (has_cg) {
    G -= 5.0;
  } else {
    G -= 6.0;
  }
  if (self_comp(oligo, nbase) == 1) G -= 0.4;
  const float S = (H - G) * 1000 / 298.16;
  const float melt = H * 1000 / (S + 59.28) - 273.16;
  return melt;
}

int self_comp(const int* oligo, long nbase) {
  int answer = 1;
  for (long i = 0; answer == 1 && i < nbase; ++i) {
    answer = oligo[nbase - 1 - i] == 3 - oligo[i] ? 1 : 0;
  }
  return answer;
}

void putindex(long* ind, const float* w, long& nindex, long which, int init) {
  if (init != 0) {
    ind[0] = which;
    nindex = 1;
    return;
  }
  const float s = w[which];
  long place;
  if (w[ind[0]] < s) {
    place = 0;
  } else if (w[ind[nindex - 1]] > s) {
    place = nindex;
  } else {
    long k1 = 0;
    long k2 = nindex - 1;
    while (k2 - k1 > 1) {
      const long km = (k1 + k2) / 2;
      if (w[ind[km]] > s) {
        k1 = km;
      } else {
        k2 = km;
      }
    }
    place = k2;
  }
  std::memmove(ind + place + 1, ind + place,
               static_cast<std::size_t>(nindex - place) * sizeof(long));
  ind[place] = which;
  ++nindex;
}

}  // namespace tarvelin
