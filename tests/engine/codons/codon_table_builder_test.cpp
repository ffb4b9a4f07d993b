#include "engine/codons/codon_table_builder.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "tests/support/memory_file.h"
#include "tests/support/recording_host.h"

namespace tarvelin {
namespace {

using testing::MemoryFile;
using testing::RecordingHost;

constexpr int kAla = 0;
constexpr int kGly = 5;

// A reader of another layout calls add() without asking hasRoom() first, and
// may go on after a refusal: what was refused must not be in the table.
class CodonTableBuilding : public ::testing::Test {
 protected:
  void SetUp() override {
    st.codfile = "other.cod";
    ASSERT_TRUE(in.read());
  }
  RunState st;
  RecordingHost host;
  MemoryFile file{"the first line of another layout\nthe second\n"};
  LineReader in{file.get()};
};

TEST_F(CodonTableBuilding, StoresCodonsInTheOrderTheyAreAdded) {
  CodonTableBuilder table(st, host);
  ASSERT_TRUE(table.add(kAla, {2, 1, 0}, 0.25f, in));
  ASSERT_TRUE(table.add(kGly, {2, 2, 2}, 1.0f, in));
  ASSERT_TRUE(table.add(kAla, {2, 1, 3}, 0.75f, in));
  EXPECT_EQ(st.totcod, 3);
  EXPECT_EQ(st.ncodon[kAla], 2);
  EXPECT_EQ(
      (std::vector<int>{st.codlist[kAla][1][0], st.codlist[kAla][1][1], st.codlist[kAla][1][2]}),
      (std::vector<int>{2, 1, 3}));
  EXPECT_EQ(st.codtab[kAla][1], 0.75f);
  EXPECT_EQ(st.codtab[kGly][0], 1.0f);
  EXPECT_FALSE(table.complete());
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(CodonTableBuilding, ARefusedCodonLeavesTheTableAsItWas) {
  CodonTableBuilder table(st, host);
  ASSERT_TRUE(table.add(kAla, {2, 1, 0}, 0.25f, in));
  ASSERT_TRUE(in.read());
  EXPECT_FALSE(table.add(kGly, {2, 1, 0}, 0.5f, in));
  EXPECT_FALSE(table.add(kGly, {2, 2, 2}, std::nanf(""), in));
  EXPECT_EQ(st.totcod, 1);
  EXPECT_EQ(st.ncodon[kGly], 0);
  // GGG was refused for its preference, not taken: it may still be given.
  EXPECT_TRUE(table.add(kGly, {2, 2, 2}, 1.0f, in));

  for (int b = 0; b < 7; ++b) ASSERT_TRUE(table.add(kAla, {b / 4, b % 4, 1}, 0.1f, in));
  EXPECT_FALSE(table.add(kAla, {3, 3, 3}, 0.1f, in));
  EXPECT_EQ(st.ncodon[kAla], 8);
  EXPECT_EQ(st.totcod, 9);

  ASSERT_EQ(host.messages.size(), 3u);
  EXPECT_EQ(host.messages[0].text,
            "Codon GCA is given twice in codon preference file other.cod (lines 1 and 2)");
  EXPECT_EQ(host.messages[1].text,
            "Line 2 of codon preference file other.cod holds a preference that is not a finite "
            "number\nthe second\n");
  EXPECT_EQ(
      host.messages[2].text,
      "More than 8 codons for Ala in line 2 of codon preference file other.cod\nthe second\n");
  for (const Message& m : host.messages) EXPECT_EQ(m.detail, "other.cod, line 2");
}

}  // namespace
}  // namespace tarvelin
