#include "engine/codons/codon_layouts.h"

#include <gtest/gtest.h>

#include "engine/codons/genetic_codes.h"
#include "tests/support/codon_fixture.h"

namespace tarvelin {
namespace {

using testing::CodonReading;
using testing::MemoryFile;

TEST(CodonLayouts, AreRecognisedByWhatTheFileHolds) {
  const struct {
    const char* what;
    std::string text;
    CodonLayout layout;
  } cases[] = {
      {"the program's own", "Codon usage\n\nAmAcid  Codon\nAla     GCA  1 2 0.5\n",
       CodonLayout::Preference},
      {"a line beginning AmAcid, wherever it is", "UUU 17.6(   714)\nAmAcid  Codon\n",
       CodonLayout::Preference},
      {"a page of counts", "Some species: 3 CDS's\n\nfields: [triplet]\n\nUUU 17.6(   714)\n",
       CodonLayout::UsageCounts},
      {"a page with amino acids", "UUU F 0.57 22.1 (   714)  UCU S 0.15 15.2 (   618)\n",
       CodonLayout::UsageFractions},
      {"the first group decides the form", "# text\nUUU 17.6(   714)\nUUC F 0.5 1.0 (2)\n",
       CodonLayout::UsageCounts},
      {"EMBOSS, beginning with a comment",
       "#Species: E. coli\n# UUU 17.6(   714)\nGCA    A     0.212 20.170  27069\n",
       CodonLayout::Emboss},
      {"EMBOSS, beginning with a codon after empty lines", "\n \t\nGCA A 0.2 1 2\n",
       CodonLayout::Emboss},
      {"EMBOSS, however damaged after its first line", "GCA A\nnot a codon line\n",
       CodonLayout::Emboss},
      {"prose", "A table I meant to write\nGCA A 0.2 1 2\n", CodonLayout::Preference},
      {"the program's own without its header", "Ala     GCA  1 2 0.5\n", CodonLayout::Preference},
      {"an empty file", "", CodonLayout::Preference},
      {"empty lines only", "\n\n  \n", CodonLayout::Preference},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile file(c.text);
    EXPECT_EQ(recogniseCodonLayout(file.get()), c.layout);
    EXPECT_EQ(file.unread(), c.text);
  }
}

TEST(CodonLayouts, EachIsReadByItsReader) {
  RunState st;
  st.codfile = "test.cod";
  const struct {
    std::string text;
    int row;
  } cases[] = {
      {testing::kCodonHeader + "Phe     TTT  1 2 1\n", 4},
      {"UUU 17.6(   714)\n", 4},
      {"UUU K 1.0 17.6 (   714)\n", 8},
      {"#\nUUU    L     1.0 17.6   714\n", 9},
  };
  for (const auto& c : cases) {
    const CodonReading r = testing::readCodonText(readCodonTable, st, c.text);
    EXPECT_TRUE(r.result) << c.text << ::testing::PrintToString(r.messages);
    EXPECT_EQ(testing::rowOf(st, c.row), std::vector<std::string>{"TTT 1"}) << c.text;
    EXPECT_EQ(st.totcod, 1) << c.text;
  }
}

TEST(CodonLayouts, AChosenGeneticCodeNeedsATableWithoutAminoAcids) {
  RunState st;
  st.codfile = "test.cod";
  st.genetic_code = findGeneticCode(2);
  for (const std::string& named :
       {testing::kCodonHeader + "Phe     TTT  1 2 1\n", std::string("UUU F 1.0 17.6 (   714)\n"),
        std::string("UUU    F     1.0 17.6   714\n")}) {
    const CodonReading r = testing::readCodonText(readCodonTable, st, named);
    EXPECT_FALSE(r.result) << named;
    EXPECT_EQ(r.messages, std::vector<std::string>{
                              "The genetic code applies only to codon tables without amino acids"});
    EXPECT_EQ(r.details, std::vector<std::string>{"test.cod"});
  }
  const CodonReading counts = testing::readCodonText(readCodonTable, st, "AGA 1.0(5)\n");
  EXPECT_TRUE(counts.result);
  EXPECT_EQ(testing::rowOf(st, 20), std::vector<std::string>{"AGA 1"});
}

}  // namespace
}  // namespace tarvelin
