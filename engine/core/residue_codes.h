// Residue and base alphabets shared by the readers, the model and the report.
#pragma once

#include <array>

namespace tarvelin {

// Residue codes 0..19 are the amino acids in this order; 20 is the gap;
// 21..24 are the ambiguity codes B (D or N), Z (E or Q), J (I or L) and X
// (any residue). pcode gives the letter the report shows for each code.
inline constexpr char pcode[] = "ACDEFGHIKLMNPQRSTVWY.BZJX";
inline constexpr int kGapCode = 20;
inline constexpr int kCodeB = 21;  // D or N
inline constexpr int kCodeZ = 22;  // E or Q
inline constexpr int kCodeJ = 23;  // I or L
inline constexpr int kCodeX = 24;  // any of the 20 amino acids
// The number of residue codes: the size of every table indexed by one.
inline constexpr int kResidueCodes = 25;

// One residue of the alignment as the run keeps it: the codes fit in five
// bits, so a byte per residue holds a family of a million sequences in a
// quarter of the memory an int would take.
using ResidueCode = signed char;

// Base codes 0..3; complementary bases add up to 3; -1 means "no best base".
inline constexpr char code[] = "ACGT";

using ResidueTable = std::array<signed char, 256>;

// The block-interleaved layout's alphabet: the upper-case amino acids, the
// upper-case ambiguity codes, and the gaps '.', '*' and '~' (alignment tools
// mark end gaps with '~'). -1 for every other character.
inline constexpr ResidueTable kResidueTable = [] {
  ResidueTable table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; i < kResidueCodes; ++i) {
    table[static_cast<unsigned char>(pcode[i])] = static_cast<signed char>(i);
  }
  table[static_cast<unsigned char>('*')] = kGapCode;
  table[static_cast<unsigned char>('~')] = kGapCode;
  return table;
}();

// The alphabet of the aligned FASTA, Clustal and Stockholm layouts: that of
// the block-interleaved layout, with lower-case letters read as upper case
// (aligners write insert columns in lower case; the residue is real) and '-'
// as a fourth gap character.
inline constexpr ResidueTable kAlignedResidueTable = [] {
  ResidueTable table = kResidueTable;
  for (int i = 0; i < kResidueCodes; ++i) {
    if (i == kGapCode) continue;
    table[static_cast<unsigned char>(pcode[i] - 'A' + 'a')] = static_cast<signed char>(i);
  }
  table[static_cast<unsigned char>('-')] = kGapCode;
  return table;
}();

// The residue code of an alignment character, or -1 when it is none.
inline int residueCode(char c) { return kResidueTable[static_cast<unsigned char>(c)]; }

// The letter of a base code, a space for -1.
inline char baseLetter(int base) { return base < 0 ? ' ' : code[base]; }

}  // namespace tarvelin
