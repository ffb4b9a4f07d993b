#include "engine/weights/gerstein_weights.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/engine/weights/weights_fixture.h"

namespace tarvelin {
namespace {

class Gerstein : public testing::WeightsTest {
 protected:
  void useTree(long nseq, const std::vector<NODE>& table) {
    useSequences(nseq);
    ASSERT_TRUE(st.nodes.allocate(nseq, st.allocation_hook));
    for (std::size_t j = 0; j < table.size(); ++j) st.nodes[static_cast<long>(j)] = table[j];
  }
  std::vector<float> leafWeights() const { return {st.temp.data(), st.temp.data() + st.nseq}; }
};

struct WeightCase {
  const char* what;
  long nseq;
  std::vector<NODE> nodes;
  std::vector<float> weights;
};

TEST_F(Gerstein, SharesEachBranchAmongTheLeavesBelowIt) {
  const WeightCase cases[] = {
      {"two leaves under 0.4", 2, {{1, 2, 0.4f}}, {1, 1}},
      // 0.3 each, then the branch of 0.4 split 0.2 and 0.2: 0.5, 0.5 and 0.7,
      // divided by their mean 1.7 / 3.
      {"(1, 2) at 0.3 below a root at 0.7",
       3,
       {{1, 2, 0.3f}, {0, 3, 0.7f}},
       {15.0f / 17, 15.0f / 17, 21.0f / 17}},
      {"the same with every pair of legs swapped",
       3,
       {{2, 1, 0.3f}, {3, 0, 0.7f}},
       {15.0f / 17, 15.0f / 17, 21.0f / 17}},
      // Leaves of weight 2, 2 and 3 below a branch of 1 take 2/7, 2/7 and
      // 3/7 of it: 16/7, 16/7, 24/7 and 4, whose mean is 3.
      {"unequal weights take unequal shares",
       4,
       {{1, 2, 1}, {0, 3, 3}, {-1, 4, 4}},
       {16.0f / 21, 16.0f / 21, 24.0f / 21, 4.0f / 3}},
      {"a leaf that no node uses keeps 0", 3, {{1, 2, 0.4f}}, {1.5f, 1.5f, 0}},
  };
  for (const WeightCase& c : cases) {
    SCOPED_TRACE(c.what);
    useTree(c.nseq, c.nodes);
    ASSERT_EQ(getwt(st, host, static_cast<long>(c.nodes.size())), 1) << error();
    const std::vector<float> got = leafWeights();
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_FLOAT_EQ(got[k], c.weights[k]) << k;
  }
}

TEST_F(Gerstein, GivesTheReportedDigitsOfTheThreeLeafTree) {
  useTree(3, {{1, 2, 0.3f}, {0, 3, 0.7f}});
  ASSERT_EQ(getwt(st, host, 2), 1);
  std::string printed;
  for (const float w : leafWeights()) printed += format("%9.6f", static_cast<double>(w));
  EXPECT_EQ(printed, " 0.882353 0.882353 1.235294");
}

TEST_F(Gerstein, ListsLeavesInDrawingOrder) {
  useTree(4, {{3, 4, 0.2f}, {1, 2, 0.3f}, {0, -1, 0.5f}});
  std::vector<long> list(4);
  long n = 0;
  get_list(st, 2, n, list.data());
  EXPECT_EQ(n, 4);
  EXPECT_EQ(list, (std::vector<long>{3, 4, 1, 2}));
}

TEST_F(Gerstein, ListsTheLeavesOfATreeAsDeepAsItIsLarge) {
  // Each node joins the one before and the next leaf: depth nseq - 1.
  constexpr long kLeaves = 300000;
  std::vector<NODE> table{{1, 2, 1}};
  for (long i = 1; i < kLeaves - 1; ++i) table.push_back({-(i - 1), i + 2, 1.0f + i});
  useTree(kLeaves, table);
  std::vector<long> list(kLeaves);
  long n = 0;
  get_list(st, kLeaves - 2, n, list.data());
  ASSERT_EQ(n, kLeaves);
  for (long k = 0; k < kLeaves; ++k) ASSERT_EQ(list[static_cast<std::size_t>(k)], k + 1);
}

struct FailureCase {
  const char* what;
  long nseq;
  std::vector<NODE> nodes;
  const char* message;
};

TEST_F(Gerstein, RefusesToDivideByZero) {
  const FailureCase cases[] = {
      {"a subtree of height 0",
       3,
       {{1, 2, 0}, {0, 3, 0.5f}},
       "Unable to compute the weights from the tree\n"
       "The leaves below the node at  0.000000 have no weight\n"
       "(that part of the tree is drawn with no height)"},
      {"a tree of height 0",
       2,
       {{1, 2, 0}},
       "Unable to compute the weights from the tree\n"
       "The weights of the leaves add up to 0\n(the tree is drawn with no height)"},
      {"weights beyond float",
       3,
       {{1, 2, 1e38f}, {0, 3, 3e38f}},
       "Unable to compute the weights from the tree\n"
       "Its node heights give weights that are too large or not numbers"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    useTree(c.nseq, c.nodes);
    EXPECT_EQ(getwt(st, host, static_cast<long>(c.nodes.size())), 0);
    EXPECT_EQ(error(), c.message);
  }
}

TEST_F(Gerstein, ReportsWhenTheWorkListCannotBeHad) {
  useTree(2, {{1, 2, 0.4f}});
  st.temp[0] = st.temp[1] = 7;
  st.allocation_hook.failAllocation(1);
  EXPECT_EQ(getwt(st, host, 1), 0);
  EXPECT_EQ(error(), "Unable to assign memory when getting weights");
  EXPECT_EQ(leafWeights(), (std::vector<float>{7, 7}));
}

struct BranchCase {
  const char* what;
  std::vector<Branch> branches;
  std::vector<float> weights;
};

// Branches as the Newick reader gives them: leaf or inner, first leaf,
// leaves, length, line.
TEST_F(Gerstein, SharesEachBranchLengthAmongTheLeavesBelowIt) {
  const BranchCase cases[] = {
      {"two leaves of 0.4", {{true, 0, 1, 0.4f, 1}, {true, 1, 1, 0.4f, 1}}, {1, 1}},
      {"(1, 2) under a branch of 0.4, 3 on one of 0.7",
       {{true, 0, 1, 0.3f, 1},
        {true, 1, 1, 0.3f, 1},
        {false, 0, 2, 0.4f, 1},
        {true, 2, 1, 0.7f, 1}},
       {15.0f / 17, 15.0f / 17, 21.0f / 17}},
      // Three leaves of 2, 2 and 3 under one branch of 1 take 2/7, 2/7 and
      // 3/7 of it: 16/7, 16/7, 24/7, and 4, whose mean is 3.
      {"a node of three children",
       {{true, 0, 1, 2, 1},
        {true, 1, 1, 2, 1},
        {true, 2, 1, 3, 1},
        {false, 0, 3, 1, 1},
        {true, 3, 1, 4, 1}},
       {16.0f / 21, 16.0f / 21, 24.0f / 21, 4.0f / 3}},
      {"a branch of length 0 shares nothing",
       {{true, 0, 1, 1, 1}, {true, 1, 1, 3, 1}, {false, 0, 2, 0, 1}, {true, 2, 1, 2, 1}},
       {0.5f, 1.5f, 1}},
      {"a leaf of length 0 takes no share",
       {{true, 0, 1, 0, 1}, {true, 1, 1, 1, 1}, {false, 0, 2, 1, 1}, {true, 2, 1, 1, 1}},
       {0, 2, 1}},
  };
  for (const BranchCase& c : cases) {
    SCOPED_TRACE(c.what);
    useSequences(static_cast<long>(c.weights.size()));
    ASSERT_TRUE(branchWeights(st, host, c.branches)) << error();
    const std::vector<float> got = leafWeights();
    for (std::size_t k = 0; k < got.size(); ++k) EXPECT_FLOAT_EQ(got[k], c.weights[k]) << k;
  }
}

// The weights are summed in double: in a float, 100,000 leaves of one
// length came out 1.000144 each, not 1.
TEST_F(Gerstein, EqualLeavesOfALargeStarWeighExactlyOne) {
  constexpr long kLeaves = 100000;
  std::vector<Branch> branches;
  for (long k = 0; k < kLeaves; ++k) branches.push_back({true, k, 1, 0.1f, 1});
  useSequences(kLeaves);
  ASSERT_EQ(branchWeights(st, host, branches), 1) << error();
  const std::vector<float> got = leafWeights();
  EXPECT_EQ(std::count(got.begin(), got.end(), 1.0f), kLeaves);
}

TEST_F(Gerstein, RefusesToDivideBranchLengthsByZero) {
  const struct {
    const char* what;
    std::vector<Branch> branches;
    const char* message;
    std::string detail;
  } cases[] = {
      {"leaves of length 0 below a branch",
       {{true, 0, 1, 0, 2}, {true, 1, 1, 0, 3}, {false, 0, 2, 0.5f, 4}, {true, 2, 1, 1, 5}},
       "Unable to compute the weights from the tree\n"
       "The leaves below the node that ends on line 4 have no weight\n"
       "(every branch below that node has length 0)",
       "tree.nwk, line 4"},
      {"the same below a branch of length 0",
       {{true, 0, 1, 0, 2}, {true, 1, 1, 0, 3}, {false, 0, 2, 0, 4}, {true, 2, 1, 1, 5}},
       "Unable to compute the weights from the tree\n"
       "The leaves below the node that ends on line 4 have no weight\n"
       "(every branch below that node has length 0)",
       "tree.nwk, line 4"},
      {"a tree of length 0",
       {{true, 0, 1, 0, 1}, {true, 1, 1, 0, 1}, {true, 2, 1, 0, 1}},
       "Unable to compute the weights from the tree\n"
       "The weights of the leaves add up to 0\n(every branch of the tree has length 0)",
       ""},
      {"lengths beyond float",
       {{true, 0, 1, 3e38f, 1},
        {true, 1, 1, 3e38f, 1},
        {false, 0, 2, 3e38f, 1},
        {true, 2, 1, 1, 1}},
       "Unable to compute the weights from the tree\n"
       "Its node heights give weights that are too large or not numbers",
       ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    useSequences(3);
    st.figfile = "tree.nwk";
    EXPECT_FALSE(branchWeights(st, host, c.branches));
    EXPECT_EQ(error(), c.message);
    EXPECT_EQ(errorDetail(), c.detail);
  }
}

TEST_F(Gerstein, ReportsWhenTheCountOfBranchLengthsCannotBeHad) {
  useSequences(2);
  st.temp[0] = st.temp[1] = 7;
  st.allocation_hook.failAllocation(1);
  EXPECT_FALSE(branchWeights(st, host, {{true, 0, 1, 1, 1}, {true, 1, 1, 1, 1}}));
  EXPECT_EQ(error(), "Unable to assign memory when getting weights");
  EXPECT_EQ(leafWeights(), (std::vector<float>{7, 7}));
}

}  // namespace
}  // namespace tarvelin
