#include "engine/codons/codon_table.h"

#include <gtest/gtest.h>

#include "tests/support/codon_fixture.h"

namespace tarvelin {
namespace {

using testing::codonLines;
using testing::CodonReading;
using testing::expectRefusal;
using testing::joinLines;
using testing::kCodonHeader;

class CodonTable : public ::testing::Test {
 protected:
  CodonReading read(const std::string& text) {
    st.codfile = "test.cod";
    return testing::readCodonText(
        [](RunState& state, RunHost& host) { return ReadCodon(state, host, state.fin); }, st, text);
  }
  RunState st;
};

TEST_F(CodonTable, ReadsACompleteTableWithItsGroupsSeparatedByEmptyLines) {
  std::string text = "Codon usage of a test organism\n\n" + kCodonHeader + "\n";
  std::string previous_residue;
  for (const std::string& line : codonLines()) {
    if (line.substr(0, 3) != previous_residue) text += "\n";  // as tools write them
    previous_residue = line.substr(0, 3);
    text += line;
  }
  text += "  a line that begins with a space\n";
  const CodonReading r = read(text);
  ASSERT_EQ(r.result, 1) << ::testing::PrintToString(r.messages);
  EXPECT_EQ(st.totcod, 64);
  const int expected_counts[21] = {4, 2, 2, 2, 2, 4, 2, 3, 2, 6, 1, 2, 4, 2, 6, 6, 4, 4, 1, 2, 3};
  for (int residue = 0; residue < 21; ++residue) {
    EXPECT_EQ(st.ncodon[residue], expected_counts[residue]) << reslist[residue];
  }
  // Met has the single codon ATG; the stop codons fill row 20 in file order.
  EXPECT_EQ(st.codlist[10][0][0], 0);
  EXPECT_EQ(st.codlist[10][0][1], 3);
  EXPECT_EQ(st.codlist[10][0][2], 2);
  EXPECT_FLOAT_EQ(st.codtab[10][0], 1.0f);
  EXPECT_EQ((std::vector<int>{st.codlist[20][0][0], st.codlist[20][0][1], st.codlist[20][0][2]}),
            (std::vector<int>{3, 0, 0}));
}

TEST_F(CodonTable, TakesTheThirdNumberAsThePreference) {
  const CodonReading r = read(kCodonHeader + "Ala     GCA  1 2.5e-1 0.125 ignored\n");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(st.totcod, 1);
  EXPECT_EQ(st.codtab[0][0], 0.125f);
}

TEST_F(CodonTable, ReadsTheFullResidueWordByItsFirstThreeLetters) {
  const CodonReading r = read(kCodonHeader + "Alanine GCA  1 2 0.5\n");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(st.ncodon[0], 1);
}

TEST_F(CodonTable, LooksForTheHeaderInExactCaseAtTheStartOfALine) {
  const CodonReading r = read("AMACID  Codon\n AmAcid  Codon\nAmAcid  Codon\nGly     GGG  1 2 1\n");
  EXPECT_EQ(r.result, 1);
  EXPECT_EQ(st.totcod, 1);
  const std::vector<std::string> no_header = {
      "Codon preference file test.cod has no line beginning "
      "\"AmAcid\"\n(the header line before the codon lines)"};
  const CodonReading headless = read("AMACID Codon\n AmAcid\nGly     GGG  1 2 1\n");
  EXPECT_EQ(headless.messages, no_header);
  EXPECT_EQ(headless.details, std::vector<std::string>{"test.cod, line 3"});
  const CodonReading empty = read("");
  EXPECT_EQ(empty.messages, no_header);
  EXPECT_EQ(empty.details, std::vector<std::string>{"test.cod"});
}

TEST_F(CodonTable, StopsAtTabAtTheEndOfTheFileOrAfterThe64thCodon) {
  EXPECT_EQ(read(kCodonHeader + "Gly     GGG  1 2 1\nTable ends\nnot a codon line\n").result, 1);
  EXPECT_EQ(st.totcod, 1);

  // A last line without a line end still counts.
  EXPECT_EQ(read(kCodonHeader + "Gly     GGG  1 2 1\nGly     GGA  1 2 1").result, 1);
  EXPECT_EQ(st.totcod, 2);

  EXPECT_EQ(read(kCodonHeader + joinLines(codonLines()) + "not a codon line\n").result, 1);
  EXPECT_EQ(st.totcod, 64);

  std::vector<std::string> lines = codonLines();
  lines.pop_back();
  EXPECT_EQ(read(kCodonHeader + joinLines(lines)).result, 1);
  EXPECT_EQ(st.totcod, 63);
}

TEST_F(CodonTable, RejectsMalformedCodonLinesWithTheirMessages) {
  struct Case {
    std::string line;
    std::string message;
  };
  const std::vector<Case> cases = {
      {"ala     GCA  1 2 1\n", "Error in residue name in line\nala     GCA  1 2 1\n\n"},
      {"Al\n", "Error in residue name in line\nAl\n\n"},
      {"Ala     GCU  1 2 1\n", "Unexpected symbol in codon GCU - program terminated\n"},
      {"Ala     gca  1 2 1\n", "Unexpected symbol in codon gca - program terminated\n"},
      {"Ala     G\x01T  1 2 1\n", "Unexpected symbol in codon G\\x01T - program terminated\n"},
      {"Ala     GC\xc3\xa9 1 2 1\n",
       "Unexpected symbol in codon GC\xc3\xa9 - program terminated\n"},
      {"Ala     GC\xe9  1 2 1\n", "Unexpected symbol in codon GC\\xe9 - program terminated\n"},
      {"\x7fla     GCA  1 2 1\n", "Error in residue name in line\n\\x7fla     GCA  1 2 1\n\n"},
      {"Ala     GCA  1 2\n", "Unable to parse line\nAla     GCA  1 2\n\n"},
      {"Ala     GCA\n", "Unable to parse line\nAla     GCA\n\n"},
      {"Ala     GC\n",
       "Line 3 of codon preference file test.cod is too short to hold a codon in columns 9 to "
       "11\nAla     GC\n"},
  };
  for (const Case& c : cases) {
    const CodonReading r = read(kCodonHeader + "Gly     GGG  1 2 1\n" + c.line);
    EXPECT_EQ(r.result, 0) << c.line;
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message});
    EXPECT_EQ(r.details, std::vector<std::string>{"test.cod, line 3"});
  }
}

// The ninth line repeats the first codon: a residue without room is reported
// before a codon given twice.
TEST_F(CodonTable, RejectsANinthCodonForOneResidue) {
  std::string text = kCodonHeader;
  for (const char* codon : {"CTG", "CTA", "CTC", "CTT", "TTA", "TTG", "CCA", "CCC", "CTG"}) {
    text += std::string("Leu     ") + codon + "  1 2 0.1\n";
  }
  const CodonReading r = read(text);
  EXPECT_EQ(r.result, 0);
  EXPECT_EQ(r.messages,
            std::vector<std::string>{"More than 8 codons for Leu in line 10 of codon "
                                     "preference file test.cod\nLeu     CTG  1 2 0.1\n"});
  EXPECT_EQ(r.details, std::vector<std::string>{"test.cod, line 10"});
  EXPECT_EQ(st.ncodon[9], 8);
}

TEST_F(CodonTable, RejectsACodonGivenTwice) {
  // A whole table of 64 lines, with GCA in the place of GCT: 63 codons.
  std::vector<std::string> lines = codonLines();
  for (std::string& line : lines) {
    if (line.substr(8, 3) == "GCT") line.replace(8, 3, "GCA");
  }
  const struct {
    const char* what;
    std::string text;
    std::string message;
    long line;
  } cases[] = {
      {"for one residue", kCodonHeader + "Ala     GCA  1 2 0.5\n\nAla     GCA  1 2 0.5\n",
       "Codon GCA is given twice in codon preference file test.cod (lines 2 and 4)", 4},
      {"for two residues", kCodonHeader + "Gly     GGG  1 2 1\nAla     GGG  1 2 1\n",
       "Codon GGG is given twice in codon preference file test.cod (lines 2 and 3)", 3},
      {"in a table of 64 lines", kCodonHeader + joinLines(lines),
       "Codon GCA is given twice in codon preference file test.cod (lines 2 and 5)", 5},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectRefusal(read(c.text), c.message, "test.cod", c.line);
  }
}

// Only the third number is the preference; the others are not looked at.
TEST_F(CodonTable, TakesOnlyAFinitePreference) {
  for (const char* number : {"nan", "NAN", "inf", "-inf", "infinity", "1e40", "-1e40"}) {
    const std::string line = std::string("Ala     GCA  1 2 ") + number + "\n";
    const CodonReading r = read(kCodonHeader + "Gly     GGG  1 2 1\n" + line);
    EXPECT_EQ(r.result, 0) << number;
    EXPECT_EQ(r.messages, std::vector<std::string>{"Line 3 of codon preference file test.cod "
                                                   "holds a preference that is not a finite "
                                                   "number\n" +
                                                   line})
        << number;
    EXPECT_EQ(r.details, std::vector<std::string>{"test.cod, line 3"});
    EXPECT_EQ(st.totcod, 1) << number;
  }
  const struct {
    const char* numbers;
    float preference;
  } accepted[] = {
      {"1 2 3.4e38", 3.4e38f}, {"1 2 1e-50", 0.0f}, {"nan inf 0.25", 0.25f}, {"1 2 -0", 0.0f}};
  for (const auto& c : accepted) {
    const CodonReading r = read(kCodonHeader + "Ala     GCA  " + c.numbers + "\n");
    EXPECT_EQ(r.result, 1) << c.numbers << ::testing::PrintToString(r.messages);
    EXPECT_EQ(st.codtab[0][0], c.preference) << c.numbers;
  }
}

TEST(Translate, GivesOneLetterPerCodonAndADotForMissingBases) {
  const int bases[] = {0, 3, 2, 3, 0, 0, 2, -1, 1, 3, 3, 3};
  char protein[4] = {};
  EXPECT_EQ(translate(bases, 12, protein, 0), 1);
  EXPECT_EQ(std::string(protein, 4), "MX.F");
  EXPECT_EQ(translate(bases, 6, protein, 6), 1);
  EXPECT_EQ(std::string(protein, 2), ".F");
}

TEST(Same, ComparesExactlyNCharactersWithCase) {
  EXPECT_EQ(same("Alanine", "Ala", 3), 1);
  EXPECT_EQ(same("ala", "Ala", 3), 0);
  EXPECT_EQ(same("Alb", "Ala", 2), 1);
}

}  // namespace
}  // namespace tarvelin
