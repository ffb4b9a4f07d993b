// Every output of a run is the same byte for byte whatever the number of
// threads: the report, the probe table and the primer pairs in both
// formats, for the bundled example, the weighted cases and a generated
// alignment large enough that every step splits into several chunks
// (columns of the model, windows of the scoring and of the table, sequences
// of the report's comparison, places of the primers and forward primers of
// the pairing).
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <utility>
#include <vector>

#include "tests/support/alignment_generator.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/gzip.h"

namespace tarvelin {
namespace {

using testing::BatchResult;
using testing::BatchTest;
using testing::maskDate;
using testing::readFile;

struct Outputs {
  std::string report;
  std::string tsv;
  std::string json;
  std::string pairs_tsv;
  std::string pairs_json;
};

class ThreadCounts : public BatchTest {
 protected:
  Outputs runWith(std::vector<std::string> args, int threads) {
    args.insert(args.end(),
                {"--output", "threads.out", "--force", "--threads", std::to_string(threads),
                 "--table", "threads.tsv", "--pairs", "pairs.tsv"});
    const BatchResult tsv = run(args);
    EXPECT_EQ(tsv.status, 0) << tsv.err;
    Outputs outputs{
        maskDate(readFile("threads.out")), readFile("threads.tsv"), {}, readFile("pairs.tsv"), {}};
    args[args.size() - 3] = "threads.json";
    args[args.size() - 1] = "pairs.json";
    const BatchResult json = run(args);
    EXPECT_EQ(json.status, 0) << json.err;
    outputs.json = readFile("threads.json");
    outputs.pairs_json = readFile("pairs.json");
    return outputs;
  }

  void expectTheSameOutputs(const std::vector<std::string>& args) {
    const Outputs one = runWith(args, 1);
    ASSERT_FALSE(one.report.empty());
    ASSERT_FALSE(one.tsv.empty());
    ASSERT_FALSE(one.pairs_tsv.empty());
    for (const int threads : {2, 7}) {
      const Outputs many = runWith(args, threads);
      EXPECT_TRUE(many.report == one.report) << threads << " threads: the report differs";
      EXPECT_TRUE(many.tsv == one.tsv) << threads << " threads: the TSV table differs";
      EXPECT_TRUE(many.json == one.json) << threads << " threads: the JSON table differs";
      EXPECT_TRUE(many.pairs_tsv == one.pairs_tsv) << threads << " threads: the TSV pairs differ";
      EXPECT_TRUE(many.pairs_json == one.pairs_json)
          << threads << " threads: the JSON pairs differ";
    }
  }
};

TEST_F(ThreadCounts, TheBundledExampleAndTheWeightedCases) {
  expectTheSameOutputs({"--alignment", "globins.msf", "--codons", "ecoli.cod"});
  const std::vector<std::string> three = {"--alignment",        "weights_three.msf", "--codons",
                                          "weights_codons.cod", "--window",          "6"};
  for (const std::vector<std::string>& weighting :
       {std::vector<std::string>{"--user-weights", "weights_three.wts"},
        std::vector<std::string>{"--dendrogram", "weights_three.fig", "--weigh-probabilities"},
        std::vector<std::string>{"--user-weights", "weights_three.wts", "--weigh-probabilities"}}) {
    std::vector<std::string> args = three;
    args.insert(args.end(), weighting.begin(), weighting.end());
    expectTheSameOutputs(args);
  }
}

// 2,100 sequences x 2,750 columns: 43 chunks of columns, 8,231 windows in two
// chunks of scoring and 86 of the table, and two chunks of sequences; the
// weights differ from sequence to sequence, so that their sums are real
// floating-point sums.
TEST_F(ThreadCounts, ALargeAlignmentWeightedAndNot) {
  ASSERT_TRUE(testing::writeAlignment("large.msf", 2100, 2750));
  {
    std::ofstream weights("large.wts");
    for (long s = 1; s <= 2100; ++s) weights << "seq" << s << ' ' << 0.1 * (s % 7 + 1) << '\n';
  }
  const std::vector<std::string> args = {"--alignment", "large.msf", "--codons", "ecoli.cod"};
  std::vector<std::string> kept = args;
  kept.push_back("--keep-gaps");
  expectTheSameOutputs(kept);
  // No pair covers half of these sequences; at 0.3 many more than the 50
  // written do, spread over the chunks of the pairing.
  std::vector<std::string> paired = kept;
  paired.insert(paired.end(), {"--min-pair-coverage", "0.3"});
  expectTheSameOutputs(paired);
  // The gap shares of a tolerance are sums of weights too.
  std::vector<std::string> weighted = args;
  weighted.insert(weighted.end(), {"--user-weights", "large.wts", "--weigh-probabilities",
                                   "--max-gap-fraction", "0.1"});
  expectTheSameOutputs(weighted);
}

// A narrow family, 3,000 sequences x 120 columns, as the large families
// users align are narrow: the model works on 15 chunks of 8 columns; the
// weights make its sums and the gap shares real floating-point sums.
TEST_F(ThreadCounts, ANarrowAlignmentWeighted) {
  ASSERT_TRUE(testing::writeAlignment("narrow.msf", 3000, 120));
  {
    std::ofstream weights("narrow.wts");
    for (long s = 1; s <= 3000; ++s) weights << "seq" << s << ' ' << 0.1 * (s % 9 + 1) << '\n';
  }
  expectTheSameOutputs({"--alignment", "narrow.msf", "--codons", "ecoli.cod", "--user-weights",
                        "narrow.wts", "--weigh-probabilities", "--max-gap-fraction", "0.05"});
}

// Aligned FASTA and Stockholm of 1,000 x 1,500 (1.5 MB), plain and gzip, are
// read in three blocks of the file on the threads. A fault in the last block
// gives the message of the layout's reader, naming its line, and a gzip file
// cut short the message of its damage, whatever the threads.
TEST_F(ThreadCounts, AlignmentsReadInBlocksOfTheFile) {
  using testing::GeneratedAlignment;
  using testing::Layout;
  const GeneratedAlignment alignment(1000, 1500);
  auto expectOneMessage = [&](const std::string& file, const std::vector<std::string>& parts) {
    std::string first;
    for (const int threads : {1, 2, 7}) {
      const BatchResult failed =
          run({"--alignment", file, "--codons", "ecoli.cod", "--output", "threads.out", "--force",
               "--threads", std::to_string(threads)});
      EXPECT_EQ(failed.status, 1) << file;
      for (const std::string& part : parts) {
        EXPECT_NE(failed.err.find(part), std::string::npos) << part << "\n" << failed.err;
      }
      if (threads == 1) first = failed.err;
      EXPECT_EQ(failed.err, first) << file << ", " << threads << " threads";
    }
  };
  for (const auto& [file, layout] :
       {std::pair{"blocks.fasta", Layout::Fasta}, std::pair{"blocks.sto", Layout::Stockholm}}) {
    ASSERT_TRUE(alignment.write(file, layout));
    std::string text = readFile(file);
    const std::string compressed = std::string(file) + ".gz";
    const std::string whole = testing::gzip(text);
    std::ofstream(compressed, std::ios::binary) << whole;
    for (const std::string& input : {std::string(file), compressed}) {
      expectTheSameOutputs({"--alignment", input, "--codons", "ecoli.cod"});
    }

    std::ofstream(compressed, std::ios::binary) << whole.substr(0, whole.size() / 2);
    expectOneMessage(compressed, {"Unable to read compressed file " + compressed + "\n" +
                                  compressed + ": unexpected end of file"});

    const std::size_t at = text.find('K', text.size() - 1000);
    ASSERT_NE(at, std::string::npos);
    text[at] = '%';
    const long line = 1 + std::count(text.begin(), text.begin() + static_cast<long>(at), '\n');
    std::ofstream(file, std::ios::binary) << text;
    expectOneMessage(file, {"Unrecognized code % in line",
                            std::string(file) + ", line " + std::to_string(line)});
  }
}

// The block-interleaved and Clustal layouts of 1,000 x 1,500 (2 MB) are read
// in eight pieces of the file on the threads. Damaged, each gives the message
// of the layout's reader, which alone reads the same text compressed, whatever
// the threads.
TEST_F(ThreadCounts, InterleavedLayoutsReadInPiecesOfTheFile) {
  using testing::GeneratedAlignment;
  using testing::Layout;
  const GeneratedAlignment alignment(1000, 1500);
  auto replaced = [](std::string text, const std::string& from, const std::string& to) {
    for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
      text.replace(at, from.size(), to);
      at += to.size();
    }
    return text;
  };
  for (const auto& [file, layout] : {std::pair{std::string("pieces.msf"), Layout::BlockInterleaved},
                                     std::pair{std::string("pieces.aln"), Layout::Clustal}}) {
    ASSERT_TRUE(alignment.write(file, layout));
    const std::string text = readFile(file);
    expectTheSameOutputs({"--alignment", file, "--codons", "ecoli.cod"});

    const std::size_t late = text.size() - 60000;  // in the last block
    ASSERT_NE(text.find("\nseq500 ", late), std::string::npos);
    const std::size_t line500 = text.find("\nseq500 ", late) + 1;
    const std::size_t last_end = text.rfind("\nseq1000 ");
    std::vector<std::pair<std::string, std::string>> damaged = {
        {"a character that is no residue", std::string(text).replace(text.find('K', late), 1, "%")},
        {"a line missing from a block",
         std::string(text).erase(line500, text.find('\n', line500) + 1 - line500)},
        {"the last line a residue short",
         std::string(text).erase(text.find_first_of(" \n", last_end + 18) - 1, 1)},
        {"a name twice in the first block", replaced(text, "\nseq2 ", "\nseq1 ")},
        {"a name changed late on", std::string(text).replace(line500, 6, "seqX00")},
    };
    for (const auto& [what, bytes] : damaged) {
      std::ofstream(file + ".gz", std::ios::binary) << testing::gzip(bytes);
      const BatchResult read_whole = run({"--alignment", file + ".gz", "--codons", "ecoli.cod",
                                          "--output", "threads.out", "--force"});
      const std::string message = replaced(read_whole.err, file + ".gz", file);
      if (read_whole.status != 0) {
        EXPECT_NE(message.find(file + ", line"), std::string::npos) << what << "\n" << message;
      }
      std::ofstream(file, std::ios::binary) << bytes;
      for (const int threads : {1, 2, 7}) {
        const BatchResult failed =
            run({"--alignment", file, "--codons", "ecoli.cod", "--output", "threads.out", "--force",
                 "--threads", std::to_string(threads)});
        // A later block names its lines as it likes in the block-interleaved layout.
        const bool accepted =
            layout == Layout::BlockInterleaved && what == "a name changed late on";
        EXPECT_EQ(failed.status, accepted ? 0 : 1) << file << ", " << what << "\n" << failed.err;
        EXPECT_EQ(read_whole.status, failed.status) << file << ", " << what;
        EXPECT_EQ(failed.err, message) << file << ", " << what << ", " << threads << " threads";
      }
    }
  }
}

// The block-interleaved layout and Clustal, gzip-compressed in two members:
// the block-interleaved file is then read once instead of twice, Clustal by
// its reader as ever; the outputs are those of the plain file, whatever the
// threads.
TEST_F(ThreadCounts, CompressedAlignmentsInTheOtherLayouts) {
  using testing::GeneratedAlignment;
  using testing::Layout;
  const GeneratedAlignment alignment(1000, 1500);
  for (const auto& [file, layout] : {std::pair{"other.msf", Layout::BlockInterleaved},
                                     std::pair{"other.aln", Layout::Clustal}}) {
    ASSERT_TRUE(alignment.write(file, layout));
    const std::string text = readFile(file);
    const std::string compressed = std::string(file) + ".gz";
    std::ofstream(compressed, std::ios::binary) << testing::gzip(text.substr(0, text.size() / 3)) +
                                                       testing::gzip(text.substr(text.size() / 3));
    const Outputs plain = runWith({"--alignment", file, "--codons", "ecoli.cod"}, 1);
    const Outputs packed = runWith({"--alignment", compressed, "--codons", "ecoli.cod"}, 1);
    // Every output names the alignment.
    auto unpacked = [](std::string named) {
      for (std::size_t at; (at = named.find(".gz")) != std::string::npos;) named.erase(at, 3);
      return named;
    };
    EXPECT_TRUE(unpacked(packed.report) == plain.report) << file << ": the report differs";
    EXPECT_TRUE(unpacked(packed.tsv) == plain.tsv) << file << ": the TSV table differs";
    EXPECT_TRUE(unpacked(packed.json) == plain.json) << file << ": the JSON table differs";
    EXPECT_TRUE(unpacked(packed.pairs_json) == plain.pairs_json)
        << file << ": the JSON pairs differ";
    expectTheSameOutputs({"--alignment", compressed, "--codons", "ecoli.cod"});
  }
}

}  // namespace
}  // namespace tarvelin
