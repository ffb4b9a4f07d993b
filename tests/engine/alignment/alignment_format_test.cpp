#include "engine/alignment/alignment_format.h"

#include <gtest/gtest.h>

#include "tests/support/memory_file.h"

namespace tarvelin {
namespace {

using testing::MemoryFile;

TEST(AlignmentFormat, TellsTheLayoutByTheFirstLineThatIsNotEmpty) {
  struct Case {
    std::string text;
    AlignmentFormat format;
  };
  const Case cases[] = {
      {"# STOCKHOLM 1.0\n", AlignmentFormat::Stockholm},
      {"CLUSTAL W (1.83) multiple sequence alignment\n", AlignmentFormat::Clustal},
      {"CLUSTAL O(1.2.4) multiple sequence alignment\n", AlignmentFormat::Clustal},
      {"MUSCLE (3.8) multiple sequence alignment\n", AlignmentFormat::Clustal},
      {"PROBCONS version 1.12 multiple sequence alignment\n", AlignmentFormat::Clustal},
      {">HBA_HUMAN\nV-LS\n", AlignmentFormat::Fasta},
      {"\n  \t\n\r\n>one\n", AlignmentFormat::Fasta},
      {"\xef\xbb\xbf>one\n", AlignmentFormat::Fasta},
      {"\xef\xbb\xbf\n# STOCKHOLM 1.0\n", AlignmentFormat::Stockholm},
      {"\xef\xbb\xbf"
       "CLUSTAL\n",
       AlignmentFormat::Clustal},
      // Everything else is the block-interleaved layout, as before.
      {"PileUp\n\n MSF: 30  Type: P\n//\n", AlignmentFormat::BlockInterleaved},
      {"Globins, with > in the title\n>one\n", AlignmentFormat::BlockInterleaved},
      {" >one\n", AlignmentFormat::BlockInterleaved},
      {"#STOCKHOLM 1.0\n", AlignmentFormat::BlockInterleaved},
      {"clustal\n", AlignmentFormat::BlockInterleaved},
      {"//\n>one\n", AlignmentFormat::BlockInterleaved},
      {"", AlignmentFormat::BlockInterleaved},
      {"\n \n", AlignmentFormat::BlockInterleaved},
  };
  for (const Case& c : cases) {
    MemoryFile file(c.text);
    EXPECT_EQ(recogniseAlignment(file.get()), c.format) << ::testing::PrintToString(c.text);
    // The reader gets the file from its start.
    EXPECT_EQ(file.unread(), c.text);
  }
}

}  // namespace
}  // namespace tarvelin
