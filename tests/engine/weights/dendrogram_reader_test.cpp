#include "engine/weights/dendrogram_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/io/input_files.h"
#include "tests/engine/weights/weights_fixture.h"

namespace tarvelin {
namespace {

// Drawing commands one per line, each after the column-1 character that the
// reader ignores.
std::string drawing(const std::vector<std::string>& commands) {
  std::string text;
  for (const std::string& c : commands) text += " " + c + "\n";
  return text;
}

// A line of another command, then labels S1 to Sn for leaves 1 to n.
std::string labels(long n) {
  std::string text = " c labels follow\n";
  for (long k = 1; k <= n; ++k) {
    text += " m " + std::to_string(k) + " -0.1\n ptS" + std::to_string(k) + "\n";
  }
  return text;
}

// The two-leaf tree (1, 2) at height 0.4.
const std::vector<std::string> kPair = {"m 1 0", "d 1 0.4", "d 2 0.4", "d 2 0"};

class ReadNodes : public testing::WeightsTest {
 protected:
  int read(long nseq, const std::string& figure) {
    useSequences(nseq);
    st.figfile = write("tree.fig", figure);
    st.fin = openInput(st.figfile);
    EXPECT_NE(st.fin, nullptr);
    const int result = read_nodes(st, host, st.fin, n_nodes);
    closeStream(st.fin);
    return result;
  }

  // The text with "{file}" standing for the figure file's path.
  std::string withFile(std::string text) const {
    if (const std::size_t at = text.find("{file}"); at != std::string::npos) {
      text.replace(at, 6, st.figfile);
    }
    return text;
  }

  long n_nodes = -1;
};

struct TreeCase {
  const char* what;
  long nseq;
  std::vector<std::string> commands;
  std::vector<NODE> nodes;
};

TEST_F(ReadNodes, RecoversTheDrawnTrees) {
  const TreeCase cases[] = {
      {"two leaves", 2, kPair, {{1, 2, 0.4f}}},
      {"three leaves, (1, 2) then 3",
       3,
       {"m 1 0", "d 1 0.3", "d 2 0.3", "d 2 0", "m 1.5 0.3", "d 1.5 0.7", "d 3 0.7", "d 3 0"},
       {{1, 2, 0.3f}, {0, 3, 0.7f}}},
      {"a left foot at 0.005 is a leaf",
       3,
       {"m 1 0", "d 1 0.008", "d 2 0.008", "d 2 0", "m 1.5 0.005", "d 1.5 0.4", "d 3 0.4", "d 3 0"},
       {{1, 2, 0.008f}, {1, 3, 0.4f}}},
      {"a right foot at 0.005 stands on a node",
       3,
       {"m 1 0", "d 1 0.008", "d 2 0.008", "d 2 0", "m 3 0", "d 3 0.4", "d 1.5 0.4", "d 1.5 0.005"},
       {{1, 2, 0.008f}, {3, 0, 0.4f}}},
      {"a left leg 0.05 off the vertical",
       2,
       {"m 1 0", "d 1.05 0.4", "d 2 0.4", "d 2 0"},
       {{1, 2, 0.4f}}},
      {"a foot at 0.503 stands on the earlier of 0.500 and 0.505",
       5,
       {"m 1 0", "d 1 0.5", "d 2 0.5", "d 2 0", "m 3 0", "d 3 0.505", "d 4 0.505", "d 4 0",
        "m 1.5 0.503", "d 1.5 0.8", "d 5 0.8", "d 5 0"},
       {{1, 2, 0.5f}, {3, 4, 0.505f}, {0, 5, 0.8f}}},
      {"x = 2.9 is leaf 2", 3, {"m 2.9 0", "d 2.9 0.4", "d 3 0.4", "d 3 0"}, {{2, 3, 0.4f}}},
      {"lines before the tree are skipped; a second move is used up",
       2,
       {"x title", "m 5 5", "c not a draw", "m 1 0", "m 1 0", "d 1 0.3", "d 2 0.3", "d 2 0",
        "m 1 0", "d 1 0.4", "d 2 0.4", "d 2 0"},
       {{1, 2, 0.4f}}},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    ASSERT_EQ(read(c.nseq, drawing(c.commands) + labels(c.nseq)), 1) << error();
    ASSERT_EQ(st.nodes.size(), c.nseq);
    ASSERT_EQ(n_nodes, static_cast<long>(c.nodes.size()));
    for (long j = 0; j < n_nodes; ++j) {
      const NODE& want = c.nodes[static_cast<std::size_t>(j)];
      EXPECT_EQ(st.nodes[j].left, want.left) << "node " << j;
      EXPECT_EQ(st.nodes[j].right, want.right) << "node " << j;
      EXPECT_EQ(st.nodes[j].y, want.y) << "node " << j;
    }
    EXPECT_EQ(st.leaf_names[0], "S1\n");
  }
}

TEST_F(ReadNodes, StoresEachLabelByItsLeafNumber) {
  // Labels in any order, a CR LF line end, an empty label, a label with a
  // space, and a last line without a line end.
  const std::string figure =
      drawing({"m 1 0", "d 1 0.3", "d 2 0.3", "d 2 0", "m 1.5 0.3", "d 1.5 0.7", "d 4 0.7", "d 4 0",
               "m 3 0", "d 3 0.9", "d 2.75 0.9", "d 2.75 0.7", "c"}) +
      " m 3 0\r\n ptthird leaf\r\n m 2.7 0\n pt\n m 4 0\n ptfourth_name_longer_than_nineteen\n"
      " m 1 0\n ptfirst";
  ASSERT_EQ(read(4, figure), 1) << error();
  EXPECT_EQ(n_nodes, 3);
  EXPECT_EQ(st.leaf_names[0], "first\n");
  EXPECT_EQ(st.leaf_names[1], "\n");
  EXPECT_EQ(st.leaf_names[2], "third leaf\n");
  EXPECT_EQ(st.leaf_names[3], "fourth_name_longer_than_nineteen\n");
}

TEST_F(ReadNodes, LeavesTheLastLeafToTheNameMatching) {
  ASSERT_EQ(read(2, drawing(kPair) + " c\n m 1 0\n ptS1\n"), 1) << error();
  EXPECT_EQ(st.leaf_names[1], "");
}

TEST_F(ReadNodes, TheTestThatEndsTheTreeUsesUpALabelThatFollowsDirectly) {
  ASSERT_EQ(read(2, drawing(kPair) + " m 1 0\n ptS1\n m 2 0\n ptS2\n"), 0);
  EXPECT_EQ(error(), "Name for 'leaf' 1 not found\n");
}

struct FailureCase {
  const char* what;
  long nseq;
  std::string figure;
  std::string message;  // "{file}" stands for the figure file's path
  std::string detail;   // the same
};

TEST_F(ReadNodes, ShowsWhyItCannotReadTheDrawing) {
  const std::string kDrawingTree = "Cannot read nodes\n";
  const FailureCase cases[] = {
      {"left foot on no node", 2, drawing({"m 1 0.2", "d 1 0.4", "d 2 0.4", "d 2 0"}),
       "Cannot read nodes\nNode expected at  0.200000 not found", "{file}, line 1"},
      {"right foot on no node", 2, drawing({"m 1 0", "d 1 0.4", "d 2 0.4", "d 2 0.2"}),
       "Cannot read nodes\nNode expected at  0.200000 not found", "{file}, line 4"},
      {"a right foot at 0.005 is no leaf", 2, drawing({"m 1 0", "d 1 0.4", "d 2 0.4", "d 2 0.005"}),
       "Cannot read nodes\nNode expected at  0.005000 not found", "{file}, line 4"},
      {"left leg 0.2 off", 2, drawing({"m 1 0", "d 1.2 0.4", "d 2 0.4", "d 2 0"}),
       "Cannot read nodes\nNode at  0.400000 has incorrect left leg", "{file}, line 2"},
      {"link not level", 2, drawing({"m 1 0", "d 1 0.4", "d 2 0.42", "d 2 0"}),
       "Cannot read nodes\nNode at  0.420000 does not have vertical link", "{file}, line 3"},
      {"right leg 0.05 off", 2, drawing({"m 1 0", "d 1 0.4", "d 2 0.4", "d 2.05 0"}),
       "Cannot read nodes\nNode at  0.000000  has incorrect left leg", "{file}, line 4"},
      {"no labels after the tree", 2, drawing(kPair) + " c\n", "No name data in figure file",
       "{file}, line 5"},
      {"a move after the tree without a label", 2, drawing(kPair) + " c\n m 1 0\n c\n ptS1\n",
       "No name data in figure file", "{file}, line 7"},
      {"a leaf without a label", 3,
       drawing({"m 1 0", "d 1 0.3", "d 2 0.3", "d 2 0", "m 1.5 0.3", "d 1.5 0.7", "d 3 0.7",
                "d 3 0", "c", "m 1 0", "ptS1", "m 3 0", "ptS3"}),
       "Name for 'leaf' 2 not found\n", "{file}, line 13"},
      {"no tree at all", 2, drawing({"c", "m 1 0", "m 1 0", "d 1 0.4", "d 2 0.4"}),
       "Cannot read nodes\nFigure file {file} ends before the first node of the tree\n"
       "(a node is drawn as a move line followed by three draw lines)",
       "{file}, line 5"},
      {"an empty file", 2, "",
       "Cannot read nodes\nFigure file {file} ends before the first node of the tree\n"
       "(a node is drawn as a move line followed by three draw lines)",
       "{file}"},
      {"a move with one number", 2, drawing({"m 1", "d 1 0.4", "d 2 0.4", "d 2 0"}),
       "Cannot read nodes\nLine 1 of figure file {file} does not hold two numbers x and y "
       "from column 3\n m 1\n",
       "{file}, line 1"},
      {"a draw without numbers", 2, drawing({"m 1 0", "d 1 0.4", "d 2 0.4", "d"}),
       "Cannot read nodes\nLine 4 of figure file {file} does not hold two numbers x and y "
       "from column 3\n d\n",
       "{file}, line 4"},
      {"a height that is not a number", 2, drawing({"m 1 0", "d 1 nan", "d 2 0.4", "d 2 0"}),
       "Cannot read nodes\nLine 2 of figure file {file} holds a coordinate that is not a finite "
       "number\n d 1 nan\n",
       "{file}, line 2"},
      {"an infinite x", 2, drawing({"m inf 0", "d 1 0.4", "d 2 0.4", "d 2 0"}),
       "Cannot read nodes\nLine 1 of figure file {file} holds a coordinate that is not a finite "
       "number\n m inf 0\n",
       "{file}, line 1"},
      {"a coordinate too large for a float", 2,
       drawing({"m 1 0", "d 1 0.4", "d 2 0.4", "d 2 1e40"}),
       "Cannot read nodes\nLine 4 of figure file {file} holds a coordinate that is not a finite "
       "number\n d 2 1e40\n",
       "{file}, line 4"},
      {"a left leaf left of x = 1", 2, drawing({"m 0.5 0", "d 0.5 0.4", "d 2 0.4", "d 2 0"}),
       "Cannot read nodes\nLine 1 of figure file {file} puts a leaf at x = 0.5\n"
       "(the leaves stand at x = 1 to 2, one for each sequence of the alignment)",
       "{file}, line 1"},
      {"a right leaf beyond the last", 2, drawing({"m 1 0", "d 1 0.4", "d 3 0.4", "d 3 0"}),
       "Cannot read nodes\nLine 3 of figure file {file} puts a leaf at x = 3\n"
       "(the leaves stand at x = 1 to 2, one for each sequence of the alignment)",
       "{file}, line 3"},
      {"a drawing error comes before the leaf's place", 2,
       drawing({"m 7 0", "d 7.5 0.4", "d 2 0.4", "d 2 0"}),
       "Cannot read nodes\nNode at  0.400000 has incorrect left leg", "{file}, line 2"},
      {"more node groups than sequences", 2,
       drawing({"m 1 0", "d 1 0.3", "d 2 0.3", "d 2 0", "m 1.5 0.3", "d 1.5 0.5", "d 2 0.5",
                "d 2 0", "m 1.5 0.5", "d 1.5 0.7", "d 2 0.7", "d 2 0"}) +
           labels(2),
       "Number of nodes in tree does not match number of\nsequences in alignment data",
       "{file}, line 9"},
      {"a label's number that is no number", 2, drawing(kPair) + " c\n m x 0\n ptS1\n",
       "Line 6 of figure file {file} does not begin a label with a leaf number from 1 to 2\n"
       " m x 0\n",
       "{file}, line 6"},
      {"a label's number beyond the last leaf", 2,
       drawing(kPair) + " c\n m 1 0\n ptS1\n m 3 0\n ptS3",
       "Line 8 of figure file {file} does not begin a label with a leaf number from 1 to 2\n"
       " m 3 0\n",
       "{file}, line 8"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    EXPECT_EQ(read(c.nseq, c.figure), 0);
    EXPECT_EQ(error(), withFile(c.message));
    EXPECT_EQ(errorDetail(), withFile(c.detail));
    EXPECT_TRUE(st.nodes.allocated());
  }
}

TEST_F(ReadNodes, ReportsWhenTheNodeTableCannotBeHad) {
  useSequences(2);
  st.allocation_hook.failAllocation(1);
  st.figfile = write("tree.fig", drawing(kPair) + labels(2));
  st.fin = openInput(st.figfile);
  EXPECT_EQ(read_nodes(st, host, st.fin, n_nodes), 0);
  EXPECT_EQ(error(), "Unable to allocate memory to read\nfigure file");
  EXPECT_EQ(errorDetail(), st.figfile);
  EXPECT_FALSE(st.nodes.allocated());
}

}  // namespace
}  // namespace tarvelin
