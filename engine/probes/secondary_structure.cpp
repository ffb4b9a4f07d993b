#include "engine/probes/secondary_structure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "engine/probes/nearest_neighbour_parameters.h"

namespace tarvelin {
namespace {

constexpr double kGasConstant = 1.987;  // cal/(K mol)
constexpr double kKelvin = 273.15;
constexpr int kMaxLoop = 30;  // unpaired bases in one bulge or interior loop
constexpr int kMinHairpinLoop = 3;
constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The parameters hold at 37 degrees C, where "most stable" is judged.
constexpr double kReference = kKelvin + 37;
// A margin (cal/mol) by which a loop's floor must exceed the best found before
// the loop is skipped, so that rounding in the sums never skips one that the
// full search would take.
constexpr double kRounding = 1e-6;

bool pairs(int x, int y) { return x + y == 3; }
bool isAt(int x, int y) { return x == 0 || y == 0; }

NnTerm operator+(NnTerm x, NnTerm y) { return {x.dH + y.dH, x.dS + y.dS}; }

// The tables, fetched once for this file: the searches read them in their
// innermost loops.
const NnParameters& kNn = nnParameters();

// Both strands of a stem laid side by side: `top` 5'->3' and `bottom` 3'->5',
// so that top[i] faces bottom[k] and both indices grow together along the
// stem. A hairpin is its strand against its own reversal.
struct Strands {
  const int* top;
  long n;
  const int* bottom;
  long m;
};

NnTerm terminalAt(int x, int y) { return isAt(x, y) ? kNn.terminal_at : NnTerm{}; }

// loopBetween and leftEnd run for every candidate loop and every helix's
// first pair, in the searches' innermost loops: they are inlined there, which
// saves about a twentieth of a duplex search.
//
// The bases between the pair top[0].bottom[0] and the pair
// top[di + 1].bottom[dj + 1], di and dj unpaired bases on either side. False
// where the tables hold no term (two mismatches side by side are an interior
// loop of two, which no rule covers).
[[gnu::always_inline]] inline bool loopBetween(const NnParameters& p, const int* top, int di,
                                               const int* bottom, int dj, NnTerm& term) {
  const int t_in = top[di + 1];
  const int b_in = bottom[dj + 1];
  if (di == 0 && dj == 0) {
    term = p.stack[top[0]][t_in][bottom[0]][b_in];
    return true;
  }
  if (di == 1 && dj == 1) {
    if (pairs(top[1], bottom[1])) return false;  // two stacks, found through that pair
    if (!p.known_stack[top[0]][top[1]][bottom[0]][bottom[1]] ||
        !p.known_stack[top[1]][t_in][bottom[1]][b_in]) {
      return false;
    }
    term = p.stack[top[0]][top[1]][bottom[0]][bottom[1]] + p.stack[top[1]][t_in][bottom[1]][b_in];
    return true;
  }
  if (di == 0 || dj == 0) {
    const int k = di + dj;
    // A bulge of one base keeps the helix stacked across it.
    const NnTerm at_ends = isAt(top[0], bottom[0]) ? p.terminal_at : NnTerm{};
    const NnTerm at_inner = isAt(t_in, b_in) ? p.terminal_at : NnTerm{};
    term = k == 1 ? p.bulge_loop[1] + p.stack[top[0]][t_in][bottom[0]][b_in]
                  : p.bulge_loop[k] + at_ends + at_inner;
    return true;
  }
  if (di + dj < 3) return false;
  term = p.internal_loop[di + dj] + p.asymmetry[di > dj ? di - dj : dj - di] +
         p.terminal_mismatch[top[0]][top[1]][bottom[0]][bottom[1]] +
         p.terminal_mismatch[b_in][bottom[dj]][t_in][top[di]];
  return true;
}

// The open end of a stem before the pair top[i].bottom[k], from outside.
[[gnu::always_inline]] inline NnTerm leftEnd(const Strands& s, long i, long k,
                                             bool mismatch_when_flanked) {
  const NnParameters& p = kNn;
  const int t = s.top[i];
  const int b = s.bottom[k];
  NnTerm term = terminalAt(t, b);
  const bool top_flank = i > 0;
  const bool bottom_flank = k > 0;
  if (mismatch_when_flanked && top_flank && bottom_flank) {
    return term + p.terminal_mismatch[b][s.bottom[k - 1]][t][s.top[i - 1]];
  }
  if (top_flank) term = term + p.dangle5[s.top[i - 1]][t][b];
  if (bottom_flank) term = term + p.dangle3[b][t][s.bottom[k - 1]];
  return term;
}

// The hairpin loop closed by top[i] and its partner bottom[k] of a strand of
// length n laid against its reversal (strand positions i and n - 1 - k).
bool hairpinClosing(const int* strand, long n, long i, long k, NnTerm& term) {
  const long j = n - 1 - k;
  const long loop = j - i - 1;
  if (loop < kMinHairpinLoop || loop > kMaxLoop) return false;
  const NnParameters& p = kNn;
  // The bonuses by the whole loop with its closing pair, two bits a base, as
  // triloopBonus and tetraloopBonus look them up (read here from the tables
  // fetched once, in the fold's innermost loop).
  auto loopIndex = [closed = strand + i](int bases) {
    int index = 0;
    for (int b = 0; b < bases; ++b) index = 4 * index + closed[b];
    return index;
  };
  if (loop == 3) {
    term = p.hairpin_loop[3] + terminalAt(strand[i], strand[j]) + p.triloop[loopIndex(5)];
  } else {
    term = p.hairpin_loop[loop] +
           p.terminal_mismatch[strand[i]][strand[i + 1]][strand[j]][strand[j - 1]];
    if (loop == 4) term = term + p.tetraloop[loopIndex(6)];
  }
  return true;
}

struct Best {
  bool found = false;
  NnTerm energy;
};

double freeEnergy(const NnTerm& t, double kelvin) { return 1000 * t.dH - kelvin * t.dS; }

// The floors of the loops between two pairs at one temperature: by_sides[a][b]
// a free energy (before the salt term) that no loop of a unpaired bases on
// the top strand and b on the bottom goes below, row[a] the least of
// by_sides[a][b] over b, rows_from[a] the least of row[a'] for a' from a up,
// along[a][b] the least of by_sides[a][b'] for b' from b up, and open_end
// that of a hairpin stem's open end (its terminal A.T term and a terminal
// mismatch or dangling end, or neither). The searches skip a loop, every loop
// still to come along a row of pairs, or every row still to come, that could
// not beat the best already found, so they give what the full search gives,
// sooner.
struct Floors {
  double by_sides[kMaxLoop + 1][kMaxLoop + 1];
  double row[kMaxLoop + 1];
  double rows_from[kMaxLoop + 1];
  double along[kMaxLoop + 1][kMaxLoop + 1];
  double open_end;
};

void fillFloors(double kelvin, Floors& f) {
  const NnParameters& p = nnParameters();
  double stack = kInfinity;
  double mismatch = kInfinity;
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      for (int c = 0; c < 4; ++c) {
        for (int d = 0; d < 4; ++d) {
          if (p.known_stack[a][b][c][d])
            stack = std::min(stack, freeEnergy(p.stack[a][b][c][d], kelvin));
          mismatch = std::min(mismatch, freeEnergy(p.terminal_mismatch[a][b][c][d], kelvin));
        }
      }
    }
  }
  // A bulge of two or more bases pays the terminal A.T term at both of its
  // pairs, which turns favourable above about 46 degrees C.
  const double at = std::min(0.0, freeEnergy(p.terminal_at, kelvin));
  for (int a = 0; a <= kMaxLoop; ++a) {
    f.row[a] = kInfinity;
    for (int b = 0; b <= kMaxLoop; ++b) {
      double floor = kInfinity;
      if (a + b > kMaxLoop) {
        floor = kInfinity;  // no loop this large is formed
      } else if (a == 0 && b == 0) {
        floor = stack;
      } else if (a == 0 || b == 0) {
        floor = a + b == 1 ? freeEnergy(p.bulge_loop[1], kelvin) + stack
                           : freeEnergy(p.bulge_loop[a + b], kelvin) + 2 * at;
      } else if (a == 1 && b == 1) {
        // Two stacks, each with the mismatch; but the loop has one partner
        // pair, so the searches weigh it pair by pair (its `single`).
        floor = kInfinity;
      } else {
        floor = freeEnergy(p.internal_loop[a + b], kelvin) +
                freeEnergy(p.asymmetry[a > b ? a - b : b - a], kelvin) + 2 * mismatch;
      }
      f.by_sides[a][b] = floor;
      f.row[a] = std::min(f.row[a], floor);
    }
    f.along[a][kMaxLoop] = f.by_sides[a][kMaxLoop];
    for (int b = kMaxLoop - 1; b >= 0; --b) {
      f.along[a][b] = std::min(f.by_sides[a][b], f.along[a][b + 1]);
    }
  }
  f.rows_from[kMaxLoop] = f.row[kMaxLoop];
  for (int a = kMaxLoop - 1; a >= 0; --a) f.rows_from[a] = std::min(f.row[a], f.rows_from[a + 1]);
  double flank = mismatch;
  for (int a = 0; a < 4; ++a) {
    for (int b = 0; b < 4; ++b) {
      for (int c = 0; c < 4; ++c) {
        flank = std::min({flank, freeEnergy(p.dangle3[a][b][c], kelvin),
                          freeEnergy(p.dangle5[a][b][c], kelvin)});
      }
    }
  }
  f.open_end = at + std::min(0.0, flank);
}

// The floors at 37 degrees C, where every search starts and the duplex
// search stays, and at the temperatures the highest-melting searches visit.
// Every term's free energy is linear in the temperature, so each floor, a
// least of sums of such terms, is concave in it: between two temperatures it
// is no lower than the lower of its values at the two. Floors on a grid
// therefore bound every temperature between its points.
constexpr double kGridLow = 250;  // K
constexpr double kGridStep = 5;
constexpr int kGridPoints = 41;  // up to 450 K

struct FloorGrid {
  // kGridPoints of them, the one at 37 degrees C, and one of minus infinity
  // everywhere, which bounds nothing, for a search that skips nothing.
  std::vector<Floors> points;
  // between[k]: the lesser of points[k] and points[k + 1], entry by entry,
  // the floors of every temperature between the two, taken once here so
  // that no search takes the lesser of two tables in its innermost loops.
  std::vector<Floors> between;
};

void lesserOf(const Floors& x, const Floors& y, Floors& out) {
  for (int a = 0; a <= kMaxLoop; ++a) {
    for (int b = 0; b <= kMaxLoop; ++b) {
      out.by_sides[a][b] = std::min(x.by_sides[a][b], y.by_sides[a][b]);
      out.along[a][b] = std::min(x.along[a][b], y.along[a][b]);
    }
    out.row[a] = std::min(x.row[a], y.row[a]);
    out.rows_from[a] = std::min(x.rows_from[a], y.rows_from[a]);
  }
  out.open_end = std::min(x.open_end, y.open_end);
}

const FloorGrid& floorGrid() {
  static const FloorGrid grid = [] {
    FloorGrid g;
    g.points.resize(kGridPoints + 2);
    for (int k = 0; k < kGridPoints; ++k) fillFloors(kGridLow + k * kGridStep, g.points[k]);
    fillFloors(kReference, g.points[kGridPoints]);
    Floors& none = g.points[kGridPoints + 1];
    for (int a = 0; a <= kMaxLoop; ++a) {
      for (int b = 0; b <= kMaxLoop; ++b) none.by_sides[a][b] = none.along[a][b] = -kInfinity;
      none.row[a] = none.rows_from[a] = -kInfinity;
    }
    none.open_end = -kInfinity;
    g.between.resize(kGridPoints - 1);
    for (int k = 0; k + 1 < kGridPoints; ++k) lesserOf(g.points[k], g.points[k + 1], g.between[k]);
    return g;
  }();
  return grid;
}

// The floors that hold at one temperature: one table of the grid's (at 37
// degrees C its own).
struct FloorsAt {
  const Floors* f = nullptr;
  double side(int a, int b) const { return f->by_sides[a][b]; }
  double row(int a) const { return f->row[a]; }
  double rowsFrom(int a) const { return f->rows_from[a]; }
  double along(int a, int b) const { return f->along[a][b]; }
  double openEnd() const { return f->open_end; }
};

// Floors that hold at `kelvin`; false, and floors that bound nothing, where
// the grid does not reach or `skipping` asks for the full search.
bool floorsFor(double kelvin, Skipping skipping, FloorsAt& floors) {
  const FloorGrid& grid = floorGrid();
  floors.f = &grid.points[kGridPoints + 1];
  if (skipping == Skipping::Full) return false;
  if (kelvin == kReference) {
    floors.f = &grid.points[kGridPoints];
    return true;
  }
  const double step = (kelvin - kGridLow) / kGridStep;
  if (!(step >= 0) || step >= kGridPoints - 1) return false;
  floors.f = &grid.between[static_cast<std::size_t>(step)];
  return true;
}

// A duplex's ends and stacks at 37 degrees C, the one temperature the duplex
// search runs at, looked up by their bases in place of being added up at
// every pair. Each entry is the sum that leftEnd and loopBetween add up, in
// their order (the end after a pair: its terminal A.T term, its dangling
// bases, then the initiation), with its free energy, so every number is the
// one they would give. A flank absent past a strand's end is code 4.
constexpr int kNoBase = 4;

struct DuplexEndTables {
  // [top before][top][bottom][bottom before]: leftEnd of a duplex helix.
  NnTerm left[5][4][4][5];
  double left_free[5][4][4][5];
  // [symmetric][top][bottom][top after][bottom after]: rightEnd plus the
  // initiation, and the symmetry term for a self-complementary duplex.
  NnTerm right[2][4][4][5][5];
  double right_free[2][4][4][5][5];
};

const DuplexEndTables& duplexEndTables() {
  static const DuplexEndTables tables = [] {
    const NnParameters& p = nnParameters();
    DuplexEndTables e;
    for (int t = 0; t < 4; ++t) {
      for (int b = 0; b < 4; ++b) {
        const NnTerm at = isAt(t, b) ? p.terminal_at : NnTerm{};
        for (int x = 0; x <= kNoBase; ++x) {
          for (int y = 0; y <= kNoBase; ++y) {
            NnTerm left = at;
            if (x != kNoBase) left = left + p.dangle5[x][t][b];
            if (y != kNoBase) left = left + p.dangle3[b][t][y];
            e.left[x][t][b][y] = left;
            e.left_free[x][t][b][y] = freeEnergy(left, kReference);
            NnTerm right = at;
            if (x != kNoBase) right = right + p.dangle3[t][b][x];
            if (y != kNoBase) right = right + p.dangle5[y][b][t];
            for (int symmetric = 0; symmetric < 2; ++symmetric) {
              NnTerm extra = p.initiation;
              if (symmetric) extra = extra + p.symmetry;
              const NnTerm end = right + extra;
              e.right[symmetric][t][b][x][y] = end;
              e.right_free[symmetric][t][b][x][y] = freeEnergy(end, kReference);
            }
          }
        }
      }
    }
    return e;
  }();
  return tables;
}

// The stacks with the salt term of one condition, and their free energies
// at 37 degrees C, kept for the thread's next search at the same salt.
struct SaltedStacks {
  double salt_per_pair = std::numeric_limits<double>::quiet_NaN();
  NnTerm term[4][4][4][4];
  double free[4][4][4][4];
};

const SaltedStacks& saltedStacks(double salt_per_pair) {
  thread_local SaltedStacks stacks;
  if (!(stacks.salt_per_pair == salt_per_pair)) {
    const NnParameters& p = nnParameters();
    for (int a = 0; a < 4; ++a) {
      for (int b = 0; b < 4; ++b) {
        for (int c = 0; c < 4; ++c) {
          for (int d = 0; d < 4; ++d) {
            NnTerm loop = p.stack[a][b][c][d];
            loop.dS += salt_per_pair;
            stacks.term[a][b][c][d] = loop;
            stacks.free[a][b][c][d] = freeEnergy(loop, kReference);
          }
        }
      }
    }
    stacks.salt_per_pair = salt_per_pair;
  }
  return stacks;
}

// One pass of the duplex alignment at 37 degrees C: each cell holds the
// helix of least free energy that opens at an end and reaches the pair
// (i, k) last; a helix ends after a pair whose flanking bases cannot pair,
// with its dangling ends, the initiation term, and the symmetry term where
// `symmetric`. The best duplex of all, and the best one whose last pair holds
// top's 3'-terminal base.
struct DuplexBests {
  Best any;
  Best first_three;
};

// `close_floor` is a free energy that no end goes below.
DuplexBests duplexSearch(const Strands& s, bool symmetric, double salt_per_pair, double close_floor,
                         Skipping skipping) {
  constexpr double kelvin = kReference;
  const DuplexEndTables& ends = duplexEndTables();
  const SaltedStacks& stacks = saltedStacks(salt_per_pair);
  const NnParameters& p = kNn;
  FloorsAt floors;
  const bool prune = floorsFor(kelvin, skipping, floors);
  const double salt_free = -kelvin * salt_per_pair;
  const long n = s.n;
  const long width = s.m;
  if (n <= 0 || width <= 0) return {};
  const auto size = static_cast<std::size_t>(n * width);
  thread_local std::vector<NnTerm> cell_store;
  thread_local std::vector<double> free_store;
  // The bottom positions that pair with each top position, row by row, and
  // for each cell the least free energy of the helices that reach a pair of
  // its row further left.
  thread_local std::vector<long> paired_store;
  thread_local std::vector<long> row_start_store;
  thread_local std::vector<double> least_left_store;
  // least_above[pi, k]: the least of least_left over the rows up to pi.
  thread_local std::vector<double> least_above_store;
  // before_pair[i, k]: how many pairs of row i lie left of k, so that a walk
  // of row i from k down starts at paired[row_start[i] + before_pair[i, k] - 1].
  thread_local std::vector<long> before_pair_store;
  // Every cell is written before it is read: a helix's cells only where its
  // pairs are, and the bounds below row by row.
  cell_store.resize(size);
  free_store.resize(size);
  paired_store.resize(size);
  row_start_store.resize(static_cast<std::size_t>(n) + 1);
  least_left_store.resize(size);
  least_above_store.resize(size);
  before_pair_store.resize(size);
  NnTerm* const cells = cell_store.data();
  double* const free = free_store.data();
  long* const paired = paired_store.data();
  long* const row_start = row_start_store.data();
  double* const least_left = least_left_store.data();
  double* const least_above = least_above_store.data();
  long* const before_pair = before_pair_store.data();
  // Which cells pair is as good as random: counted, not branched on.
  long listed = 0;
  for (long i = 0; i < n; ++i) {
    row_start[i] = listed;
    const int t = s.top[i];
    for (long k = 0; k < width; ++k) {
      before_pair[i * width + k] = listed - row_start[i];
      paired[listed] = k;
      listed += pairs(t, s.bottom[k]);
    }
  }
  row_start[n] = listed;
  DuplexBests best;
  double any_free = kInfinity;
  double three_free = kInfinity;
  for (long i = 0; i < n; ++i) {
    double left = kInfinity;  // the least free energy of this row's pairs so far
    double* const left_of = least_left + i * width;
    long filled = 0;  // left_of holds the cells below this
    for (long r_i = row_start[i]; r_i < row_start[i + 1]; ++r_i) {
      const long k = paired[r_i];
      for (; filled <= k; ++filled) left_of[filled] = left;
      NnTerm cell;
      double cell_free = kInfinity;
      // A helix ends where its flanking bases cannot pair: otherwise the
      // longer helix is the structure.
      if (!(i > 0 && k > 0 && pairs(s.top[i - 1], s.bottom[k - 1]))) {
        const int before_top = i > 0 ? s.top[i - 1] : kNoBase;
        const int before_bottom = k > 0 ? s.bottom[k - 1] : kNoBase;
        cell = ends.left[before_top][s.top[i]][s.bottom[k]][before_bottom];
        cell_free = ends.left_free[before_top][s.top[i]][s.bottom[k]][before_bottom];
      }
      // The single mismatch before this pair comes from one pair alone,
      // (i - 2, k - 2): the floors leave it out and bound it by its own
      // free energy (before the salt term), infinity where it cannot form.
      double single = kInfinity;
      if (prune && i >= 2 && k >= 2 && pairs(s.top[i - 2], s.bottom[k - 2])) {
        NnTerm loop;
        if (loopBetween(p, s.top + i - 2, 1, s.bottom + k - 2, 1, loop)) {
          single = free[(i - 2) * width + k - 2] + freeEnergy(loop, kelvin);
        }
      }
      auto loses = [&](double reach) { return reach + salt_free >= cell_free + kRounding; };
      for (long pi = i - 1; pi >= 0 && i - pi - 1 <= kMaxLoop; --pi) {
        const int di = static_cast<int>(i - pi - 1);
        if (prune && loses(least_left[pi * width + k] + floors.row(di)) &&
            (di != 1 || loses(single))) {
          // Nor can any row further up.
          if (loses(least_above[pi * width + k] + floors.rowsFrom(di)) &&
              (di > 1 || loses(single))) {
            break;
          }
          continue;
        }
        // Only the pairs of row pi left of k can come before: walk them from
        // k down.
        const long* row = paired + row_start[pi];
        for (long r = before_pair[pi * width + k] - 1; r >= 0; --r) {
          const long pk = row[r];
          if (di + (k - pk - 1) > kMaxLoop) break;
          // Every pair's cell holds a helix: the one it opens, or the one
          // its stack extends.
          const double before = free[pi * width + pk];
          const int dj = static_cast<int>(k - pk - 1);
          if (prune && loses(di == 1 && dj == 1 ? single : before + floors.side(di, dj))) {
            // Nor can any pair of this row further left.
            if (loses(least_left[pi * width + pk + 1] + floors.along(di, dj)) &&
                (di != 1 || dj > 1 || loses(single))) {
              break;
            }
            continue;
          }
          if (di == 0 && dj == 0) {
            const int t0 = s.top[pi];
            const int t1 = s.top[i];
            const int b0 = s.bottom[pk];
            const int b1 = s.bottom[k];
            const double candidate = before + stacks.free[t0][t1][b0][b1];
            if (candidate < cell_free) {
              cell_free = candidate;
              cell = cells[pi * width + pk] + stacks.term[t0][t1][b0][b1];
            }
            continue;
          }
          NnTerm loop;
          if (!loopBetween(p, s.top + pi, di, s.bottom + pk, dj, loop)) continue;
          loop.dS += salt_per_pair;
          const double candidate = before + freeEnergy(loop, kelvin);
          if (candidate < cell_free) {
            cell_free = candidate;
            cell = cells[pi * width + pk] + loop;
          }
        }
      }
      cells[i * width + k] = cell;
      free[i * width + k] = cell_free;
      left = std::min(left, cell_free);
      // A helix that could not beat the best found even with the most
      // favourable end is not ended here.
      const double to_beat = i == n - 1 ? std::max(any_free, three_free) : any_free;
      if (prune && cell_free + close_floor >= to_beat + kRounding) continue;
      const int after_top = i + 1 < n ? s.top[i + 1] : kNoBase;
      const int after_bottom = k + 1 < width ? s.bottom[k + 1] : kNoBase;
      if (after_top != kNoBase && after_bottom != kNoBase && pairs(after_top, after_bottom)) {
        continue;
      }
      const NnTerm& end = ends.right[symmetric][s.top[i]][s.bottom[k]][after_top][after_bottom];
      const double total =
          cell_free + ends.right_free[symmetric][s.top[i]][s.bottom[k]][after_top][after_bottom];
      if (total < any_free) {
        any_free = total;
        best.any = {true, cell + end};
      }
      if (i == n - 1 && total < three_free) {
        three_free = total;
        best.first_three = {true, cell + end};
      }
    }
    for (; filled < width; ++filled) left_of[filled] = left;
    double* const here = least_above + i * width;
    if (i == 0) {
      std::copy(left_of, left_of + width, here);
    } else {
      const double* const above = here - width;
      for (long k = 0; k < width; ++k) here[k] = std::min(above[k], left_of[k]);
    }
  }
  return best;
}

// The structure found, with its melting temperature; nothing when the
// search found none that holds together (dH and dS below 0).
template <typename Melting>
std::optional<StructureEnergy> melted(const Best& found, Melting melting) {
  if (!found.found || !(found.energy.dH < 0) || !(found.energy.dS < 0)) return std::nullopt;
  return StructureEnergy{found.energy.dH, found.energy.dS, melting(found.energy) - kKelvin};
}

// Of the structures a search finds, the one that melts last: starting from
// `found`, search again at its melting temperature; a structure of lower free
// energy there melts higher (Dinkelbach's iteration for the largest ratio
// dH / dS), so repeat until none does. Each step raises the temperature, and
// the structures are finitely many, so it ends; in practice after two or three.
template <typename Melting, typename Search>
Best highestMelting(Best found, Melting melting, Search search) {
  if (!found.found || !(found.energy.dH < 0)) return found;
  double kelvin = melting(found.energy);
  for (int step = 0; step < 32 && kelvin > 0; ++step) {
    const Best next = search(kelvin);
    if (!next.found || !(next.energy.dH < 0)) break;
    const double higher = melting(next.energy);
    if (!(higher > kelvin + 1e-9)) break;
    found = next;
    kelvin = higher;
  }
  return found;
}

double saltPerPair(const MeltConditions& conditions) {
  return 0.368 * std::log(sodiumEquivalent(conditions) / 1000);
}

// One pass of the fold of a single strand at temperature `kelvin`. stems[i, j]
// is the stem of least free energy whose outermost pair is i.j, with
// everything inside it down to its hairpin loop; the strand then holds one or
// more such stems side by side, each with its open end.
Best foldSearch(const int* strand, const int* reversed, long n, double kelvin, double salt_per_pair,
                Skipping skipping) {
  const NnParameters& params = kNn;
  FloorsAt floors;
  const bool prune = floorsFor(kelvin, skipping, floors);
  const double salt_free = -kelvin * salt_per_pair;
  thread_local std::vector<NnTerm> stems;
  thread_local std::vector<double> stem_free;
  // least_before[p, j]: the least free energy of the stems whose outermost
  // pair is p.q with q below j.
  thread_local std::vector<double> least_before;
  // least_inside[p, j]: the least of least_before over the rows from p on.
  thread_local std::vector<double> least_inside;
  // Only the cells i.j with i below j are read, each row written whole
  // before any later row reads it.
  // The partners q of each p that close a stem (q beyond p + kMinHairpinLoop),
  // row by row in ascending order, and before_partner[p, j], how many of
  // them lie below j: a walk of row p from j down visits only stems.
  thread_local std::vector<long> partners;
  thread_local std::vector<long> partner_start;
  thread_local std::vector<long> before_partner;
  // openers[x * n + c]: the c-th lowest i whose pair i.x closes a stem, of
  // opener_count[x], for the stems along the strand below.
  thread_local std::vector<long> openers;
  thread_local std::vector<long> opener_count;
  stems.resize(static_cast<std::size_t>(n * n));
  stem_free.resize(static_cast<std::size_t>(n * n));
  least_before.resize(static_cast<std::size_t>(n * n));
  least_inside.resize(static_cast<std::size_t>(n * n));
  partners.resize(static_cast<std::size_t>(n * n));
  partner_start.resize(static_cast<std::size_t>(n) + 1);
  before_partner.resize(static_cast<std::size_t>(n * n));
  openers.resize(static_cast<std::size_t>(n * n));
  opener_count.assign(static_cast<std::size_t>(n), 0);
  auto at = [n](long i, long j) { return static_cast<std::size_t>(i * n + j); };
  {
    long listed = 0;
    for (long p = 0; p < n; ++p) {
      partner_start[static_cast<std::size_t>(p)] = listed;
      const long first = p + kMinHairpinLoop + 1;
      for (long q = p + 1; q < n; ++q) {
        const bool closes = q >= first && pairs(strand[p], strand[q]);
        before_partner[at(p, q)] = listed - partner_start[static_cast<std::size_t>(p)];
        partners[static_cast<std::size_t>(listed)] = q;
        listed += closes;
        long& count = opener_count[static_cast<std::size_t>(q)];
        openers[at(q, count)] = p;
        count += closes;
      }
    }
    partner_start[static_cast<std::size_t>(n)] = listed;
  }
  for (long i = n - 1; i >= 0; --i) {
    for (long j = i + 1; j < n; ++j) stem_free[at(i, j)] = kInfinity;
    const long* const row_i = partners.data() + partner_start[static_cast<std::size_t>(i)];
    const long row_i_size =
        partner_start[static_cast<std::size_t>(i) + 1] - partner_start[static_cast<std::size_t>(i)];
    for (long r_i = 0; r_i < row_i_size; ++r_i) {
      const long j = row_i[r_i];
      NnTerm cell;
      double cell_free = kInfinity;
      if (hairpinClosing(strand, n, i, n - 1 - j, cell)) cell_free = freeEnergy(cell, kelvin);
      const int* bottom = reversed + (n - 1 - j);
      // The single mismatch inside this pair closes one pair alone,
      // (i + 2, j - 2), weighed by itself as in the duplex search.
      double single = kInfinity;
      if (prune && j - 2 > i + 2 + kMinHairpinLoop) {
        NnTerm loop;
        if (loopBetween(params, strand + i, 1, bottom, 1, loop)) {
          single = stem_free[at(i + 2, j - 2)] + freeEnergy(loop, kelvin);
        }
      }
      auto loses = [&](double reach) { return reach + salt_free >= cell_free + kRounding; };
      for (long p = i + 1; p < j && p - i - 1 <= kMaxLoop; ++p) {
        const int di = static_cast<int>(p - i - 1);
        if (prune && loses(least_before[at(p, j)] + floors.row(di)) && (di != 1 || loses(single))) {
          // Nor can any row further in.
          if (loses(least_inside[at(p, j)] + floors.rowsFrom(di)) && (di > 1 || loses(single))) {
            break;
          }
          continue;
        }
        const long* const row = partners.data() + partner_start[static_cast<std::size_t>(p)];
        for (long r = before_partner[at(p, j)] - 1; r >= 0; --r) {
          const long q = row[r];
          if (di + (j - q - 1) > kMaxLoop) break;
          const double inner = stem_free[at(p, q)];
          if (inner == kInfinity) continue;
          const int dj = static_cast<int>(j - q - 1);
          if (prune && loses(di == 1 && dj == 1 ? single : inner + floors.side(di, dj))) {
            // Nor can any stem of this row closed further in.
            if (loses(least_before[at(p, q + 1)] + floors.along(di, dj)) &&
                (di != 1 || dj > 1 || loses(single))) {
              break;
            }
            continue;
          }
          NnTerm loop;
          if (!loopBetween(params, strand + i, di, bottom, static_cast<int>(j - q - 1), loop))
            continue;
          loop.dS += salt_per_pair;
          const double candidate = inner + freeEnergy(loop, kelvin);
          if (candidate < cell_free) {
            cell_free = candidate;
            cell = stems[at(p, q)] + loop;
          }
        }
      }
      stems[at(i, j)] = cell;
      stem_free[at(i, j)] = cell_free;
    }
    if (i + 1 < n) least_before[at(i, i + 1)] = kInfinity;
    for (long j = i + 2; j < n; ++j) {
      least_before[at(i, j)] = std::min(least_before[at(i, j - 1)], stem_free[at(i, j - 1)]);
    }
    for (long j = i + 1; j < n; ++j) {
      least_inside[at(i, j)] = j > i + 1
                                   ? std::min(least_inside[at(i + 1, j)], least_before[at(i, j)])
                                   : least_before[at(i, j)];
    }
  }

  // The stems along the strand: with_stem[x] holds at least one stem within
  // bases 0..x, any[x] may hold none (free energy 0).
  const Strands s{strand, n, reversed, n};
  thread_local std::vector<Best> with_stem;
  thread_local std::vector<double> with_stem_free;
  with_stem.assign(static_cast<std::size_t>(n), Best{});
  with_stem_free.assign(static_cast<std::size_t>(n), kInfinity);
  for (long x = 0; x < n; ++x) {
    const double open_end = floors.openEnd() + (x == n - 1 ? kelvin * salt_per_pair : 0.0);
    if (x > 0) {
      with_stem[x] = with_stem[x - 1];
      with_stem_free[x] = with_stem_free[x - 1];
    }
    const long* const opening = openers.data() + at(x, 0);
    for (long c = 0; c < opener_count[static_cast<std::size_t>(x)]; ++c) {
      const long i = opening[c];
      const double stem = stem_free[at(i, x)];
      if (stem == kInfinity) continue;
      if (i > 0 && x < n - 1 && pairs(strand[i - 1], strand[x + 1])) continue;
      NnTerm before;
      double before_free = 0;
      if (i > 0 && with_stem[i - 1].found && with_stem_free[i - 1] < 0) {
        before = with_stem[i - 1].energy;
        before_free = with_stem_free[i - 1];
      }
      if (prune && before_free + stem + open_end >= with_stem_free[x] + kRounding) continue;
      NnTerm end = leftEnd(s, i, n - 1 - x, true);
      // A stem closed at the strand's 3'-terminal base has no phosphate past
      // its last pair on that side: one salt step fewer.
      if (x == n - 1) end.dS -= salt_per_pair;
      const double total = before_free + stem + freeEnergy(end, kelvin);
      if (total < with_stem_free[x]) {
        with_stem_free[x] = total;
        with_stem[x].found = true;
        with_stem[x].energy = before + stems[at(i, x)] + end;
      }
    }
  }
  return n > 0 ? with_stem[n - 1] : Best{};
}

}  // namespace

std::optional<StructureEnergy> bestHairpin(const int* bases, long length,
                                           const MeltConditions& conditions, Skipping skipping) {
  thread_local std::vector<int> reversed;
  reversed.assign(bases, bases + length);
  std::reverse(reversed.begin(), reversed.end());
  const double salt = saltPerPair(conditions);
  const Best found = foldSearch(bases, reversed.data(), length, kReference, salt, skipping);
  // A fold whose free energy at 37 degrees C is not below 0 does not form
  // there; one strand alone has no concentration to shift that.
  if (found.found && !(freeEnergy(found.energy, kReference) < 0)) return std::nullopt;
  auto melting = [](const NnTerm& e) { return 1000 * e.dH / e.dS; };
  const Best highest = highestMelting(found, melting, [&](double kelvin) {
    return foldSearch(bases, reversed.data(), length, kelvin, salt, skipping);
  });
  return melted(highest, melting);
}

Duplexes bestDuplexes(const int* a, long a_length, const int* b, long b_length,
                      const MeltConditions& conditions, Skipping skipping) {
  thread_local std::vector<int> bottom;
  bottom.assign(b, b + b_length);
  std::reverse(bottom.begin(), bottom.end());
  const Strands s{a, a_length, bottom.data(), b_length};
  const double salt = saltPerPair(conditions);

  // Strands that are one sequence, its own reverse complement, form a
  // symmetric duplex: one kind of strand, so the whole concentration counts.
  bool symmetric = a_length == b_length;
  for (long i = 0; symmetric && i < a_length; ++i) {
    symmetric = a[i] == b[i] && pairs(a[i], a[a_length - 1 - i]);
  }
  NnTerm extra = kNn.initiation;
  if (symmetric) extra = extra + kNn.symmetry;
  const double strands = conditions.oligo_nM * 1e-9;
  const double concentration_term = kGasConstant * std::log(symmetric ? strands : strands / 4);

  // The end after a duplex's last pair: its terminal A.T term and a dangling
  // base on either strand, or none, then `extra`.
  static const double end_floor = [] {
    const NnParameters& p = nnParameters();
    double dangle3 = 0;
    double dangle5 = 0;
    for (int x = 0; x < 4; ++x) {
      for (int y = 0; y < 4; ++y) {
        for (int z = 0; z < 4; ++z) {
          dangle3 = std::min(dangle3, freeEnergy(p.dangle3[x][y][z], kReference));
          dangle5 = std::min(dangle5, freeEnergy(p.dangle5[x][y][z], kReference));
        }
      }
    }
    return std::min(0.0, freeEnergy(p.terminal_at, kReference)) + dangle3 + dangle5;
  }();
  const DuplexBests found =
      duplexSearch(s, symmetric, salt, end_floor + freeEnergy(extra, kReference), skipping);
  auto melting = [&](const NnTerm& e) { return 1000 * e.dH / (e.dS + concentration_term); };
  return {melted(found.any, melting), melted(found.first_three, melting)};
}

std::optional<StructureEnergy> bestDuplex(const int* a, long a_length, const int* b, long b_length,
                                          DuplexEnds ends, const MeltConditions& conditions) {
  const Duplexes found = bestDuplexes(a, a_length, b, b_length, conditions);
  return ends == DuplexEnds::Any ? found.any : found.first_three;
}

}  // namespace tarvelin
