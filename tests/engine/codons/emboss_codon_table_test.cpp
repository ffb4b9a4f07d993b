#include "engine/codons/emboss_codon_table.h"

#include <gtest/gtest.h>

#include "tests/support/codon_fixture.h"

namespace tarvelin {
namespace {

using testing::codonEntry;
using testing::CodonReading;
using testing::expectRefusal;
using testing::rowOf;

constexpr int kAla = 0;
constexpr int kCys = 1;
constexpr int kStop = 20;

class EmbossCodonTable : public ::testing::Test {
 protected:
  CodonReading read(const std::string& text) {
    st.codfile = "test.cut";
    return testing::readCodonText(readEmbossCodonTable, st, text);
  }
  RunState st;
};

TEST_F(EmbossCodonTable, ReadsCodonsIntoTheRowsOfTheirAminoAcidsInFileOrder) {
  const CodonReading r = read(
      "#Species: Escherichia coli K-12\n"
      "#CdsCount: 4317\n"
      "\n"
      "#Codon AA Fraction Frequency Number\n"
      "GCC    A     0.270 25.650  34417\n"
      "TAA    *     0.640  2.010   2698\n"
      "GCA    A     0.212 20.170  27069\n"
      " \t \n"
      "UGU\tC\t0.443\t5.120\t6868\n"
      "UGA    *     2.5e-1 nan   inf\n"
      "#GCG   A     0.357 33.910  45507\n"
      "UGC    C     0.557  6.450   8650");
  ASSERT_TRUE(r.result) << ::testing::PrintToString(r.messages);
  EXPECT_EQ(rowOf(st, kAla),
            (std::vector<std::string>{codonEntry("GCC", 0.270f), codonEntry("GCA", 0.212f)}));
  EXPECT_EQ(rowOf(st, kCys),
            (std::vector<std::string>{codonEntry("TGT", 0.443f), codonEntry("TGC", 0.557f)}));
  EXPECT_EQ(rowOf(st, kStop),
            (std::vector<std::string>{codonEntry("TAA", 0.640f), codonEntry("TGA", 0.25f)}));
  EXPECT_EQ(st.totcod, 6);
}

TEST_F(EmbossCodonTable, RejectsLinesThatAreNoCodonLines) {
  for (const char* line : {
           "GCA    A     0.212 20.170\n",
           "GCA    A     0.212 20.170  27069  1\n",
           "gca    A     0.212 20.170  27069\n",
           "GCN    A     0.212 20.170  27069\n",
           "GCAA   A     0.212 20.170  27069\n",
           "GCA    a     0.212 20.170  27069\n",
           "GCA    X     0.212 20.170  27069\n",
           "GCA    Ala   0.212 20.170  27069\n",
           "GCA    A     0.212x 20.170  27069\n",
           "GCA    A     0.212 20.170  many\n",
           " #an indented comment\n",
           "AmAcid  Codon     Number    /1000   Fraction\n",
       }) {
    const CodonReading r = read(std::string("GCC    A     0.270 25.650  34417\n") + line);
    EXPECT_FALSE(r.result) << line;
    EXPECT_EQ(r.messages,
              std::vector<std::string>{
                  std::string("Line 2 of codon preference file test.cut is not a codon "
                              "line (codon, amino acid, fraction, frequency, number)\n") +
                  line});
    EXPECT_EQ(r.details, std::vector<std::string>{"test.cut, line 2"});
  }
}

TEST_F(EmbossCodonTable, RejectsWhatTheTableBuilderRefuses) {
  std::string nine;
  for (const char* codon : {"CTA", "CTC", "CTG", "CTT", "TTA", "TTG", "ATA", "ATC", "ATT"}) {
    nine += std::string(codon) + "    L     0.100 1.000  1\n";
  }
  const struct {
    const char* what;
    std::string text;
    std::string message;
    long line;
  } cases[] = {
      {"a codon given twice, named as the second line writes it",
       "#\nGCT    A     0.5 1 2\nGCU    A     0.5 1 2\n",
       "Codon GCU is given twice in codon preference file test.cut (lines 2 and 3)", 3},
      {"a fraction that is not a number", "GCT    A     nan 1 2\n",
       "Line 1 of codon preference file test.cut holds a preference that is not a finite "
       "number\nGCT    A     nan 1 2\n",
       1},
      {"a fraction too large for a float", "GCT    A     -1e40 1 2\n",
       "Line 1 of codon preference file test.cut holds a preference that is not a finite "
       "number\nGCT    A     -1e40 1 2\n",
       1},
      {"a ninth codon for one amino acid", nine,
       "More than 8 codons for Leu in line 9 of codon preference file test.cut\nATT    L     "
       "0.100 1.000  1\n",
       9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    expectRefusal(read(c.text), c.message, "test.cut", c.line);
  }
}

}  // namespace
}  // namespace tarvelin
