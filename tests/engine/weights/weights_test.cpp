#include "engine/weights/weights.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "tests/engine/weights/weights_fixture.h"

namespace tarvelin {
namespace {

constexpr const char* kIgnoringCase =
    "Ignoring case when comparing names in weight/figure file and alignment file\n";
constexpr const char* kUnmatched = "Names in figure/user and alignment files cannot be matched";

TEST(Upstring, GivesTheNameUpToItsFirstWhiteSpaceInCapitals) {
  const struct {
    std::string name;
    std::string key;
  } cases[] = {
      {"seq1", "SEQ1"},
      {"Hba_Human-2.b", "HBA_HUMAN-2.B"},
      {"two words", "TWO"},
      {"tab\there", "TAB"},
      {"line\n", "LINE"},
      {"cr\rlf", "CR"},
      {"ff\fvt", "FF"},
      {"v\vt", "V"},
      {" leading", ""},
      {"", ""},
      {std::string("nul\0after", 9), "NUL"},
      {"a_name_of_more_than_fifteen_letters", "A_NAME_OF_MORE_THAN_FIFTEEN_LETTERS"},
      {"caf\xc3\xa9", "CAF\xc3\xa9"},
  };
  for (const auto& c : cases) EXPECT_EQ(upstring(c.name), c.key) << c.name;
}

class Weights : public testing::WeightsTest {
 protected:
  int userWeights(const std::vector<std::string>& names, const std::string& file) {
    useNames(names);
    st.TheMode = USER;
    st.userfile = write("user.wts", file);
    return GetWeights(st, host);
  }
  int treeWeights(const std::vector<std::string>& names, const std::string& figure) {
    useNames(names);
    st.TheMode = GERS;
    st.figfile = write("tree.fig", figure);
    return GetWeights(st, host);
  }
  // The message or report text with "{file}" standing for the weights file.
  std::string withFile(std::string text) const {
    const std::string& file = st.TheMode == USER ? st.userfile : st.figfile;
    if (const std::size_t at = text.find("{file}"); at != std::string::npos) {
      text.replace(at, 6, file);
    }
    return text;
  }
};

TEST_F(Weights, WithoutAMethodEverySequenceWeighsOne) {
  useNames({"A", "B"});
  st.wts[0] = st.wts[1] = 5;
  st.TheMode = NONE;
  ASSERT_EQ(GetWeights(st, host), 1);
  EXPECT_EQ(weights(), (std::vector<float>{1, 1}));
  EXPECT_EQ(report(), "");
  EXPECT_TRUE(host.messages.empty());
}

TEST_F(Weights, ReportsUserWeightsAsWritten) {
  ASSERT_EQ(userWeights({"seqA", "Seq_B", "SEQ_c"},
                        "seq_c 0.5\n  SeqA\t1   the tab and this text are ignored\nSEQ_B 2.5e-1\n"),
            1)
      << error();
  EXPECT_EQ(weights(), (std::vector<float>{1, 0.25f, 0.5f}));
  EXPECT_EQ(report(), withFile(std::string("Weightings from file {file}\n") + kIgnoringCase +
                               "\nWeightings used:\n"
                               "seqA  1.000000\n"
                               "Seq_B  0.250000\n"
                               "SEQ_c  0.500000\n"
                               "\n"));
  EXPECT_EQ(st.fin, nullptr);
}

// When the weights act on the probabilities, the report says so at the end
// of the weighting section; weights that add up to 0 cannot act.
TEST_F(Weights, WeighingTheProbabilitiesIsReportedOrRefused) {
  st.WeighProbs = 1;
  ASSERT_EQ(userWeights({"A", "B"}, "A 1\nB 3\n"), 1) << error();
  EXPECT_TRUE(report().ends_with("B  3.000000\nBase probabilities use these weights\n\n"))
      << report();

  host.messages.clear();
  ASSERT_EQ(userWeights({"A", "B", "C"}, "A 0\nB 0\nC 0.0\n"), 0);
  EXPECT_EQ(error(),
            "The sequence weights add up to 0, so they cannot weigh the base probabilities");
  EXPECT_TRUE(report().ends_with("C  0.000000\n")) << report();
}

struct UserCase {
  const char* what;
  std::vector<std::string> names;
  std::string file;
  std::vector<float> weights;
};

TEST_F(Weights, MatchesUserWeightsByWholeNames) {
  const UserCase cases[] = {
      {"a byte order mark before the first name",
       {"A", "B"},
       "\xef\xbb\xbf"
       "b 2\na 0\n",
       {0, 2}},
      {"lines after the first nseq are not read",
       {"A", "B"},
       "b 2\na 1\n\nno number\n   \n",
       {1, 2}},
      {"a last line without a line end", {"A", "B"}, "A 1\r\nB 2", {1, 2}},
      {"long names are compared whole",
       {"a_name_longer_than_fifteen_1", "a_name_longer_than_fifteen_2"},
       "a_name_longer_than_fifteen_2 2\na_name_longer_than_fifteen_1 1\n",
       {1, 2}},
  };
  for (const UserCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    ASSERT_EQ(userWeights(c.names, c.file), 1) << error();
    EXPECT_EQ(weights(), c.weights);
  }
}

struct FailureCase {
  const char* what;
  std::vector<std::string> names;
  std::string file;
  std::string message;      // "{file}" stands for the weights file's path
  std::string detail = {};  // the same; none for the messages of the matching
};

TEST_F(Weights, ShowsWhyTheUserWeightsCannotBeUsed) {
  const FailureCase cases[] = {
      {"a name without a number",
       {"A", "B", "C"},
       "A 1\nB\nC 3\n",
       "Unable to read line in file {file}\nB\n",
       "{file}, line 2"},
      {"an empty line",
       {"A", "B", "C"},
       "A 1\n\nC 3\n",
       "Unable to read line in file {file}\n\n",
       "{file}, line 2"},
      {"a NUL before the weight",
       {"A", "B"},
       std::string("A 1\nB\0 2\n", 9),
       "Unable to read line in file {file}\nB\\x00 2\n",
       "{file}, line 2"},
      {"a last line without a number or line end",
       {"A", "B"},
       "A 1\nB",
       "Unable to read line in file {file}\nB",
       "{file}, line 2"},
      {"a weight that is not a number",
       {"A", "B"},
       "A 1\nB nan\n",
       "Line 2 of user weights file {file} holds a weight that is not a finite number\nB nan\n",
       "{file}, line 2"},
      {"an infinite weight",
       {"A"},
       "A -inf and a comment\n",
       "Line 1 of user weights file {file} holds a weight that is not a finite number\n"
       "A -inf and a comment\n",
       "{file}, line 1"},
      {"a weight too large for a float",
       {"A", "B"},
       "A 1e40\nB 1\n",
       "Line 1 of user weights file {file} holds a weight that is not a finite number\nA 1e40\n",
       "{file}, line 1"},
      {"one line too few",
       {"A", "B", "C"},
       "A 1\nB 2\n",
       "Not enough lines in file {file}",
       "{file}, line 2"},
      {"an empty file", {"A"}, "", "Not enough lines in file {file}", "{file}"},
      {"a negative weight",
       {"A", "B"},
       "A 1\nB -0.5\n",
       "Line 2 of user weights file {file} holds a negative weight\nB -0.5\n",
       "{file}, line 2"},
      {"a hexadecimal weight",
       {"A", "B"},
       "A 1\nB 0x1p-3 hex\n",
       "Line 2 of user weights file {file} holds a weight that is not a decimal number\n"
       "B 0x1p-3 hex\n",
       "{file}, line 2"},
      {"a name that is not in the file",
       {"A", "B", "C"},
       "A 1\nX 2\nC 3\n",
       std::string(kUnmatched) + "\n(no name in user weights file {file} matches sequence B)",
       "{file}"},
      {"names that differ after the fifteenth letter",
       {"a_name_longer_than_fifteen_1"},
       "a_name_longer_than_fifteen_2 1\n",
       std::string(kUnmatched) +
           "\n(no name in user weights file {file} matches sequence a_name_longer_than_fifteen_1)",
       "{file}"},
      {"a name given twice, by case",
       {"alpha", "beta", "gamma"},
       "Alpha 0.5\nbeta 3\nalpha 2\n",
       "The name alpha is given twice in user weights file {file}",
       "{file}"},
      {"two sequences that differ by case match one name",
       {"alpha", "ALPHA"},
       "alpha 1\nbeta 2\n",
       "Sequences alpha and ALPHA of alignment file  both match the name alpha of user weights "
       "file {file}\n(names are compared without regard to case)",
       "{file}"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    EXPECT_EQ(userWeights(c.names, c.file), 0);
    EXPECT_EQ(error(), withFile(c.message));
    EXPECT_EQ(errorDetail(), withFile(c.detail));
    EXPECT_EQ(st.fin, nullptr);
  }
}

TEST_F(Weights, ShowsWhenTheWeightsFileCannotBeOpened) {
  useNames({"A"});
  const struct {
    WMODE mode;
    std::string path;
    const char* message;
  } cases[] = {
      {USER, (dir_ / "missing.wts").string(), "Unable to open user weight file"},
      {USER, dir_.string(), "Unable to open user weight file"},
      {GERS, (dir_ / "missing.fig").string(), "Unable to open figure info file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    host.messages.clear();
    st.TheMode = c.mode;
    st.userfile = st.figfile = c.path;
    EXPECT_EQ(GetWeights(st, host), 0);
    EXPECT_EQ(error(), c.message);
  }
  EXPECT_EQ(report(), "");
}

// A tree drawn from its node groups, a line of another command, and one
// label per leaf.
std::string figure(const std::vector<std::string>& commands,
                   const std::vector<std::string>& labels) {
  std::string text;
  for (const std::string& c : commands) text += " " + c + "\n";
  text += " c\n";
  for (std::size_t k = 0; k < labels.size(); ++k) {
    text += " m " + std::to_string(k + 1) + " -0.1\n pt" + labels[k] + "\n";
  }
  return text;
}

const std::vector<std::string> kThreeLeaves = {"m 1 0",     "d 1 0.3",   "d 2 0.3", "d 2 0",
                                               "m 1.5 0.3", "d 1.5 0.7", "d 3 0.7", "d 3 0"};

TEST_F(Weights, ReportsTreeWeightsByLeafName) {
  // Leaves 1 and 2 take 15/17 each, leaf 3 21/17.
  ASSERT_EQ(treeWeights({"seqA", "Seq_B", "SEQ_c"},
                        figure(kThreeLeaves, {"seq_c", "SEQA the first", "seq_b"})),
            1)
      << error();
  EXPECT_EQ(report(),
            withFile(std::string("Weights by Gerstein algorithm (J Mol Biol (1994) 236 1067-1078)\n"
                                 "Tree data from {file}\n") +
                     kIgnoringCase +
                     "\nWeightings used:\n"
                     "seqA  0.882353\n"
                     "Seq_B  1.235294\n"
                     "SEQ_c  0.882353\n"
                     "\n"));
  EXPECT_FALSE(st.nodes.allocated());
  EXPECT_EQ(st.fin, nullptr);
}

TEST_F(Weights, ShowsWhyTheTreeCannotBeUsed) {
  const std::vector<std::string> kFive = {"S1", "S2", "S3", "S4", "S5"};
  const FailureCase cases[] = {
      {"a message of the reader",
       {"S1", "S2"},
       " m 1 0\n d 1.5 0.4\n d 2 0.4\n d 2 0\n",
       "Cannot read nodes\nNode at  0.400000 has incorrect left leg"},
      {"a node too few",
       {"S1", "S2", "S3"},
       figure({"m 1 0", "d 1 0.3", "d 2 0.3", "d 2 0"}, {"S1", "S2", "S3"}),
       "Number of nodes in tree does not match number of\nsequences in alignment data"},
      {"the node count is checked before the tree",
       {"S1", "S2", "S3"},
       figure({"m 1 0", "d 1 0.3", "d 1 0.3", "d 1 0"}, {"S1", "S2", "S3"}),
       "Number of nodes in tree does not match number of\nsequences in alignment data"},
      {"the last leaf without a label",
       {"S1", "S2", "S3"},
       figure(kThreeLeaves, {"S1", "S2"}),
       std::string(kUnmatched) + "\n(no name in tree file {file} matches sequence S3)"},
      {"an empty label",
       {"S1", "S2", "S3"},
       figure(kThreeLeaves, {"S1", "S2", ""}),
       std::string(kUnmatched) + "\n(no name in tree file {file} matches sequence S3)"},
      {"a label given twice",
       {"S1", "S2", "S3"},
       figure(kThreeLeaves, {"S1", "s2", "S2"}),
       "The name S2 is given twice in tree file {file}"},
      {"a leaf under two legs",
       {"S1", "S2", "S3"},
       figure(
           {"m 1 0", "d 1 0.3", "d 2 0.3", "d 2 0", "m 2 0", "d 2 0.7", "d 1.5 0.7", "d 1.5 0.3"},
           {"S1", "S2", "S3"}),
       "Cannot read nodes\nLeaf 2 is the foot of two legs, of the nodes at  0.300000 and  "
       "0.700000\n(each leaf, at x = 1 to 3, stands under exactly one leg)"},
      // The right foot at 0.505, meant for the second node, stands on the
      // first one, at 0.500.
      {"two nodes closer than 0.01", kFive,
       figure({"m 1 0", "d 1 0.5", "d 2 0.5", "d 2 0", "m 3 0", "d 3 0.505", "d 4 0.505", "d 4 0",
               "m 1.5 0.5", "d 1.5 0.7", "d 3.5 0.7", "d 3.5 0.505", "m 2.5 0.7", "d 2.5 0.9",
               "d 5 0.9", "d 5 0"},
              kFive),
       "Cannot read nodes\nThe nodes at  0.500000 and  0.505000 are less than 0.01 apart in "
       "height,\nso the legs drawn down to them cannot be told apart\n"
       "(node heights must differ by at least 0.01)"},
      {"a node under two legs", kFive,
       figure({"m 1 0", "d 1 0.3", "d 2 0.3", "d 2 0", "m 3 0", "d 3 0.5", "d 4 0.5", "d 4 0",
               "m 1.5 0.3", "d 1.5 0.7", "d 5 0.7", "d 5 0", "m 1.5 0.3", "d 1.5 0.9", "d 3 0.9",
               "d 3 0.7"},
              kFive),
       "Cannot read nodes\nThe nodes at  0.700000 and  0.900000 both stand on the node at  "
       "0.300000\n(every node but the top one stands under exactly one leg;\n"
       "node heights must differ by at least 0.01)"},
      {"a tree of height 0",
       {"S1", "S2"},
       figure({"m 1 0", "d 1 0", "d 2 0", "d 2 0"}, {"S1", "S2"}),
       "Unable to compute the weights from the tree\n"
       "The weights of the leaves add up to 0\n(the tree is drawn with no height)"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    EXPECT_EQ(treeWeights(c.names, c.file), 0);
    EXPECT_EQ(error(), withFile(c.message));
    EXPECT_FALSE(st.nodes.allocated());
    EXPECT_EQ(st.fin, nullptr);
  }
}

TEST_F(Weights, ShowsWhenTheTreeCannotBeWeighedForWantOfMemory) {
  useNames({"S1", "S2", "S3"});
  st.TheMode = GERS;
  st.figfile = write("tree.fig", figure(kThreeLeaves, {"S1", "S2", "S3"}));
  // The node table first, then the work list of the weights.
  st.allocation_hook.failAllocation(2);
  EXPECT_EQ(GetWeights(st, host), 0);
  EXPECT_EQ(error(), "Unable to assign memory when getting weights");
  EXPECT_FALSE(st.nodes.allocated());
}

// The same weighting step on Newick trees.
class NewickWeights : public Weights {
 protected:
  int newickWeights(const std::vector<std::string>& names, const std::string& tree) {
    useNames(names);
    st.TheMode = GERS;
    st.figfile = write("tree.nwk", tree);
    return GetWeights(st, host);
  }

  // Weighs the tree in `path`; gives the weights, and in `lines` what the
  // step added to the report, with "{file}" for the path.
  std::vector<float> weigh(const std::vector<std::string>& names, const std::string& path,
                           std::string& lines) {
    host.messages.clear();
    useNames(names);
    st.TheMode = GERS;
    st.figfile = path;
    EXPECT_EQ(GetWeights(st, host), 1) << error();
    const std::string whole = report();
    lines = whole.substr(seen_);
    seen_ = whole.size();
    for (std::size_t at; (at = lines.find(path)) != std::string::npos;) {
      lines.replace(at, path.size(), "{file}");
    }
    return weights();
  }

 private:
  std::size_t seen_ = 0;
};

const std::filesystem::path kExamples = TARVELIN_EXAMPLES;

// A tree given as getwt's node table (children before parents, the top node
// last), drawn with leaf k at x = k and labelled Sk; the leaves must stand
// in order 1 to n from left to right.
std::string drawnTree(const std::vector<NODE>& nodes, long leaves) {
  std::vector<float> x(nodes.size());
  auto footX = [&](long leg) { return leg > 0 ? static_cast<float>(leg) : x[-leg]; };
  auto footY = [&](long leg) { return leg > 0 ? 0.0f : nodes[-leg].y; };
  std::string text = " t drawn by the test\n";
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    const NODE& n = nodes[i];
    const float left = footX(n.left), right = footX(n.right), h = n.y;
    x[i] = (left + right) / 2;
    text += format(" m %.9g %.9g\n d %.9g %.9g\n d %.9g %.9g\n d %.9g %.9g\n",
                   static_cast<double>(left), static_cast<double>(footY(n.left)),
                   static_cast<double>(left), static_cast<double>(h), static_cast<double>(right),
                   static_cast<double>(h), static_cast<double>(right),
                   static_cast<double>(footY(n.right)));
  }
  text += " c labels\n";
  for (long k = 1; k <= leaves; ++k) text += format(" m %ld -0.02\n ptS%ld\n", k, k);
  return text;
}

// The same tree in Newick, each length the float difference of the two
// heights, written with all the digits a float has.
std::string newickTree(const std::vector<NODE>& nodes) {
  std::function<std::string(long, float)> subtree = [&](long leg, float above) {
    const float height = leg > 0 ? 0.0f : nodes[-leg].y;
    const std::string length = format(":%.9g", static_cast<double>(above - height));
    if (leg > 0) return format("S%ld", leg) + length;
    const NODE& n = nodes[-leg];
    return format("(%s,%s)%s", subtree(n.left, n.y).c_str(), subtree(n.right, n.y).c_str(),
                  length.c_str());
  };
  const NODE& top = nodes.back();
  return format("(%s,%s);\n", subtree(top.left, top.y).c_str(), subtree(top.right, top.y).c_str());
}

TEST_F(NewickWeights, WeighATreeAsTheSameTreeDrawn) {
  const struct {
    const char* what;
    long leaves;
    std::vector<NODE> nodes;
  } cases[] = {
      {"the tree of globins.fig",
       8,
       {{1, 2, 0.06f},
        {0, 3, 0.12f},
        {4, 5, 0.09f},
        {-2, 6, 0.18f},
        {-1, -3, 0.30f},
        {7, 8, 0.24f},
        {-4, -5, 0.45f}}},
      {"the same with uneven heights",
       8,
       {{1, 2, 0.0613f},
        {0, 3, 0.1297f},
        {4, 5, 0.0871f},
        {-2, 6, 0.1838f},
        {-1, -3, 0.3071f},
        {7, 8, 0.2419f},
        {-4, -5, 0.4523f}}},
      {"a caterpillar",
       6,
       {{1, 2, 0.0137f}, {0, 3, 0.0931f}, {-1, 4, 0.1123f}, {-2, 5, 0.5789f}, {-3, 6, 0.6007f}}},
      {"a balanced tree",
       8,
       {{1, 2, 0.0711f},
        {3, 4, 0.0233f},
        {0, -1, 0.1777f},
        {5, 6, 0.0457f},
        {7, 8, 0.3131f},
        {-3, -4, 0.3377f},
        {-2, -5, 0.9091f}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<std::string> names;
    for (long k = 1; k <= c.leaves; ++k) names.push_back(format("S%ld", k));
    std::string drawn_report;
    const std::vector<float> drawn =
        weigh(names, write("tree.fig", drawnTree(c.nodes, c.leaves)), drawn_report);
    std::string newick_report;
    EXPECT_EQ(weigh(names, write("tree.nwk", newickTree(c.nodes)), newick_report), drawn);
    EXPECT_EQ(newick_report, drawn_report);
  }
}

TEST_F(NewickWeights, TheBundledTreesGiveTheSameReport) {
  // globins.dnd writes the lengths of globins.fig as plain decimals: the same
  // weights to the printed digit.
  const std::vector<std::string> globins = {"HBA_HUMAN", "HBA_HORSE",  "HBA_MOUSE", "HBB_HUMAN",
                                            "HBB_HORSE", "HBB1_MOUSE", "MYG_PHYMC", "MYG_HUMAN"};
  std::string drawn;
  weigh(globins, (kExamples / "globins.fig").string(), drawn);
  std::string newick;
  weigh(globins, (kExamples / "globins.dnd").string(), newick);
  EXPECT_EQ(newick, drawn);
}

TEST_F(NewickWeights, ReportsTheNegativeLengthsCountedAs0) {
  // seqA and SEQ_c 0.3 each and 0.4 shared between them, Seq_B 0.7, d 0:
  // 0.5, 0.7, 0.5 and 0, whose mean is 0.425.
  const std::string kWeights =
      std::string(kIgnoringCase) +
      "\nWeightings used:\nseqA  1.176471\nSeq_B  1.647059\nSEQ_c  1.176471\nd  0.000000\n\n";
  const struct {
    const char* what;
    std::string tree;
    std::string negative_line;
  } cases[] = {
      {"two negative lengths, and the root's, which is not counted",
       "((SEQA:0.3,'seq_c of the tree':0.3):0.4,(seq_b:0.7,D:-0.25):-1e-3)[&R]:-5;",
       "Negative branch lengths counted as 0: 2\n"},
      {"-0, which is not negative", "((SEQA:0.3,seq_c:0.3):0.4,seq_b:0.7,D:-0);", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string lines;
    weigh({"seqA", "Seq_B", "SEQ_c", "d"}, write("tree.nwk", c.tree), lines);
    EXPECT_EQ(lines,
              "Weights by Gerstein algorithm (J Mol Biol (1994) 236 1067-1078)\n"
              "Tree data from {file}\n" +
                  c.negative_line + kWeights);
  }
}

TEST_F(NewickWeights, ShowsWhyTheTreeCannotBeUsed) {
  const FailureCase cases[] = {
      {"a message of the reader",
       {"S1", "S2"},
       "(S1:1,\nS2);",
       "Cannot read tree\nLine 2 of tree file {file} holds ')' at column 3 where leaf S2 needs "
       "':' and its branch length\nS2);",
       "{file}, line 2"},
      {"a leaf too few",
       {"S1", "S2", "S3"},
       "(S1:1,S2:1);",
       "Cannot read tree\nTree file {file} holds 2 leaves, fewer than the alignment's 3 "
       "sequences\n(the tree has one leaf for each sequence)",
       "{file}, line 1"},
      {"a leaf named as no sequence",
       {"S1", "S2"},
       "(S1:1,S3:1);",
       std::string(kUnmatched) + "\n(no name in tree file {file} matches sequence S2)",
       "{file}"},
      {"a leaf named twice",
       {"S1", "S2", "S3"},
       "(S1:1,(s1:1,S2:1):1);",
       "The name s1 is given twice in tree file {file}",
       "{file}"},
      {"a subtree of length 0",
       {"S1", "S2", "S3"},
       "(\n(S1:0,S2:0)\n:1,S3:1);",
       "Unable to compute the weights from the tree\n"
       "The leaves below the node that ends on line 2 have no weight\n"
       "(every branch below that node has length 0)",
       "{file}, line 2"},
      {"a tree of length 0",
       {"S1", "S2"},
       "(S1:0,S2:-1);",
       "Unable to compute the weights from the tree\n"
       "The weights of the leaves add up to 0\n(every branch of the tree has length 0)"},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    EXPECT_EQ(newickWeights(c.names, c.file), 0);
    EXPECT_EQ(error(), withFile(c.message));
    EXPECT_EQ(errorDetail(), withFile(c.detail));
    EXPECT_EQ(st.fin, nullptr);
  }
}

TEST_F(NewickWeights, WeighACaterpillarOfAHundredThousandLeaves) {
  // Each node joins the one before and the next leaf. Every leaf has 1; the
  // branch of 99,999 above the first 99,999 leaves gives each of them 1
  // more, and the last leaf has 2: all weigh the same.
  constexpr long kLeaves = 100000;
  std::vector<std::string> names;
  std::string tree(kLeaves - 1, '(');
  tree += "S1:1";
  for (long k = 2; k < kLeaves; ++k) {
    tree += format(",S%ld:1):%s", k, k < kLeaves - 1 ? "0" : "99999");
  }
  tree += ",S100000:2);";
  for (long k = 1; k <= kLeaves; ++k) names.push_back(format("S%ld", k));
  ASSERT_EQ(newickWeights(names, tree), 1) << error();
  EXPECT_EQ(weights(), std::vector<float>(kLeaves, 1.0f));
}

}  // namespace
}  // namespace tarvelin
