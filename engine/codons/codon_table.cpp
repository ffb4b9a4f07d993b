#include "engine/codons/codon_table.h"

#include <cstring>

#include "engine/codons/codon_table_builder.h"
#include "engine/codons/genetic_codes.h"
#include "engine/core/residue_codes.h"
#include "engine/io/line_reader.h"
#include "engine/io/printable_text.h"

namespace tarvelin {
namespace {

constexpr const char* kResidueName = "Error in residue name in line\n%s\n";
constexpr const char* kCodonSymbol = "Unexpected symbol in codon %s - program terminated\n";
constexpr const char* kUnparsable = "Unable to parse line\n%s\n";
constexpr const char* kNoHeader =
    "Codon preference file %s has no line beginning \"AmAcid\"\n"
    "(the header line before the codon lines)";
constexpr const char* kNoCodon =
    "Line %ld of codon preference file %s is too short to hold a codon in columns 9 to 11\n%s";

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

int ReadCodon(RunState& st, RunHost& host, ByteSource* fin) {
  CodonTableBuilder table(st, host);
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
    if (!table.hasRoom(r, in)) return 0;
    if (line.size() < 11) {
      return fail(format(kNoCodon, in.number(), st.codfile.c_str(), in.asRead().c_str()));
    }
    Codon codon{};
    for (std::size_t l = 0; l < codon.size(); ++l) {
      const int base = baseCode(line[8 + l]);
      if (base < 0) {
        const std::string shown = printableText(codonColumns(line));
        return fail(format(kCodonSymbol, shown.c_str()));
      }
      codon[l] = base;
    }

    float first = 0;
    float second = 0;
    float preference = 0;
    const char* numbers = line.size() > 12 ? in.c_str() + 12 : "";
    if (std::sscanf(numbers, "%g %g %g", &first, &second, &preference) < 3) {
      return fail(format(kUnparsable, in.asRead().c_str()));
    }
    if (!table.add(r, codon, preference, in)) return 0;
    if (table.complete()) return 1;
  }
}

int translate(const int* bases, long nbase, char* prot, long iframe, const char* genetic_code) {
  for (long i = 0; i < nbase; i += 3) {
    const int b1 = bases[iframe + i];
    const int b2 = bases[iframe + i + 1];
    const int b3 = bases[iframe + i + 2];
    prot[i / 3] = (b1 < 0 || b2 < 0 || b3 < 0) ? '.' : genetic_code[16 * b1 + 4 * b2 + b3];
  }
  return 1;
}

const char* translationCode(const RunState& st) {
  return st.genetic_code != nullptr ? st.genetic_code->letters.data() : the_code;
}

}  // namespace tarvelin
