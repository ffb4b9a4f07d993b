// Whole runs on codon tables in every layout, and with the genetic code flag.
#include <gtest/gtest.h>

#include <sstream>

#include "engine/codons/codon_table.h"
#include "engine/codons/genetic_codes.h"
#include "tests/support/batch_fixture.h"

namespace tarvelin {
namespace {

using testing::BatchResult;
using testing::BatchTest;
using testing::maskDate;
using testing::readFile;

// The report with its date and its codon table's name masked: the only
// lines that name the table it was made with.
std::string maskCodonFile(const std::string& report) {
  std::string masked = maskDate(report);
  const std::string label = "\nCodon preference file: ";
  const std::size_t at = masked.find(label);
  EXPECT_NE(at, std::string::npos);
  if (at == std::string::npos) return masked;
  const std::size_t end = masked.find('\n', at + 1);
  return masked.replace(at + label.size(), end - at - label.size(), "TABLE");
}

class CodonTables : public BatchTest {
 protected:
  // The report of a run on globins.msf with `codons` and `more` flags.
  std::string report(const std::string& codons, std::vector<std::string> more = {}) {
    std::vector<std::string> args = {"--alignment", "globins.msf", "--codons", codons,
                                     "--output",    "report.out",  "--force"};
    args.insert(args.end(), more.begin(), more.end());
    const BatchResult r = run(args);
    EXPECT_EQ(r.status, 0) << codons << ": " << r.err;
    return readFile("report.out");
  }
};

TEST_F(CodonTables, TheSamePreferencesInEveryLayoutGiveTheSameReport) {
  const struct {
    const char* table;
    const char* same_as;
    std::vector<std::string> flags;
  } cases[] = {
      // E. coli's fractions as ecoli.cod gives them, in EMBOSS's layout in DNA
      // letters and on a page of the codon usage database in RNA letters.
      {"ecoli.cut", "ecoli.cod", {}},
      {"ecoli-fractions.txt", "ecoli.cod", {}},
      // Counts only, on a page in the database's order; ecoli-counts.cod holds
      // their fractions, worked out apart, in the program's own layout.
      {"ecoli-counts.txt", "ecoli-counts.cod", {}},
      {"ecoli-counts.txt", "ecoli-counts.cod", {"--genetic-code", "1"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.table);
    const std::string expected = maskCodonFile(report(c.same_as));
    EXPECT_EQ(maskCodonFile(report(c.table, c.flags)), expected);
  }
  // The two sets of fractions are not the same, so the comparisons can fail.
  EXPECT_NE(maskCodonFile(report("ecoli-counts.txt")), maskCodonFile(report("ecoli.cod")));
}

// The best sequence of a report, the translation under it (one letter per
// codon, read under the codon's middle base) and the translation in the
// BEST! rows.
struct Translations {
  std::string bases;
  std::string under_the_sequence;
  std::string best_rows;
};

Translations translationsOf(const std::string& report) {
  Translations t;
  std::istringstream in(report);
  std::string line;
  while (std::getline(in, line) && line != "Best sequence:") {
  }
  // A ruler, the bases and the translation, until an empty line. The letter
  // of a codon that a line break cuts stands past the end of the bases too,
  // and again on the next line, where it counts.
  std::string ruler;
  while (std::getline(in, ruler) && !ruler.empty()) {
    std::string bases;
    std::string letters;
    std::getline(in, bases);
    std::getline(in, letters);
    const std::size_t start = t.bases.size();
    t.bases += bases;
    t.under_the_sequence.resize((t.bases.size() + 2) / 3, ' ');
    for (std::size_t c = 0; c < letters.size() && c < bases.size(); ++c) {
      if (letters[c] != ' ') t.under_the_sequence[(start + c) / 3] = letters[c];
    }
  }
  t.under_the_sequence.resize(t.bases.size() / 3);
  while (std::getline(in, line)) {
    if (line.starts_with("BEST!")) t.best_rows += line.substr(line.find_first_not_of(' ', 5));
  }
  return t;
}

TEST_F(CodonTables, AGeneticCodeGivesTheRowsOfCountsAndTranslatesTheReport) {
  // In the vertebrate mitochondrial code (table 2) TGA is tryptophan: with
  // TGA counted five times as often as TGG, the best sequence holds TGA where
  // the alignment holds W.
  std::string counts = readFile("ecoli-counts.txt");
  const std::string tga = "UGA  0.9(  1253)";
  ASSERT_NE(counts.find(tga), std::string::npos);
  dir_.write("tga.txt", counts.replace(counts.find(tga), tga.size(), "UGA 76.0(100000)"));

  const Translations t = translationsOf(report("tga.txt", {"--genetic-code", "2"}));
  const char* table_2 = findGeneticCode(2)->letters.data();
  std::string expected;
  long differing = 0;
  ASSERT_EQ(t.bases.size() % 3, 0u);
  for (std::size_t i = 0; i < t.bases.size(); i += 3) {
    const std::string codon = t.bases.substr(i, 3);
    const std::size_t b1 = std::string("ACGT").find(codon[0]);
    const std::size_t b2 = std::string("ACGT").find(codon[1]);
    const std::size_t b3 = std::string("ACGT").find(codon[2]);
    ASSERT_TRUE(b1 != std::string::npos && b2 != std::string::npos && b3 != std::string::npos)
        << codon;
    const std::size_t index = 16 * b1 + 4 * b2 + b3;
    expected += table_2[index];
    differing += table_2[index] != the_code[index];
  }
  EXPECT_GT(differing, 0) << t.bases;
  EXPECT_EQ(t.under_the_sequence, expected);
  EXPECT_EQ(t.best_rows, expected);

  // Without the flag the same table follows the standard code, in its rows
  // and in the report's translation.
  const Translations standard = translationsOf(report("tga.txt"));
  std::string standard_expected;
  for (std::size_t i = 0; i < standard.bases.size(); i += 3) {
    const std::size_t index = 16 * std::string("ACGT").find(standard.bases[i]) +
                              4 * std::string("ACGT").find(standard.bases[i + 1]) +
                              std::string("ACGT").find(standard.bases[i + 2]);
    standard_expected += the_code[index];
  }
  EXPECT_EQ(standard.under_the_sequence, standard_expected);
}

TEST_F(CodonTables, AGeneticCodeIsRefusedForTablesThatNameTheirAminoAcids) {
  dir_.write("small.out", "an earlier report\n");
  for (const char* table : {"ecoli.cod", "ecoli.cut", "ecoli-fractions.txt"}) {
    const BatchResult r =
        run({"--alignment", "small.msf", "--codons", table, "--genetic-code", "11", "--force"});
    EXPECT_EQ(r.status, 1) << table;
    EXPECT_EQ(r.err,
              std::string("The genetic code applies only to codon tables without amino acids\n") +
                  table + "\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFile("small.out"), "an earlier report\n");
  }
}

TEST_F(CodonTables, AGeneticCodeFlagNeedsTheNumberOfAnNcbiTable) {
  for (const char* value : {"7", "0", "34", "x", "1.5", "-2", ""}) {
    const BatchResult r =
        run({"--alignment", "small.msf", "--codons", "ecoli-counts.txt", "--genetic-code", value});
    EXPECT_EQ(r.status, 2) << value;
    EXPECT_TRUE(
        r.err.starts_with("tarvelin-batch: --genetic-code needs the number of an NCBI "
                          "translation table (1 to 6, 9 to 16, 21 to 33), not '" +
                          std::string(value) + "'\nUsage: tarvelin-batch"))
        << r.err;
  }
}

}  // namespace
}  // namespace tarvelin
