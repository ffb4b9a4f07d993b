#include "engine/probes/coding_sequences.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/engine/probes/family_fixture.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

// Proteins p1, p2 (KF) and p3 (NL); the coding sequences of p1 and p2 are
// read from an aligned FASTA file written by the test.
class CodingSequencesOfAFamily : public ::testing::Test {
 protected:
  void SetUp() override { family.alignment({"KF", "KF", "NL"}); }

  std::optional<CodingSequences> read(const std::string& fasta) {
    return readCodingSequences(family.st, dir.write("cds.fasta", fasta), host);
  }

  testing::Family family;
  testing::TempDir dir;
  testing::RecordingHost host;
};

// The probe is p1's coding sequence; p2's differs at one position, inside
// or outside the 3' clamp of 3 of either primer.
TEST_F(CodingSequencesOfAFamily, CountsExactMatchesAndMismatchesOutsideTheClamp) {
  const struct {
    const char* p2;
    long exact, forward, reverse;
  } cases[] = {
      {"AAATTT", 2, 2, 2}, {"AAGTTT", 1, 2, 1},  // position 2: in the reverse primer's 3' end
      {"AAATTC", 1, 1, 2},                       // position 5: in the forward primer's
      {"AA-TTT", 1, 2, 1},                       // a gap, N or another IUPAC letter is a mismatch
      {"AANTTT", 1, 2, 1}, {"AARTTT", 1, 2, 1}, {"aagttt", 1, 2, 1},
  };
  const std::vector<BaseSet> sets = testing::setsOf("AAATTT");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.p2);
    const std::optional<CodingSequences> cds =
        read(">p1\nAAATTT\n>P2 any description\n" + std::string(c.p2) + "\n");
    ASSERT_TRUE(cds.has_value()) << host.texts().front();
    EXPECT_EQ(cds->with, 2);
    EXPECT_EQ(cds->without, 1);
    EXPECT_EQ(cdsMatched(*cds, 0, sets.data(), 6), c.exact);
    EXPECT_EQ(cdsMatchedWithMismatches(*cds, 0, sets.data(), 6, 1, 3, PrimerEnd::Forward),
              c.forward);
    EXPECT_EQ(cdsMatchedWithMismatches(*cds, 0, sets.data(), 6, 1, 3, PrimerEnd::Reverse),
              c.reverse);
    EXPECT_EQ(cdsMatchedWithMismatches(*cds, 0, sets.data(), 6, 0, 0, PrimerEnd::Forward), c.exact);
  }
}

TEST_F(CodingSequencesOfAFamily, WindowsStartAtTheirNucleotideColumn) {
  const std::optional<CodingSequences> cds = read(">p1\nAAATTT\n>p2\nAAGTTT\n");
  ASSERT_TRUE(cds.has_value());
  const std::vector<BaseSet> sets = testing::setsOf("TTT");
  EXPECT_EQ(cdsMatched(*cds, 3, sets.data(), 3), 2);
  EXPECT_EQ(cdsMatched(*cds, 2, sets.data(), 3), 0);
}

TEST_F(CodingSequencesOfAFamily, RefusesWhatCannotBeTheFamilysGenes) {
  const struct {
    std::string fasta;
    std::string message;
  } cases[] = {
      {">p1\nAAATT\n", "have 5 columns; the protein alignment's 2 columns need 6"},
      {">p1\nAAATTT\n>P1\nAAATTT\n", "The name P1 is given twice among the coding sequences"},
      {">q1\nAAATTT\n", "No name of the coding sequences in "},
      {">p1\nTTTTTT\n", "The coding sequence p1 in " + dir.path("cds.fasta") +
                            " disagrees with its protein in 1 of 2 columns, first at column 1"},
      {">p1\nAAATAA\n", "disagrees with its protein in 1 of 2 columns, first at column 2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fasta);
    host.messages.clear();
    EXPECT_FALSE(read(c.fasta).has_value());
    ASSERT_EQ(host.texts().size(), 1u);
    EXPECT_NE(host.texts().front().find(c.message), std::string::npos) << host.texts().front();
  }
}

// One disagreeing column in 20 is accepted, two are not; an ambiguity code
// agrees with any residue it may be, and columns with a gap or another letter
// are not compared.
TEST(CodingSequences, AllowFivePercentOfColumnsToDisagree) {
  testing::Family f;
  f.alignment({std::string(18, 'K') + "BX", std::string(19, 'K') + "."});
  testing::TempDir dir;
  testing::RecordingHost host;
  const std::string agreeing = std::string(54, 'A') + "AATTTT";
  const std::string one_off = "TTT" + agreeing.substr(3);
  const std::string two_off = "TTTTTT" + agreeing.substr(6);
  const std::string second = std::string(54, 'A') + "NNN---";
  for (const auto& [first, accepted] :
       {std::pair{agreeing, true}, std::pair{one_off, true}, std::pair{two_off, false}}) {
    const std::string path = dir.write("cds.fasta", ">p1\n" + first + "\n>p2\n" + second + "\n");
    EXPECT_EQ(readCodingSequences(f.st, path, host).has_value(), accepted) << first;
  }
}

}  // namespace
}  // namespace tarvelin
