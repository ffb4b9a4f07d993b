// Residue and base alphabets shared by the readers, the model and the report.
#pragma once

#include <array>

namespace tarvelin {

// Residue codes 0..19 are the amino acids in this order; 20 is the gap.
inline constexpr char pcode[] = "ACDEFGHIKLMNPQRSTVWY.*";
inline constexpr int kGapCode = 20;
inline constexpr int kCodeB = 21;  // D or N
inline constexpr int kCodeZ = 22;  // E or Q
inline constexpr int kCodeJ = 23;  // I or L
inline constexpr int kCodeX = 24;  // any of the 20 amino acids

// Base codes 0..3; complementary bases add up to 3; -1 means "no best base".
inline constexpr char code[] = "ACGT";

// Residue code by character, -1 for characters that are no residue. '.', '*'
// and '~' are all gaps (alignment tools mark end gaps with '~').
inline constexpr std::array<signed char, 256> kResidueTable = [] {
  std::array<signed char, 256> table{};
  for (auto& entry : table) entry = -1;
  for (int i = 0; pcode[i] != '\0'; ++i) {
    table[static_cast<unsigned char>(pcode[i])] =
        static_cast<signed char>(i < kGapCode ? i : kGapCode);
  }
  table[static_cast<unsigned char>('~')] = kGapCode;
  return table;
}();

// The residue code of an alignment character, or -1 when it is none.
inline int residueCode(char c) { return kResidueTable[static_cast<unsigned char>(c)]; }

// The letter of a base code, a space for -1.
inline char baseLetter(int base) { return base < 0 ? ' ' : code[base]; }

}  // namespace tarvelin
