#include "engine/alignment/alignment_reader.h"

#include <gtest/gtest.h>

#include "engine/alignment/alignment_store.h"
#include "engine/core/residue_codes.h"
#include "tests/support/alignment_generator.h"
#include "tests/support/memory_file.h"
#include "tests/support/recording_host.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using testing::MemoryFile;
using testing::RecordingHost;

struct Reading {
  bool ok = false;
  long nseq = 0;
  long num = 0;
  std::vector<std::string> names;
  std::vector<std::vector<int>> rows;
  std::vector<std::string> messages;
  std::vector<std::string> details;
};

void record(const RecordingHost& host, Reading& result) {
  result.messages = host.texts();
  for (const Message& m : host.messages) {
    result.details.push_back(m.detail);
    EXPECT_EQ(m.caption, "Tarvelin");
    EXPECT_EQ(m.icon, Icon::Stop);
  }
}

// The arrays of the size the counting pass found.
void allocateFound(RunState& st) {
  st.NSEQ = st.nseq;
  st.NUM = st.num;
  st.Psize = st.NSEQ * st.NUM;
  EXPECT_TRUE(st.prot.allocate(st.Psize, st.allocation_hook));
  EXPECT_TRUE(st.names.allocate(st.NSEQ, st.allocation_hook));
}

// What the arrays hold after a reading that succeeded.
void keepRead(const RunState& st, Reading& result) {
  result.ok = true;
  result.nseq = st.nseq;
  result.num = st.num;
  for (long i = 0; i < st.nseq; ++i) {
    result.names.push_back(st.names[i]);
    result.rows.emplace_back(st.prot.data() + i * st.num, st.prot.data() + (i + 1) * st.num);
  }
}

// The reading of a compressed file: the counting pass alone, keeping the
// residues in a store that then moves into the arrays.
Reading readOnce(const std::string& text) {
  RunState st;
  st.msffile = "test.msf";
  RecordingHost host;
  Reading result;
  MemoryFile file(text);
  AlignmentStore store;
  if (readBlockInterleavedOnce(st, host, file.get(), st.nseq, st.num, store)) {
    EXPECT_EQ(store.sequences(), st.nseq);
    allocateFound(st);
    store.moveInto(st);
    keepRead(st, result);
  }
  record(host, result);
  return result;
}

// Runs the counting pass on `text`, then the filling pass on `refill` (the
// same text unless the test rewrites the file between the passes). Without
// `refill`, the reading in one pass must give the same, messages included.
Reading readAlignment(const std::string& text, const std::string* refill = nullptr) {
  RunState st;
  st.msffile = "test.msf";
  RecordingHost host;
  Reading result;
  MemoryFile counting(text);
  if (ReadSeq(st, host, counting.get(), st.nseq, st.num, 1) == 1) {
    allocateFound(st);
    MemoryFile filling(refill != nullptr ? *refill : text);
    if (ReadSeq(st, host, filling.get(), st.nseq, st.num, 0) == 1) keepRead(st, result);
  }
  record(host, result);
  if (refill == nullptr) {
    const Reading once = readOnce(text);
    EXPECT_EQ(once.ok, result.ok);
    EXPECT_EQ(once.nseq, result.nseq);
    EXPECT_EQ(once.num, result.num);
    EXPECT_TRUE(once.names == result.names);
    EXPECT_TRUE(once.rows == result.rows);
    EXPECT_EQ(once.messages, result.messages);
    EXPECT_EQ(once.details, result.details);
  }
  return result;
}

const std::string kHeader = "A test alignment\n  Name: one Len: 20\n//\n\n    1    10\n";

TEST(AlignmentReader, ReadsNamesAndResidueCodesOfEveryBlock) {
  const Reading r = readAlignment(kHeader +
                                  "one   ACDEFGHIKL MNPQRSTVWY  20\n"
                                  "two   .....*ACDE ~~~~~~~~~~  20\n"
                                  "\n"
                                  "      21\n"
                                  "renamed  .....*ACDE\n"
                                  "other    WY~ACDEF.*\n");
  ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.messages);
  EXPECT_EQ(r.nseq, 2);
  EXPECT_EQ(r.num, 30);
  EXPECT_EQ(r.names, (std::vector<std::string>{"one", "two"}));
  std::vector<int> first;
  for (int c = 0; c < 20; ++c) first.push_back(c);
  for (int c : {20, 20, 20, 20, 20, 20, 0, 1, 2, 3}) first.push_back(c);
  EXPECT_EQ(r.rows[0], first);
  const std::vector<int> second = {20, 20, 20, 20, 20, 20, 0,  1,  2, 3, 20, 20, 20, 20, 20,
                                   20, 20, 20, 20, 20, 18, 19, 20, 0, 1, 2,  3,  4,  20, 20};
  EXPECT_EQ(r.rows[1], second);
}

// The ambiguity codes are residues of their own, in upper case only.
TEST(AlignmentReader, ReadsTheAmbiguityCodes) {
  const Reading r = readAlignment(kHeader + "one BZJX ACXD\n\n");
  ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.messages);
  EXPECT_EQ(r.rows[0], (std::vector<int>{kCodeB, kCodeZ, kCodeJ, kCodeX, 0, 1, kCodeX, 2}));
}

TEST(AlignmentReader, SkipsTheTwoLinesAfterTheHeaderWhateverTheyHold) {
  const Reading r = readAlignment("//\nskipped ACDE\nskipped ACDE\nkept CC\n\n");
  ASSERT_TRUE(r.ok);
  EXPECT_EQ(r.names, std::vector<std::string>{"kept"});
  EXPECT_EQ(r.rows[0], (std::vector<int>{1, 1}));
}

// Files of other tools: CR LF line ends, a last line without a line end,
// names and lines of any length, and any number of empty lines at the end.
TEST(AlignmentReader, AcceptsTheWaysRealFilesEnd) {
  const std::string long_name(40, 'N');
  const std::string long_residues(200, 'A');
  const std::string body = kHeader + long_name + " " + long_residues + "\nb " + long_residues +
                           "\n\n   201\nx GG \ny GG";
  for (const char* ending : {"", "\n", "\n\n", "\n\n\n\n"}) {
    std::string text = body + ending;
    for (const bool crlf : {false, true}) {
      std::string variant;
      for (char c : text) {
        if (c == '\n' && crlf) variant += '\r';
        variant += c;
      }
      const Reading r = readAlignment(variant);
      ASSERT_TRUE(r.ok) << ::testing::PrintToString(variant)
                        << ::testing::PrintToString(r.messages);
      EXPECT_EQ(r.nseq, 2);
      EXPECT_EQ(r.num, 202);
      EXPECT_EQ(r.names[0], long_name);
      EXPECT_EQ(r.rows[1][201], 5);
    }
  }
}

// The message shows the code and quotes the line; what cannot be shown in a
// message is written as \xNN, a UTF-8 character whole.
TEST(AlignmentReader, RejectsCharactersOutsideTheResidueAlphabet) {
  struct Case {
    std::string line;
    std::string code;
    std::string quoted;
  };
  const Case cases[] = {
      {"one ACDa", "a", "one ACDa"},
      {"one AC-D", "-", "one AC-D"},
      {"one AC\tD", "\t", "one AC\tD"},
      {"one ACDEU", "U", "one ACDEU"},
      {"one ACDEO", "O", "one ACDEO"},
      {"one ACDEx", "x", "one ACDEx"},
      {"one AC\x01T", "\\x01", "one AC\\x01T"},
      {std::string("one AC\0D", 8), "\\x00", "one AC\\x00D"},
      {"one AC\rD", "\\x0d", "one AC\\x0dD"},
      {"one AC\xc3\xa9", "\xc3\xa9", "one AC\xc3\xa9"},
      {"one AC\xe9T", "\\xe9", "one AC\\xe9T"},
  };
  for (const Case& c : cases) {
    const Reading r = readAlignment(kHeader + c.line + "\n\n");
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.messages, std::vector<std::string>{"Unrecognized code " + c.code + " in line\n" +
                                                   c.quoted + "\n"});
    EXPECT_EQ(r.details, std::vector<std::string>{"test.msf, line 6"});
  }
}

TEST(AlignmentReader, RejectsWhatTheLayoutDoesNotAllow) {
  struct Case {
    const char* what;
    std::string text;
    std::string message;
    std::string detail;
  };
  const std::vector<Case> cases = {
      {"an empty file", "",
       "Alignment file test.msf ends before the line beginning \"//\" that ends its header",
       "test.msf"},
      {"no header end", "no header here\n",
       "Alignment file test.msf ends before the line beginning \"//\" that ends its header",
       "test.msf, line 1"},
      {"end right after the header", "//\n\n",
       "Alignment file test.msf ends before its first block of sequences", "test.msf, line 2"},
      {"end inside the first block", kHeader + "one AC\ntwo AC\n",
       "Alignment file test.msf ends inside its first block, after line 7\n"
       "(the first block must be ended by an empty line)",
       "test.msf, line 7"},
      {"first block without sequences", kHeader + "\n",
       "The first block of alignment file test.msf holds no sequence line\n(line 6 is empty)",
       "test.msf, line 6"},
      {"end inside a later block", kHeader + "one AC\ntwo AC\n\n  3\none AC\n",
       "Alignment file test.msf ends inside a block, after line 10\n"
       "(every block needs a line for each of the 2 sequences)",
       "test.msf, line 10"},
      {"later block one line short", kHeader + "one AC\ntwo AC\n\n  3\none AC\n\n",
       "Line 11 of alignment file test.msf is empty where a sequence line belongs\n"
       "(every block needs a line for each of the 2 sequences)",
       "test.msf, line 11"},
      {"line of spaces only", kHeader + "one AC\n   \n\n",
       "Line 7 of alignment file test.msf holds no sequence name\n   \n", "test.msf, line 7"},
      {"name without residues", kHeader + "one AC\ntwo   \n\n",
       "Line 7 of alignment file test.msf holds a name but no residues\ntwo   \n",
       "test.msf, line 7"},
      {"residues only after two spaces", kHeader + "one  \n\n",
       "Line 6 of alignment file test.msf holds a name but no residues\none  \n",
       "test.msf, line 6"},
      {"ragged first block", kHeader + "one ACD\ntwo AC\n\n",
       "Line 7 of alignment file test.msf holds 2 residues, the block's first line 3\ntwo AC\n",
       "test.msf, line 7"},
      {"ragged later block", kHeader + "one AC\ntwo AC\n\n  3\none A\ntwo AC\n",
       "Line 11 of alignment file test.msf holds 2 residues, the block's first line 1\ntwo AC\n",
       "test.msf, line 11"},
      {"block not ended by an empty line", kHeader + "one AC\n\n  3\none AC\n  5\none AC\n",
       "Line 10 of alignment file test.msf should be the empty line that ends a block\n  5\n",
       "test.msf, line 10"},
      {"two empty lines between blocks", kHeader + "one AC\n\n  3\none AC\n\n\n  5\none AC\n",
       "Line 12 of alignment file test.msf follows more than one empty line\n"
       "(blocks are separated by exactly one empty line)\n  5\n",
       "test.msf, line 12"},
  };
  for (const Case& c : cases) {
    const Reading r = readAlignment(c.text);
    EXPECT_FALSE(r.ok) << c.what;
    EXPECT_EQ(r.messages, std::vector<std::string>{c.message}) << c.what;
    EXPECT_EQ(r.details, std::vector<std::string>{c.detail}) << c.what;
  }
}

// Large enough for many bands of the store, read whole and with a fault
// late in the file: the one pass and the two agree (readAlignment compares
// them), and the reading gives the generated residues.
TEST(AlignmentReader, ReadsALargeAlignmentOnceAsInTwoPasses) {
  const testing::GeneratedAlignment generated(700, 900);
  const testing::TempDir dir;
  const std::string path = dir.path("large.msf");
  ASSERT_TRUE(generated.write(path, testing::Layout::BlockInterleaved));
  const std::string text = testing::readFile(path);
  const Reading r = readAlignment(text);
  ASSERT_TRUE(r.ok) << ::testing::PrintToString(r.messages);
  ASSERT_EQ(r.nseq, 700);
  ASSERT_EQ(r.num, 900);
  for (const auto& [s, c] : {std::pair{0L, 0L}, std::pair{699L, 899L}, std::pair{350L, 451L}}) {
    const int code = residueCode(generated.residue(s, c, '.'));
    EXPECT_EQ(r.rows[static_cast<std::size_t>(s)][static_cast<std::size_t>(c)], code);
  }
  std::string faulty = text;
  const std::size_t at = faulty.find('K', faulty.size() * 9 / 10);
  ASSERT_NE(at, std::string::npos);
  faulty[at] = 'k';
  const Reading bad = readAlignment(faulty);
  EXPECT_FALSE(bad.ok);
  ASSERT_EQ(bad.messages.size(), 1u);
  EXPECT_TRUE(bad.messages[0].starts_with("Unrecognized code k in line")) << bad.messages[0];
}

// A file rewritten between the two passes must never make the filling pass
// store outside the arrays that the counting pass sized.
TEST(AlignmentReader, RejectsAFileThatChangedBetweenThePasses) {
  const std::string counted = kHeader + "one AC\ntwo AC\n\n";
  for (const std::string& rewritten :
       {kHeader + "one AC\ntwo AC\nthree AC\n\n", kHeader + "one ACD\ntwo ACD\n\n",
        kHeader + "one AC\ntwo AC\n\n  3\none AC\ntwo AC\n", kHeader + "one AC\n\n",
        kHeader + "one A\ntwo A\n\n"}) {
    const Reading r = readAlignment(counted, &rewritten);
    EXPECT_FALSE(r.ok);
    ASSERT_EQ(r.messages.size(), 1u);
    EXPECT_TRUE(
        r.messages[0].starts_with("Alignment file test.msf changed while it was being read"))
        << r.messages[0];
  }
}

}  // namespace
}  // namespace tarvelin
