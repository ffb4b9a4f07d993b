#include "engine/probes/nearest_neighbour_parameters.h"

#include <cmath>
#include <cstdlib>
#include <iterator>

namespace tarvelin {
namespace {

// A term written as in the papers: top 5'->3' over bottom 3'->5', "." for an
// absent base; dH in kcal/mol, dS in cal/(K mol).
struct Entry {
  const char* key;
  double dH;
  double dS;
};

// Watson-Crick stacks: SantaLucia (1998), Proc. Natl. Acad. Sci. USA 95:
// 1460-1465, table 2 (the unified set; the same stacks as meltingTemperature).
constexpr Entry kWatsonCrick[] = {
    {"AA/TT", -7.9, -22.2}, {"AT/TA", -7.2, -20.4}, {"TA/AT", -7.2, -21.3}, {"CA/GT", -8.5, -22.7},
    {"GT/CA", -8.4, -22.4}, {"CT/GA", -7.8, -21.0}, {"GA/CT", -8.2, -22.2}, {"CG/GC", -10.6, -27.2},
    {"GC/CG", -9.8, -24.4}, {"GG/CC", -8.0, -19.9},
};

// Single internal mismatches next to a Watson-Crick pair: G.T from Allawi &
// SantaLucia (1997), Biochemistry 36: 10581-10594; G.A from Allawi &
// SantaLucia (1998), Biochemistry 37: 2170-2179; C.T from Allawi &
// SantaLucia (1998), Nucleic Acids Res. 26: 2694-2701; A.C from Allawi &
// SantaLucia (1998), Biochemistry 37: 9435-9444; A.A, C.C, G.G and T.T from
// Peyret et al. (1999), Biochemistry 38: 3468-3477; as collected in
// SantaLucia & Hicks (2004), Annu. Rev. Biophys. Biomol. Struct. 33: 415-440.
// clang-format off
constexpr Entry kMismatches[] = {
    // G.T
    {"AG/TT", 1.0, 0.9}, {"AT/TG", -2.5, -8.3}, {"CG/GT", -4.1, -11.7}, {"CT/GG", -2.8, -8.0},
    {"GG/CT", 3.3, 10.4}, {"GT/CG", -4.4, -12.3}, {"TG/AT", -0.1, -1.7}, {"TT/AG", -1.3, -5.3},
    // G.A
    {"AA/TG", -0.6, -2.3}, {"AG/TA", -0.7, -2.3}, {"CA/GG", -0.7, -2.3}, {"CG/GA", -4.0, -13.2},
    {"GA/CG", -0.6, -1.0}, {"GG/CA", 0.5, 3.2}, {"TA/AG", 0.7, 0.7}, {"TG/AA", 3.0, 7.4},
    // C.T
    {"AC/TT", 0.7, 0.2}, {"AT/TC", -1.2, -6.2}, {"CC/GT", -0.8, -4.5}, {"CT/GC", -1.5, -6.1},
    {"GC/CT", 2.3, 5.4}, {"GT/CC", 5.2, 13.5}, {"TC/AT", 1.2, 0.7}, {"TT/AC", 1.0, 0.7},
    // A.C
    {"AA/TC", 2.3, 4.6}, {"AC/TA", 5.3, 14.6}, {"CA/GC", 1.9, 3.7}, {"CC/GA", 0.6, -0.6},
    {"GA/CC", 5.2, 14.2}, {"GC/CA", -0.7, -3.8}, {"TA/AC", 3.4, 8.0}, {"TC/AA", 7.6, 20.2},
    // A.A, C.C, G.G, T.T
    {"AA/TA", 1.2, 1.7}, {"CA/GA", -0.9, -4.2}, {"GA/CA", -2.9, -9.8}, {"TA/AA", 4.7, 12.9},
    {"AC/TC", 0.0, -4.4}, {"CC/GC", -1.5, -7.2}, {"GC/CC", 3.6, 8.9}, {"TC/AC", 6.1, 16.4},
    {"AG/TG", -3.1, -9.5}, {"CG/GG", -4.9, -15.3}, {"GG/CG", -6.0, -15.8}, {"TG/AG", 1.6, 3.6},
    {"AT/TT", -2.7, -10.8}, {"CT/GT", -5.0, -15.8}, {"GT/CT", -2.2, -8.4}, {"TT/AT", 0.2, -1.5},
};
// clang-format on

// Terminal mismatches (a pair followed by the mismatch that opens a loop):
// SantaLucia & Peyret (2001), patent application WO 01/94611, as used by
// SantaLucia & Hicks (2004) for hairpin and interior loops.
constexpr Entry kTerminalMismatches[] = {
    {"AA/TA", -3.1, -7.8},  {"TA/AA", -2.5, -6.3},  {"CA/GA", -4.3, -10.7}, {"GA/CA", -8.0, -22.5},
    {"AC/TC", -0.1, 0.5},   {"TC/AC", -0.7, -1.3},  {"CC/GC", -2.1, -5.1},  {"GC/CC", -3.9, -10.6},
    {"AG/TG", -1.1, -2.1},  {"TG/AG", -1.1, -2.7},  {"CG/GG", -3.8, -9.5},  {"GG/CG", -0.7, -19.2},
    {"AT/TT", -2.4, -6.5},  {"TT/AT", -3.2, -8.9},  {"CT/GT", -6.1, -16.9}, {"GT/CT", -7.4, -21.2},
    {"AA/TC", -1.6, -4.0},  {"AC/TA", -1.8, -3.8},  {"CA/GC", -2.6, -5.9},  {"CC/GA", -2.7, -6.0},
    {"GA/CC", -5.0, -13.8}, {"GC/CA", -3.2, -7.1},  {"TA/AC", -2.3, -5.9},  {"TC/AA", -2.7, -7.0},
    {"AC/TT", -0.9, -1.7},  {"AT/TC", -2.3, -6.3},  {"CC/GT", -3.2, -8.0},  {"CT/GC", -3.9, -10.6},
    {"GC/CT", -4.9, -13.5}, {"GT/CC", -3.0, -7.8},  {"TC/AT", -2.5, -6.3},  {"TT/AC", -0.7, -1.2},
    {"AA/TG", -1.9, -4.4},  {"AG/TA", -2.5, -5.9},  {"CA/GG", -3.9, -9.6},  {"CG/GA", -6.0, -15.5},
    {"GA/CG", -4.3, -11.1}, {"GG/CA", -4.6, -11.4}, {"TA/AG", -2.0, -4.7},  {"TG/AA", -2.4, -5.8},
    {"AG/TT", -3.2, -8.7},  {"AT/TG", -3.5, -9.4},  {"CG/GT", -3.8, -9.0},  {"CT/GG", -6.6, -18.7},
    {"GG/CT", -5.7, -15.9}, {"GT/CG", -5.9, -16.1}, {"TG/AT", -3.9, -10.5}, {"TT/AG", -3.6, -9.8},
};

// Dangling ends: Bommarito, Peyret & SantaLucia (2000), Nucleic Acids Res.
// 28: 1929-1934. "XY/.Z" is a base X unpaired on the 5' side of the pair Y.Z,
// ".X/YZ" a base Y unpaired on the 3' side of the bottom strand at X.Z.
constexpr Entry kDangles[] = {
    {"AA/.T", 0.2, 2.3},    {"AC/.G", -6.3, -17.1}, {"AG/.C", -3.7, -10.0}, {"AT/.A", -2.9, -7.6},
    {"CA/.T", 0.6, 3.3},    {"CC/.G", -4.4, -12.6}, {"CG/.C", -4.0, -11.9}, {"CT/.A", -4.1, -13.0},
    {"GA/.T", -1.1, -1.6},  {"GC/.G", -5.1, -14.0}, {"GG/.C", -3.9, -10.9}, {"GT/.A", -4.2, -15.0},
    {"TA/.T", -6.9, -20.0}, {"TC/.G", -4.0, -10.9}, {"TG/.C", -4.9, -13.8}, {"TT/.A", -0.2, -0.5},
    {".A/AT", -0.7, -0.8},  {".C/AG", -2.1, -3.9},  {".G/AC", -5.9, -16.5}, {".T/AA", -0.5, -1.1},
    {".A/CT", 4.4, 14.9},   {".C/CG", -0.2, -0.1},  {".G/CC", -2.6, -7.4},  {".T/CA", 4.7, 14.2},
    {".A/GT", -1.6, -3.6},  {".C/GG", -3.9, -11.2}, {".G/GC", -3.2, -10.4}, {".T/GA", -4.1, -13.1},
    {".A/TT", 2.9, 10.4},   {".C/TG", -4.4, -13.1}, {".G/TC", -5.2, -15.0}, {".T/TA", -3.8, -12.6},
};

// Initiation, the terminal A.T penalty and the symmetry term: SantaLucia &
// Hicks (2004), table 1.
constexpr NnTerm kInitiation = {0.2, -5.7};
constexpr NnTerm kTerminalAt = {2.2, 6.9};
constexpr NnTerm kSymmetry = {0.0, -1.4};

// Loop free energies at 37 degrees C by the number of unpaired bases:
// SantaLucia & Hicks (2004), table 4 (dG37 in kcal/mol; the loops are taken
// as purely entropic, dH = 0). 0 marks a length the table does not give.
struct LoopRow {
  int n;
  double internal;
  double bulge;
  double hairpin;
};
constexpr LoopRow kLoops[] = {
    {1, 0, 4.0, 0},      {2, 0, 2.9, 0},      {3, 3.2, 3.1, 3.5},  {4, 3.6, 3.2, 3.5},
    {5, 4.0, 3.3, 3.3},  {6, 4.4, 3.5, 4.0},  {7, 4.6, 3.7, 4.2},  {8, 4.8, 3.9, 4.3},
    {9, 4.9, 4.1, 4.5},  {10, 4.9, 4.3, 4.6}, {12, 5.2, 4.5, 5.0}, {14, 5.4, 4.8, 5.1},
    {16, 5.6, 5.0, 5.3}, {18, 5.8, 5.2, 5.5}, {20, 5.9, 5.3, 5.7}, {25, 6.3, 5.6, 6.1},
    {30, 6.6, 5.9, 6.3},
};

// Hairpin loops of three and four bases with their closing pair whose
// stability the length rule misses: SantaLucia & Hicks (2004), the triloop
// and tetraloop tables of the supplement (dH kcal/mol, dS cal/(K mol)).
constexpr Entry kTriloops[] = {
    {"AGAAT", -1.5, 0.0}, {"AGCAT", -1.5, 0.0}, {"AGGAT", -1.5, 0.0}, {"AGTAT", -1.5, 0.0},
    {"CGAAG", -2.0, 0.0}, {"CGCAG", -2.0, 0.0}, {"CGGAG", -2.0, 0.0}, {"CGTAG", -2.0, 0.0},
    {"GGAAC", -2.0, 0.0}, {"GGCAC", -2.0, 0.0}, {"GGGAC", -2.0, 0.0}, {"GGTAC", -2.0, 0.0},
    {"TGAAA", -1.5, 0.0}, {"TGCAA", -1.5, 0.0}, {"TGGAA", -1.5, 0.0}, {"TGTAA", -1.5, 0.0},
};
constexpr Entry kTetraloops[] = {
    {"AAAAAT", 0.5, 0.6},   {"AAAACT", 0.7, -1.6},  {"AAACAT", 1.0, -1.6},  {"ACTTGT", 0.0, -4.2},
    {"AGAAAT", -1.1, -1.6}, {"AGAGAT", -1.1, -1.6}, {"AGATAT", -1.5, -1.6}, {"AGCAAT", -1.6, -1.6},
    {"AGCGAT", -1.1, -1.6}, {"AGCTTT", 0.2, -1.6},  {"AGGAAT", -1.1, -1.6}, {"AGGGAT", -1.1, -1.6},
    {"AGGGGT", 0.5, -0.6},  {"AGTAAT", -1.6, -1.6}, {"AGTGAT", -1.1, -1.6}, {"AGTTCT", 0.8, -1.6},
    {"ATTCGT", -0.2, -1.6}, {"ATTTGT", 0.0, -1.6},  {"ATTTTT", -0.5, -1.6}, {"CAAAAG", 0.5, 1.3},
    {"CAAACG", 0.7, 0.0},   {"CAACAG", 1.0, 0.0},   {"CAACCG", 0.0, 0.0},   {"CCTTGG", 0.0, -2.6},
    {"CGAAAG", -1.1, 0.0},  {"CGAGAG", -1.1, 0.0},  {"CGATAG", -1.5, 0.0},  {"CGCAAG", -1.6, 0.0},
    {"CGCGAG", -1.1, 0.0},  {"CGCTTG", 0.2, 0.0},   {"CGGAAG", -1.1, 0.0},  {"CGGGAG", -1.0, 0.0},
    {"CGGGGG", 0.5, 1.0},   {"CGTAAG", -1.6, 0.0},  {"CGTGAG", -1.1, 0.0},  {"CGTTCG", 0.8, 0.0},
    {"CTTCGG", -0.2, 0.0},  {"CTTTGG", 0.0, 0.0},   {"CTTTTG", -0.5, 0.0},  {"GAAAAC", 0.5, 3.2},
    {"GAAACC", 0.7, 0.0},   {"GAACAC", 1.0, 0.0},   {"GCTTGC", 0.0, -2.6},  {"GGAAAC", -1.1, 0.0},
    {"GGAGAC", -1.1, 0.0},  {"GGATAC", -1.6, 0.0},  {"GGCAAC", -1.6, 0.0},  {"GGCGAC", -1.1, 0.0},
    {"GGCTTC", 0.2, 0.0},   {"GGGAAC", -1.1, 0.0},  {"GGGGAC", -1.1, 0.0},  {"GGGGGC", 0.5, 1.0},
    {"GGTAAC", -1.6, 0.0},  {"GGTGAC", -1.1, 0.0},  {"GGTTCC", 0.8, 0.0},   {"GTTCGC", -0.2, 0.0},
    {"GTTTGC", 0.0, 0.0},   {"GTTTTC", -0.5, 0.0},  {"GAAAAT", 0.5, 3.2},   {"GAAACT", 1.0, 0.0},
    {"GAACAT", 1.0, 0.0},   {"GCTTGT", 0.0, -1.6},  {"GGAAAT", -1.1, 0.0},  {"GGAGAT", -1.1, 0.0},
    {"GGATAT", -1.6, 0.0},  {"GGCAAT", -1.6, 0.0},  {"GGCGAT", -1.1, 0.0},  {"GGCTTT", -0.1, 0.0},
    {"GGGAAT", -1.1, 0.0},  {"GGGGAT", -1.1, 0.0},  {"GGGGGT", 0.5, 1.0},   {"GGTAAT", -1.6, 0.0},
    {"GGTGAT", -1.1, 0.0},  {"GTATAT", -0.5, 0.0},  {"GTTCGT", -0.4, 0.0},  {"GTTTGT", -0.4, 0.0},
    {"GTTTTT", -0.5, 0.0},  {"TAAAAA", 0.5, -0.3},  {"TAAACA", 0.7, -1.6},  {"TAACAA", 1.0, -1.6},
    {"TCTTGA", 0.0, -4.2},  {"TGAAAA", -1.1, -1.6}, {"TGAGAA", -1.1, -1.6}, {"TGATAA", -1.6, -1.6},
    {"TGCAAA", -1.6, -1.6}, {"TGCGAA", -1.1, -1.6}, {"TGCTTA", 0.2, -1.6},  {"TGGAAA", -1.1, -1.6},
    {"TGGGAA", -1.1, -1.6}, {"TGGGGA", 0.5, -0.6},  {"TGTAAA", -1.6, -1.6}, {"TGTGAA", -1.1, -1.6},
    {"TGTTCA", 0.8, -1.6},  {"TTTCGA", -0.2, -1.6}, {"TTTTGA", 0.0, -1.6},  {"TTTTTA", -0.5, -1.6},
    {"TAAAAG", 0.5, 1.6},   {"TAAACG", 1.0, -1.6},  {"TAACAG", 1.0, -1.6},  {"TCTTGG", 0.0, -3.2},
    {"TGAAAG", -1.0, -1.6}, {"TGAGAG", -1.0, -1.6}, {"TGATAG", -1.5, -1.6}, {"TGCAAG", -1.5, -1.6},
    {"TGCGAG", -1.0, -1.6}, {"TGCTTG", -0.1, -1.6}, {"TGGAAG", -1.0, -1.6}, {"TGGGAG", -1.0, -1.6},
    {"TGGGGG", 0.5, -0.6},  {"TGTAAG", -1.5, -1.6}, {"TGTGAG", -1.0, -1.6}, {"TTTCGG", -0.4, -1.6},
    {"TTTTAG", -1.0, -1.6}, {"TTTTGG", -0.4, -1.6}, {"TTTTTG", -0.5, -1.6},
};

constexpr double kLoopTemperature = 310.15;  // K, where the loop table holds
constexpr double kGasConstant = 1.987;       // cal/(K mol)

int baseCode(char c) {
  switch (c) {
    case 'A':
      return 0;
    case 'C':
      return 1;
    case 'G':
      return 2;
    case 'T':
      return 3;
    default:
      return -1;
  }
}

// "ab/cd" as the four codes a, b, c, d; an absent base is -1.
struct Key {
  int a, b, c, d;
};
Key keyOf(const char* text) {
  return {baseCode(text[0]), baseCode(text[1]), baseCode(text[3]), baseCode(text[4])};
}

// The same two positions seen from the other strand: ab/cd is dc/ba.
Key rotated(const Key& k) { return {k.d, k.c, k.b, k.a}; }

NnTerm termOf(const Entry& e) { return {e.dH, e.dS}; }

// The entropy of a loop from its dG37, extended past the table's lengths by
// dG(n) = dG(x) + 2.44 R T ln(n / x) from the longest tabulated x below n.
NnTerm loopTerm(int n, double LoopRow::*column) {
  const LoopRow* below = nullptr;
  for (const LoopRow& row : kLoops) {
    if (row.n <= n && row.*column > 0) below = &row;
  }
  if (below == nullptr) std::abort();  // a loop the callers never ask for
  double dG = below->*column;
  if (below->n != n) {
    dG += 2.44 * kGasConstant * kLoopTemperature / 1000 *
          std::log(static_cast<double>(n) / static_cast<double>(below->n));
  }
  return {0, -1000 * dG / kLoopTemperature};
}

// A loop and its closing pair as one number, two bits per base.
int indexOf(const int* bases, int length) {
  int index = 0;
  for (int i = 0; i < length; ++i) index = 4 * index + bases[i];
  return index;
}

// The loop terms and bonuses looked up once: the alignment asks for them in
// its innermost loop.
void addLoops(NnParameters& p) {
  for (int n = 1; n < NnParameters::kCachedLoops; ++n) {
    if (n >= 3) p.hairpin_loop[n] = loopTerm(n, &LoopRow::hairpin);
    p.bulge_loop[n] = loopTerm(n, &LoopRow::bulge);
    if (n >= 3) p.internal_loop[n] = loopTerm(n, &LoopRow::internal);
  }
  for (int d = 0; d < NnParameters::kCachedLoops; ++d) {
    p.asymmetry[d] = {0, -1000 * 0.3 * d / kLoopTemperature};
  }
  for (const Entry& e : kTriloops) {
    int codes[5];
    for (int i = 0; i < 5; ++i) codes[i] = baseCode(e.key[i]);
    p.triloop[indexOf(codes, 5)] = termOf(e);
  }
  for (const Entry& e : kTetraloops) {
    int codes[6];
    for (int i = 0; i < 6; ++i) codes[i] = baseCode(e.key[i]);
    p.tetraloop[indexOf(codes, 6)] = termOf(e);
  }
}

NnParameters build() {
  NnParameters p;
  auto putStack = [&p](const Key& k, NnTerm t) {
    p.stack[k.a][k.b][k.c][k.d] = t;
    p.known_stack[k.a][k.b][k.c][k.d] = true;
  };
  for (const Entry& e : kWatsonCrick) {
    putStack(keyOf(e.key), termOf(e));
    putStack(rotated(keyOf(e.key)), termOf(e));
  }
  for (const Entry& e : kMismatches) {
    putStack(keyOf(e.key), termOf(e));
    putStack(rotated(keyOf(e.key)), termOf(e));
  }
  for (const Entry& e : kTerminalMismatches) {
    const Key k = keyOf(e.key);
    p.terminal_mismatch[k.a][k.b][k.c][k.d] = termOf(e);
  }
  for (const Entry& e : kDangles) {
    const Key k = keyOf(e.key);
    if (k.c < 0) {
      p.dangle5[k.a][k.b][k.d] = termOf(e);
    } else {
      // .X/YZ seen from the other strand: Z pairs X, and Y hangs on Z's 3' side.
      p.dangle3[k.d][k.b][k.c] = termOf(e);
    }
  }
  addLoops(p);
  p.initiation = kInitiation;
  p.terminal_at = kTerminalAt;
  p.symmetry = kSymmetry;
  return p;
}

}  // namespace

const NnParameters& nnParameters() {
  static const NnParameters parameters = build();
  return parameters;
}

NnTerm hairpinLoop(int n) {
  return n < NnParameters::kCachedLoops ? nnParameters().hairpin_loop[n]
                                        : loopTerm(n, &LoopRow::hairpin);
}
NnTerm bulgeLoop(int n) {
  return n < NnParameters::kCachedLoops ? nnParameters().bulge_loop[n]
                                        : loopTerm(n, &LoopRow::bulge);
}
NnTerm internalLoop(int n) {
  return n < NnParameters::kCachedLoops ? nnParameters().internal_loop[n]
                                        : loopTerm(n, &LoopRow::internal);
}

NnTerm triloopBonus(const int* bases) { return nnParameters().triloop[indexOf(bases, 5)]; }
NnTerm tetraloopBonus(const int* bases) { return nnParameters().tetraloop[indexOf(bases, 6)]; }

NnTerm loopAsymmetry(int left, int right) {
  const int d = std::abs(left - right);
  return d < NnParameters::kCachedLoops ? nnParameters().asymmetry[d]
                                        : NnTerm{0, -1000 * 0.3 * d / kLoopTemperature};
}

}  // namespace tarvelin
