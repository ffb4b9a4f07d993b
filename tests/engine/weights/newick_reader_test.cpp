#include "engine/weights/newick_reader.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/io/input_files.h"
#include "tests/engine/weights/weights_fixture.h"
#include "tests/support/memory_file.h"

namespace tarvelin {
namespace {

using testing::MemoryFile;

TEST(IsNewick, LooksAtTheFirstCharacterPastSpaceAndComments) {
  const struct {
    std::string text;
    bool newick;
  } cases[] = {
      {"(A:1,B:1);", true},
      {" \t\r\n\n  (A:1,B:1);", true},
      {"[&R] (A:1,B:1);", true},
      {"[a comment\nover two lines]\n(A:1,B:1);", true},
      {"\xef\xbb\xbf(A:1,B:1);", true},
      {"", false},
      {" m 1 0\n d 1 0.4\n", false},
      {"%t a drawing (with a title)\n", false},
      {"A;", false},
      {"[a comment that never ends (A:1,B:1);", true},
      {"  [&R]", true},
      {"\xef\xbb\xbf \xef\xbb\xbf(A:1,B:1);", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    MemoryFile file(c.text);
    EXPECT_EQ(isNewick(file.get()), c.newick);
    EXPECT_EQ(file.unread(), c.text);
  }
}

class ReadNewick : public testing::WeightsTest {
 protected:
  bool read(long nseq, const std::string& text) {
    useSequences(nseq);
    st.figfile = write("tree.nwk", text);
    st.fin = openInput(st.figfile);
    EXPECT_NE(st.fin, nullptr);
    const bool result = readNewick(st, host, tree);
    closeStream(st.fin);
    return result;
  }

  std::vector<std::string> leafNames() const {
    return {st.leaf_names.data(), st.leaf_names.data() + st.nseq};
  }

  // The text with "{file}" standing for the tree file's path.
  std::string withFile(std::string text) const {
    if (const std::size_t at = text.find("{file}"); at != std::string::npos) {
      text.replace(at, 6, st.figfile);
    }
    return text;
  }

  NewickTree tree;
};

// A branch as the tables write it: leaf or inner, first leaf, leaves, length.
struct B {
  bool leaf;
  long first;
  long leaves;
  float length;
};

struct TreeCase {
  const char* what;
  std::string text;
  std::vector<std::string> leaves;
  std::vector<B> branches;
  long negative = 0;
};

TEST_F(ReadNewick, ReadsTheTreesAsTheyAreWritten) {
  const TreeCase cases[] = {
      {"two leaves", "(A:0.5,B:0.25);", {"A", "B"}, {{true, 0, 1, 0.5f}, {true, 1, 1, 0.25f}}},
      {"a rooted tree, children before parents, the root's length ignored",
       "((A:1,B:2):0.5,C:3):9;",
       {"A", "B", "C"},
       {{true, 0, 1, 1}, {true, 1, 1, 2}, {false, 0, 2, 0.5f}, {true, 2, 1, 3}}},
      {"three children at the top and an inner node of three",
       "(A:1,(B:1,C:2,D:3):0.5,E:4);",
       {"A", "B", "C", "D", "E"},
       {{true, 0, 1, 1},
        {true, 1, 1, 1},
        {true, 2, 1, 2},
        {true, 3, 1, 3},
        {false, 1, 3, 0.5f},
        {true, 4, 1, 4}}},
      {"quoted labels",
       "('it''s':1,'HBA HUMAN, (adult); [x]':2,'''':3);",
       {"it's", "HBA HUMAN, (adult); [x]", "'"},
       {{true, 0, 1, 1}, {true, 1, 1, 2}, {true, 2, 1, 3}}},
      {"a quoted label over two lines",
       "('two\nlines':1,B:1);",
       {"two\nlines", "B"},
       {{true, 0, 1, 1}, {true, 1, 1, 1}}},
      {"underscores stay, and any other character but the few that separate",
       "(HBA_HUMAN:1,b-2.x/y|z*:1);",
       {"HBA_HUMAN", "b-2.x/y|z*"},
       {{true, 0, 1, 1}, {true, 1, 1, 1}}},
      {"comments anywhere between tokens",
       "[&R] ([a]A[b]:[c]1[d],[e\n(still one, ]B:1)[f];",
       {"A", "B"},
       {{true, 0, 1, 1}, {true, 1, 1, 1}}},
      {"one node per line, as aligners write guide trees, with CR LF",
       "(\r\n(\r\nA:0.1,\r\nB:0.2)\r\n:0.3,\r\nC:0.4);\r\n",
       {"A", "B", "C"},
       {{true, 0, 1, 0.1f}, {true, 1, 1, 0.2f}, {false, 0, 2, 0.3f}, {true, 2, 1, 0.4f}}},
      {"white space around the colon and a length on the next line",
       "( A :\t1 ,\nB\n:\n2 ) ;",
       {"A", "B"},
       {{true, 0, 1, 1}, {true, 1, 1, 2}}},
      {"inner labels and support values are ignored",
       "((A:1,B:1)95:0.5,(C:1,D:1)'clade x':0.25)root;",
       {"A", "B", "C", "D"},
       {{true, 0, 1, 1},
        {true, 1, 1, 1},
        {false, 0, 2, 0.5f},
        {true, 2, 1, 1},
        {true, 3, 1, 1},
        {false, 2, 2, 0.25f}}},
      {"negative lengths count as 0, the root's is not counted",
       "((A:-0.1,B:1):-2,C:1):-5;",
       {"A", "B", "C"},
       {{true, 0, 1, 0}, {true, 1, 1, 1}, {false, 0, 2, 0}, {true, 2, 1, 1}},
       2},
      {"-0 is 0 and not negative",
       "(A:-0,B:-0.0e3);",
       {"A", "B"},
       {{true, 0, 1, 0}, {true, 1, 1, 0}}},
      {"decimal lengths as %g reads them",
       "(A:1e-3,B:+2.5E1,C:.5,D:25e-2);",
       {"A", "B", "C", "D"},
       {{true, 0, 1, 0.001f}, {true, 1, 1, 25}, {true, 2, 1, 0.5f}, {true, 3, 1, 0.25f}}},
      {"a byte order mark, and text after the tree",
       "\xef\xbb\xbf(A:1,B:1); ((( anything\n)))",
       {"A", "B"},
       {{true, 0, 1, 1}, {true, 1, 1, 1}}},
      {"a last line without a line end",
       "(A:1,\nB:1);",
       {"A", "B"},
       {{true, 0, 1, 1}, {true, 1, 1, 1}}},
  };
  for (const TreeCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    ASSERT_TRUE(read(static_cast<long>(c.leaves.size()), c.text)) << error();
    EXPECT_EQ(leafNames(), c.leaves);
    ASSERT_EQ(tree.branches.size(), c.branches.size());
    for (std::size_t i = 0; i < c.branches.size(); ++i) {
      const Branch& got = tree.branches[i];
      const B& want = c.branches[i];
      EXPECT_EQ(got.leaf, want.leaf) << i;
      EXPECT_EQ(got.first_leaf, want.first) << i;
      EXPECT_EQ(got.leaves, want.leaves) << i;
      EXPECT_EQ(got.length, want.length) << i;
      EXPECT_FALSE(std::signbit(got.length)) << i;
    }
    EXPECT_EQ(tree.negative_lengths, c.negative);
  }
}

TEST_F(ReadNewick, GivesEachBranchTheLineWhereItsNodeEnds) {
  ASSERT_TRUE(read(3, "(\n(\nA:1,\nB\n:1)\n:1,\nC:1);")) << error();
  std::vector<long> lines;
  for (const Branch& b : tree.branches) lines.push_back(b.line);
  EXPECT_EQ(lines, (std::vector<long>{3, 4, 5, 7}));
}

struct FailureCase {
  const char* what;
  long nseq;
  std::string text;
  std::string message;  // "{file}" stands for the tree file's path
  long line;            // of the detail; 0 names only the file
};

TEST_F(ReadNewick, ShowsWhyTheTreeCannotBeRead) {
  const std::string kLong = "(S1:0.1,S2:0.1,S3:0.1,S4:0.1,S5:0.1,S6:0.1,S7:0.1,S8:0.1,S9:0.1,";
  const FailureCase cases[] = {
      {"an empty file", 2, "",
       "Cannot read tree\nTree file {file} ends before the ';' that ends "
       "the tree",
       0},
      {"no ';'", 2, "(A:1,B:1)\n",
       "Cannot read tree\nTree file {file} ends before the ';' that ends the tree", 1},
      {"a bracket left open", 3, "(A:1,\n(B:1,C:1):1\n\n",
       "Cannot read tree\nTree file {file} ends before the ';' that ends the tree", 3},
      {"a comment that never ends", 2, "(A:1,B:1)[oops\n;\n",
       "Cannot read tree\nTree file {file} ends inside the comment that begins on line 1", 1},
      {"a quote that never ends", 2, "(A:1,\n'B:1);\n",
       "Cannot read tree\nTree file {file} ends inside the quoted label that begins on line 2", 2},
      {"a quoted inner label that never ends", 2, "(A:1,B:1)'x;\n",
       "Cannot read tree\nTree file {file} ends inside the quoted label that begins on line 1", 1},
      {"no '(' first", 1, "A:1;\n",
       "Cannot read tree\nLine 1 of tree file {file} holds 'A' at column 1 where '(' was "
       "expected\nA:1;\n",
       1},
      {"a leaf without a label", 2, "(A:1,:1);\n",
       "Cannot read tree\nLine 1 of tree file {file} has a leaf without a label at column 6\n"
       "(A:1,:1);\n",
       1},
      {"an empty pair of brackets", 2, "(A:1,());",
       "Cannot read tree\nLine 1 of tree file {file} has a leaf without a label at column 7\n"
       "(A:1,());",
       1},
      {"an empty quoted label", 2, "(A:1,'':1);",
       "Cannot read tree\nLine 1 of tree file {file} has a leaf without a label at column 6\n"
       "(A:1,'':1);",
       1},
      {"a leaf without a length", 2, "(A,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds ',' at column 3 where leaf A needs ':' "
       "and its branch length\n(A,B:1);",
       1},
      {"the last leaf without a length, on the next line", 2, "(A:1,B\n);",
       "Cannot read tree\nLine 2 of tree file {file} holds ')' at column 1 where leaf B needs ':' "
       "and its branch length\n);",
       2},
      {"an inner node without a length", 3, "((A:1,B:1)\n,C:1);",
       "Cannot read tree\nLine 2 of tree file {file} holds ',' at column 1 where the node closed "
       "on line 1 needs ':' and its branch length\n,C:1);",
       2},
      {"a node of one child", 2, "((A:1):1,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} closes a node of only one child at column 6\n"
       "(every node of the tree joins two or more)\n((A:1):1,B:1);",
       1},
      {"a root of one child", 1, "(A:1);",
       "Cannot read tree\nLine 1 of tree file {file} closes a node of only one child at column 5\n"
       "(every node of the tree joins two or more)\n(A:1);",
       1},
      {"a space inside an unquoted label", 2, "(HBA HUMAN:1,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds 'H' at column 6 where ':' and a branch "
       "length was expected\n(HBA HUMAN:1,B:1);",
       1},
      {"a character of two bytes", 2, "(A:1 \xc3\xa9,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds '\xc3\xa9' at column 6 where ',' or "
       "')' was expected\n(A:1 \xc3\xa9,B:1);",
       1},
      {"two lengths", 2, "(A:1 2,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds '2' at column 6 where ',' or ')' was "
       "expected\n(A:1 2,B:1);",
       1},
      {"a bracket too many", 2, "(A:1,B:1)):1;",
       "Cannot read tree\nLine 1 of tree file {file} holds ')' at column 10 where ';' was "
       "expected\n(A:1,B:1)):1;",
       1},
      {"a stray ']'", 2, "(]A:1,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds ']' at column 2 where a label or '(' "
       "was expected\n(]A:1,B:1);",
       1},
      {"a ':' without a length", 2, "(A:,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds ',' at column 4 where a branch length "
       "was expected\n(A:,B:1);",
       1},
      {"a length that is not a number", 2, "(A:1x,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds a branch length that is not a number "
       "at column 4: 1x\n(A:1x,B:1);",
       1},
      {"a hexadecimal length", 2, "(A:0x1p-3,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds a branch length that is not a number "
       "at column 4: 0x1p-3\n(A:0x1p-3,B:1);",
       1},
      {"a length with an unprintable byte", 2, "(A:1\x01,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds a branch length that is not a number "
       "at column 4: 1\\x01\n(A:1\\x01,B:1);",
       1},
      {"a length that is not a finite number", 2, "(A:nan,B:1);",
       "Cannot read tree\nLine 1 of tree file {file} holds a branch length that is not a finite "
       "number at column 4: nan\n(A:nan,B:1);",
       1},
      {"a length too large for a float", 2, "(A:1,B:1):1e40;",
       "Cannot read tree\nLine 1 of tree file {file} holds a branch length that is not a finite "
       "number at column 11: 1e40\n(A:1,B:1):1e40;",
       1},
      {"a leaf too many", 2, "(A:1,\nB:1,\nC:1);",
       "Cannot read tree\nTree file {file} holds more leaves than the alignment's 2 sequences\n"
       "(the tree has one leaf for each sequence)",
       3},
      {"a leaf too few", 3, "(A:1,\nB:1);",
       "Cannot read tree\nTree file {file} holds 2 leaves, fewer than the alignment's 3 "
       "sequences\n(the tree has one leaf for each sequence)",
       2},
      {"a long line is quoted around the place", 12, kLong + "S10:0.1,S11:0.1 S12:0.1);\n",
       "Cannot read tree\nLine 1 of tree file {file} holds 'S' at column 81 where ',' or ')' was "
       "expected\n...S8:0.1,S9:0.1,S10:0.1,S11:0.1 S12:0.1);\n",
       1},
      {"and shortened on both sides", 12, kLong + "S10:0.1,S11:0.1 S12:0.1," + kLong + ");\n",
       "Cannot read tree\nLine 1 of tree file {file} holds 'S' at column 81 where ',' or ')' was "
       "expected\n...S8:0.1,S9:0.1,S10:0.1,S11:0.1 S12:0.1,(S1:0.1,S2:0.1,S3:0.1,...",
       1},
  };
  for (const FailureCase& c : cases) {
    SCOPED_TRACE(c.what);
    host.messages.clear();
    EXPECT_FALSE(read(c.nseq, c.text));
    EXPECT_EQ(error(), withFile(c.message));
    EXPECT_EQ(errorDetail(), lineDetail(st.figfile, c.line));
  }
}

TEST_F(ReadNewick, ReadsACaterpillarOfAHundredThousandLeaves) {
  // Each node joins the one before and the next leaf, both ways round: the
  // tree is as deep as it has leaves.
  constexpr long kLeaves = 100000;
  std::string left(kLeaves - 1, '(');
  left += "S1:1";
  std::string right;
  for (long k = 2; k <= kLeaves; ++k) {
    left += format(",S%ld:1):0.5", k);
    right += format("(S%ld:1,", k - 1);
  }
  right += format("S%ld:1", kLeaves);
  for (long k = 2; k < kLeaves; ++k) right += "):0.5";
  right += ");";
  left += ";";
  // The root's children are the node of the first 99,999 leaves and the
  // last leaf, or the first leaf and the node of all the others: its last
  // child's branch comes last.
  const struct {
    std::string text;
    Branch last;
  } cases[] = {
      {left, {true, kLeaves - 1, 1, 1, 1}},
      {right, {false, 1, kLeaves - 1, 0, 1}},
  };
  for (const auto& c : cases) {
    host.messages.clear();
    ASSERT_TRUE(read(kLeaves, c.text)) << error();
    ASSERT_EQ(tree.branches.size(), static_cast<std::size_t>(2 * kLeaves - 2));
    EXPECT_EQ(st.leaf_names[kLeaves - 1], format("S%ld", kLeaves));
    EXPECT_EQ(tree.branches.back().leaf, c.last.leaf);
    EXPECT_EQ(tree.branches.back().first_leaf, c.last.first_leaf);
    EXPECT_EQ(tree.branches.back().leaves, c.last.leaves);
  }
}

}  // namespace
}  // namespace tarvelin
