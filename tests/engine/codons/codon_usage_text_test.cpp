#include "engine/codons/codon_usage_text.h"

#include <gtest/gtest.h>

#include <map>

#include "engine/codons/genetic_codes.h"
#include "tests/support/codon_fixture.h"

namespace tarvelin {
namespace {

using testing::codonEntry;
using testing::CodonReading;
using testing::expectRefusal;
using testing::rowOf;

constexpr int kPhe = 4;
constexpr int kLys = 8;
constexpr int kLeu = 9;
constexpr int kMet = 10;
constexpr int kTrp = 18;
constexpr int kStop = 20;

class CodonUsageText : public ::testing::Test {
 protected:
  CodonReading read(const std::string& text, long genetic_code = 0) {
    st.codfile = "test.txt";
    st.genetic_code = genetic_code != 0 ? findGeneticCode(genetic_code) : nullptr;
    return testing::readCodonText(readCodonUsageText, st, text);
  }
  RunState st;
};

TEST_F(CodonUsageText, ReadsBothFormsIntoTheRowsOfTheirAminoAcids) {
  const struct {
    const char* what;
    std::string text;
    long genetic_code;
    std::map<int, std::vector<std::string>> rows;  // every other row stays empty
  } cases[] = {
      {"counts in RNA letters, two groups to a line",
       "UUU 17.6(   300)  UUC 15.2(   100)\n",
       0,
       {{kPhe, {codonEntry("TTT", 0.75f), codonEntry("TTC", 0.25f)}}}},
      {"counts in DNA letters, any number of groups to a line, a row that sums to 0",
       "TTC 1.0(3) TTT 2.0( 1 ) AAG 0.5(0)\nAAA 0.5(   0)\n",
       0,
       {{kPhe, {codonEntry("TTC", 0.75f), codonEntry("TTT", 0.25f)}},
        {kLys, {codonEntry("AAG", 0.0f), codonEntry("AAA", 0.0f)}}}},
      {"fractions are count / row sum in double precision, then a float",
       "UUU 1.0(16777217)  UUC 1.0(3)\n",
       0,
       {{kPhe,
         {codonEntry("TTT", static_cast<float>(16777217.0 / 16777220.0)),
          codonEntry("TTC", static_cast<float>(3.0 / 16777220.0))}}}},
      {"the rows of another genetic code",
       "AGA 1.0(1)  AUA 1.0(1)  AUG 1.0(3)  UGA 1.0(1)  UGG 1.0(1)\n",
       2,
       {{kStop, {codonEntry("AGA", 1.0f)}},
        {kMet, {codonEntry("ATA", 0.25f), codonEntry("ATG", 0.75f)}},
        {kTrp, {codonEntry("TGA", 0.5f), codonEntry("TGG", 0.5f)}}}},
      {"fractions with amino acids, stops as *; an unused count is not looked at",
       "UAA * 0.64 2.0 (  2763)  UUU F 0.57 22.1 (   714)  UGA * 0.29 0.9 (nan)\n",
       0,
       {{kStop, {codonEntry("TAA", 0.64f), codonEntry("TGA", 0.29f)}},
        {kPhe, {codonEntry("TTT", 0.57f)}}}},
      {"a page: lines before the data, comments and empty lines in it, lines after it",
       "Some species [gbinv]: 2 CDS's (4 codons)\n# UUU 9.9( 99)\nfields: [triplet] "
       "[frequency: per thousand] ([number])\n\nUUU 250.0(     1)\n# UUC 9.9( 99)\n \t\n"
       "UUC 750.0(     3)\nCoding GC 50.00% 1st letter GC 50.00%\nUUA 9.9( 99)\n",
       0,
       {{kPhe, {codonEntry("TTT", 0.25f), codonEntry("TTC", 0.75f)}}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const CodonReading r = read(c.text, c.genetic_code);
    EXPECT_TRUE(r.result) << ::testing::PrintToString(r.messages);
    long total = 0;
    for (int row = 0; row < 21; ++row) {
      const auto expected = c.rows.find(row);
      EXPECT_EQ(rowOf(st, row),
                expected != c.rows.end() ? expected->second : std::vector<std::string>{})
          << "row " << row;
      if (expected != c.rows.end()) total += static_cast<long>(expected->second.size());
    }
    EXPECT_EQ(st.totcod, total);
  }
}

TEST_F(CodonUsageText, RejectsTablesWithTheirMessages) {
  std::string nine_leucines;
  for (const char* codon : {"CUA", "CUC", "CUG", "CUU", "UUA", "UUG", "AUA", "AUC", "AUU"}) {
    nine_leucines += std::string(codon) + " L 0.1 1.0 (1)  ";
  }
  const struct {
    const char* what;
    std::string text;
    std::string message;
    long line;
  } cases[] = {
      {"a data line cut short", "UUU 1.0(1)\nUUC 1.0(1)  UCU 15.2(\n",
       "Line 2 of codon preference file test.txt is not a line of codon groups (codon, numbers, "
       "count in parentheses)\nUUC 1.0(1)  UCU 15.2(\n",
       2},
      {"other text between groups", "UUU 1.0(1) and UUC 1.0(1)\n",
       "Line 1 of codon preference file test.txt is not a line of codon groups (codon, numbers, "
       "count in parentheses)\nUUU 1.0(1) and UUC 1.0(1)\n",
       1},
      {"a codon in lower case", "UUU 1.0(1)  uuc 1.0(1)\n",
       "Line 1 of codon preference file test.txt is not a line of codon groups (codon, numbers, "
       "count in parentheses)\nUUU 1.0(1)  uuc 1.0(1)\n",
       1},
      {"the two forms mixed", "UUU F 0.5 1.0 (1)\nUUC 1.0(1)\n",
       "Line 2 of codon preference file test.txt mixes codons with and without amino "
       "acids\nUUC 1.0(1)\n",
       2},
      {"a negative count", "UUU 1.0(1)  UUC 1.0(-1)\n",
       "Line 1 of codon preference file test.txt holds a codon count that is negative or not a "
       "finite number\nUUU 1.0(1)  UUC 1.0(-1)\n",
       1},
      {"a count that is not a number", "UUU 1.0(nan)\n",
       "Line 1 of codon preference file test.txt holds a codon count that is negative or not a "
       "finite number\nUUU 1.0(nan)\n",
       1},
      {"a count too large for a double", "UUU 1.0(1e999)",
       "Line 1 of codon preference file test.txt holds a codon count that is negative or not a "
       "finite number\nUUU 1.0(1e999)",
       1},
      {"a fraction that is not a number", "UUU F nan 1.0 (1)\n",
       "Line 1 of codon preference file test.txt holds a preference that is not a finite "
       "number\nUUU F nan 1.0 (1)\n",
       1},
      {"a fraction too large for a float", "UUU F 1e40 1.0 (1)\n",
       "Line 1 of codon preference file test.txt holds a preference that is not a finite "
       "number\nUUU F 1e40 1.0 (1)\n",
       1},
      {"a codon given twice, named as the second line writes it", "UUU 1.0(1)\n\nTTT 1.0(2)\n",
       "Codon TTT is given twice in codon preference file test.txt (lines 1 and 3)", 3},
      {"a codon given twice in RNA letters", "TTT F 0.5 1.0 (1)  UUU F 0.5 1.0 (1)\n",
       "Codon UUU is given twice in codon preference file test.txt (lines 1 and 1)", 1},
      {"a ninth codon for one amino acid", nine_leucines,
       "More than 8 codons for Leu in line 1 of codon preference file test.txt\n" + nine_leucines,
       1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectRefusal(read(c.text), c.message, "test.txt", c.line);
  }
  EXPECT_EQ(st.ncodon[kLeu], 8);
}

TEST(CodonGroups, AreRecognisedInEitherFormAnywhereInALine) {
  const struct {
    const char* line;
    CodonGroupForm form;
  } cases[] = {
      {"UUU 17.6(   714)  UCU 15.2(   618)", CodonGroupForm::Counts},
      {"  TTT 17.6 (714 )", CodonGroupForm::Counts},
      {"UUU F 0.57 22.1 (   714)", CodonGroupForm::Fractions},
      {"UAA * 0.64 2.0 (  2763)", CodonGroupForm::Fractions},
      {"text UUU 17.6(714) more text", CodonGroupForm::Counts},
      {"# UUU 17.6(   714)", CodonGroupForm::None},
      {"UUU 17.6(714", CodonGroupForm::None},
      {"UUU 17.6(714)x", CodonGroupForm::None},
      {"UUU17.6(714)", CodonGroupForm::None},
      {"uuu 17.6(714)", CodonGroupForm::None},
      {"UUN 17.6(714)", CodonGroupForm::None},
      {"UUU F 22.1 (714)", CodonGroupForm::None},
      {"UUU f 0.5 22.1 (714)", CodonGroupForm::None},
      {"UUU 17.6()", CodonGroupForm::None},
      {"fields: [triplet] [frequency: per thousand] ([number])", CodonGroupForm::None},
      {"", CodonGroupForm::None},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(firstCodonGroup(c.line), c.form) << c.line;
  }
}

}  // namespace
}  // namespace tarvelin
