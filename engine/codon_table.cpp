#include "codon_table.h"

#include <cstring>

#include "line_reader.h"
#include "printable_text.h"
#include "residue_codes.h"

namespace tarvelin {
namespace {

constexpr const char* kResidueName = "Error in residue name in line\n%s\n";
constexpr const char* kCodonSymbol = "Unexpected symbol in codon %s - program terminated\n";
constexpr const char* kUnparsable = "Unable to parse line\n%s\n";
constexpr const char* kNoHeader =
    "Codon preference file %s has no line beginning \"AmAcid\"\n"
    "(the header line before the codon lines)";
constexpr const char* kTooManyCodons =
    "More than 8 codons for %s in line %ld of codon preference file %s\n%s";
constexpr const char* kNoCodon =
    "Line %ld of codon preference file %s is too short to hold a codon in columns 9 to 11\n%s";

constexpr int kMaxCodons = 8;
constexpr long kAllCodons = 64;

int baseCode(char c) {
  const char* found = c != '\0' ? std::strchr(code, c) : nullptr;
  return found != nullptr ? static_cast<int>(found - code) : -1;
}

// Columns 9 to 11 as a message shows them: a UTF-8 character that begins in
// them is shown whole, not cut after its first bytes.
std::string_view codonColumns(std::string_view line) {
  constexpr std::size_t kFirst = 8;
  constexpr std::size_t kEnd = 11;
  std::size_t end = kFirst;
  while (end < kEnd && end < line.size()) end += characterLength(line.substr(end));
  return line.substr(kFirst, end - kFirst);
}

int residueOfName(std::string_view line) {
  if (line.size() < 3) return -1;
  for (int r = 0; r < 21; ++r) {
    if (same(line.data(), reslist[r], 3)) return r;
  }
  return -1;
}

}  // namespace

int same(const char* s1, const char* s2, int n) {
  for (int i = 0; i < n; ++i) {
    if (s1[i] != s2[i]) return 0;
  }
  return 1;
}

int ReadCodon(RunState& st, RunHost& host, std::FILE* fin) {
  st.totcod = 0;
  for (int& n : st.ncodon) n = 0;

  LineReader in(fin);
  const auto fail = [&](const std::string& text) {
    showError(host, text, lineDetail(st.codfile, in.number()));
    return 0;
  };
  do {
    if (!in.read()) return fail(format(kNoHeader, st.codfile.c_str()));
  } while (!startsWith(in.text(), "AmAcid"));

  for (;;) {
    do {
      if (!in.read()) return 1;
    } while (in.text().empty() || in.text()[0] == ' ');
    const std::string_view line = in.text();
    if (startsWith(line, "Tab")) return 1;

    const int r = residueOfName(line);
    if (r < 0) return fail(format(kResidueName, in.asRead().c_str()));
    const int slot = st.ncodon[r];
    if (slot == kMaxCodons) {
      return fail(
          format(kTooManyCodons, reslist[r], in.number(), st.codfile.c_str(), in.asRead().c_str()));
    }
    if (line.size() < 11) {
      return fail(format(kNoCodon, in.number(), st.codfile.c_str(), in.asRead().c_str()));
    }
    for (int l = 0; l < 3; ++l) {
      const int base = baseCode(line[8 + static_cast<std::size_t>(l)]);
      if (base < 0) {
        const std::string codon = printableText(codonColumns(line));
        return fail(format(kCodonSymbol, codon.c_str()));
      }
      st.codlist[r][slot][l] = base;
    }

    float first = 0;
    float second = 0;
    float preference = 0;
    const char* numbers = line.size() > 12 ? in.c_str() + 12 : "";
    if (std::sscanf(numbers, "%g %g %g", &first, &second, &preference) < 3) {
      return fail(format(kUnparsable, in.asRead().c_str()));
    }
    st.codtab[r][slot] = preference;
    ++st.ncodon[r];
    ++st.totcod;
    if (st.totcod == kAllCodons) return 1;
  }
}

int translate(const int* bases, long nbase, char* prot, long iframe) {
  for (long i = 0; i < nbase; i += 3) {
    const int b1 = bases[iframe + i];
    const int b2 = bases[iframe + i + 1];
    const int b3 = bases[iframe + i + 2];
    prot[i / 3] = (b1 < 0 || b2 < 0 || b3 < 0) ? '.' : the_code[16 * b1 + 4 * b2 + b3];
  }
  return 1;
}

}  // namespace tarvelin
