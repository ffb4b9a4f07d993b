// The real tarvelin-batch under the conditions that lose data: a full disk
// or a file-size limit, standard output that cannot be written, a signal in
// the middle of the run, inputs that are wrong in ways that still read. Each
// case either works or fails with its message, leaving the directory as it
// was (but for the outputs the case names) and no temporary file.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "batch/batch_flags.h"
#include "tests/support/alignment_generator.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/gzip.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using testing::readFile;
using testing::snapshot;

// How the child runs: its limits and what its standard output is.
struct Conditions {
  rlim_t file_size = RLIM_INFINITY;
  rlim_t address_space = RLIM_INFINITY;
  enum class Output { Captured, Full, Closed } output = Output::Captured;
  std::string input = "/dev/null";  // what standard input reads
};

struct ChildResult {
  int status = -1;  // the exit status, or -1 when a signal ended the child
  int signal = 0;
  std::string out;
  std::string err;
  long peak_kb = 0;  // the most memory it held at once
};

// Starts tarvelin-batch with `args` in the current directory; its standard
// output and error go to files in `capture`, outside the directory looked at.
pid_t startBatch(const std::vector<std::string>& args, const Conditions& conditions,
                 const testing::TempDir& capture) {
  const std::string out = capture.path("out");
  const std::string err = capture.path("err");
  const pid_t pid = fork();
  if (pid != 0) return pid;
  dup2(::open(conditions.input.c_str(), O_RDONLY), STDIN_FILENO);
  dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDERR_FILENO);
  switch (conditions.output) {
    case Conditions::Output::Captured:
      dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600), STDOUT_FILENO);
      break;
    case Conditions::Output::Full:
      dup2(::open("/dev/full", O_WRONLY), STDOUT_FILENO);
      break;
    case Conditions::Output::Closed:
      ::close(STDOUT_FILENO);
      break;
  }
  const rlimit size{conditions.file_size, conditions.file_size};
  setrlimit(RLIMIT_FSIZE, &size);
  const rlimit memory{conditions.address_space, conditions.address_space};
  setrlimit(RLIMIT_AS, &memory);
  std::vector<char*> argv = {const_cast<char*>(TARVELIN_BATCH)};
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  execv(TARVELIN_BATCH, argv.data());
  _exit(127);
}

ChildResult waitForBatch(pid_t pid, const testing::TempDir& capture) {
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ChildResult result;
  result.peak_kb = usage.ru_maxrss;
  if (WIFEXITED(status)) result.status = WEXITSTATUS(status);
  if (WIFSIGNALED(status)) result.signal = WTERMSIG(status);
  result.out = readFile(capture.path("out"));
  result.err = readFile(capture.path("err"));
  return result;
}

ChildResult runBatch(const std::vector<std::string>& args, const Conditions& conditions = {}) {
  testing::TempDir capture;
  return waitForBatch(startBatch(args, conditions, capture), capture);
}

std::vector<std::string> temporaryFiles(const std::string& root = ".") {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(root)) {
    if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
  }
  return found;
}

// Every window ranked, so that no note on unranked windows joins the messages.
const std::vector<std::string> kSmallRun = {"--alignment", "small.msf", "--codons", "graded.cod",
                                            "--keep-gaps"};

std::vector<std::string> smallRun(const std::vector<std::string>& more) {
  return testing::with(kSmallRun, more);
}

std::string codonTable(float first_preference) {
  std::string table = "# codon, amino acid, fraction, frequency, number\n";
  // One line per codon of the standard code, every fraction 1/n of its
  // amino acid's n codons but the first line's.
  const std::string bases = "TCAG";
  const std::string acids = "FFLLSSSSYY**CC*WLLLLPPPPHHQQRRRRIIIMTTTTNNKKSSRRVVVVAAAADDEEGGGG";
  std::map<char, int> count;
  for (char a : acids) ++count[a];
  for (int i = 0; i < 64; ++i) {
    const std::string codon = {bases[i / 16], bases[i / 4 % 4], bases[i % 4]};
    const float fraction = i == 0 ? first_preference : 1.0f / static_cast<float>(count[acids[i]]);
    table += codon + " " + acids[i] + " " + std::to_string(fraction) + " 10.0 100\n";
  }
  return table;
}

// A run that fails cleanly or works: its status and messages, and the
// directory afterwards as it was but for the outputs `written`.
struct Case {
  const char* name;
  std::function<void()> arrange;
  std::vector<std::string> args;
  Conditions conditions;
  int status;
  std::string err;
  std::set<std::string> written = {};  // outputs the case may change
};

void expectEachCase(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove("small.out");
    c.arrange();
    std::map<std::string, std::string> before = snapshot();
    const ChildResult r = runBatch(c.args, c.conditions);
    EXPECT_EQ(r.status, c.status);
    EXPECT_EQ(r.err, c.err);
    EXPECT_EQ(r.out, "");
    std::map<std::string, std::string> after = snapshot();
    for (const std::string& name : c.written) {
      EXPECT_TRUE(after.contains(name)) << name;
      before.erase(name);
      after.erase(name);
    }
    EXPECT_EQ(after, before);
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
  }
}

class NothingLost : public testing::BatchTest {};

TEST_F(NothingLost, EveryCaseFailsCleanlyOrWorks) {
  const std::string kEarlier = "an earlier file\n";
  auto earlier = [&](const char* name) { return [&, name] { dir_.write(name, kEarlier); }; };
  const Conditions kSmallFiles{.file_size = 8192};
  expectEachCase({
      {"a graph PDF beyond the file-size limit",
       earlier("g.pdf"),
       smallRun({"--graph", "g.pdf"}),
       kSmallFiles,
       1,
       "Unable to write output file\ng.pdf: File too large\n",
       {"small.out"}},
      {"a graph SVG beyond the file-size limit",
       earlier("g.svg"),
       smallRun({"--graph", "g.svg"}),
       kSmallFiles,
       1,
       "Unable to write output file\ng.svg: File too large\n",
       {"small.out"}},
      {"a graph PNG beyond the file-size limit",
       earlier("g.png"),
       smallRun({"--graph", "g.png"}),
       kSmallFiles,
       1,
       "Unable to write output file\ng.png: File too large\n",
       {"small.out"}},
      {"a pairs picture beyond the file-size limit",
       earlier("pairs.png"),
       smallRun({"--pairs-graph", "pairs.png"}),
       kSmallFiles,
       1,
       "Unable to write output file\npairs.png: File too large\n",
       {"small.out"}},
      // The small run's report takes 2369 bytes, its pairs table 3241.
      {"a pairs table beyond the file-size limit",
       earlier("pairs.tsv"),
       smallRun({"--pairs", "pairs.tsv"}),
       {.file_size = 3000},
       1,
       "Unable to write output file\npairs.tsv: File too large\n",
       {"small.out"}},
      // The pairs are found beside the report step: a report that fails
      // takes them with it, and they say nothing.
      {"a report beyond the file-size limit, with pairs",
       earlier("small.out"),
       smallRun({"--force", "--pairs", "pairs.tsv", "--pairs-graph", "pairs.svg"}),
       {.file_size = 1024},
       1,
       "Unable to write output file\nsmall.out: File too large\n"},
      {"printed pages beyond the file-size limit",
       earlier("p.pdf"),
       smallRun({"--print-pdf", "p.pdf"}),
       kSmallFiles,
       1,
       "Unable to write output file\np.pdf: File too large\n",
       {"small.out"}},
      {"a report beyond the file-size limit, --force",
       earlier("small.out"),
       smallRun({"--force"}),
       {.file_size = 1024},
       1,
       "Unable to write output file\nsmall.out: File too large\n"},
      {"standard output on a full device",
       [] {},
       kSmallRun,
       {.output = Conditions::Output::Full},
       1,
       "tarvelin-batch: Unable to write the report path to standard output: No space left on "
       "device\n",
       {"small.out"}},
      {"standard output closed",
       [] {},
       kSmallRun,
       {.output = Conditions::Output::Closed},
       1,
       "tarvelin-batch: Unable to write the report path to standard output: Bad file "
       "descriptor\n"},
      {"the alignment on standard input, without --output",
       [] {},
       smallRun({"--alignment", "/dev/stdin"}),
       {.input = "small.msf"},
       2,
       "tarvelin-batch: the report cannot be named after the alignment /dev/stdin, which is not "
       "a regular file: give --output FILE\n" +
           batchUsageHint()},
      {"a flag given twice",
       [] {},
       {"--alignment", "small.msf", "--codons", "graded.cod", "--keep-gaps", "--table", "a.tsv",
        "--table", "b.tsv"},
       {},
       2,
       "tarvelin-batch: --table is given more than once\n" + batchUsageHint()},
      {"an impossible salt",
       [] {},
       smallRun({"--na", "1000000000"}),
       {},
       2,
       "tarvelin-batch: --na needs a number above 0 and at most 10000, not '1000000000'\n" +
           batchUsageHint()},
      {"a name given twice in aligned FASTA",
       [&] { dir_.write("twice.fasta", ">a\nMVLS\n>b\nMVHL\n>a\nMVLT\n"); },
       smallRun({"--alignment", "twice.fasta"}),
       {},
       1,
       "Sequence a is named twice in alignment file twice.fasta (lines 1 and 5)\n"
       "twice.fasta, line 5\n"},
      {"a name given twice in user weights, --force",
       [&] {
         earlier("small.out")();
         dir_.write("twice.wts", "ALPHA 1\nB 1\nalpha 2\nMyo 1\nseq5 1\ns6 1\n");
       },
       smallRun({"--user-weights", "twice.wts", "--force"}),
       {},
       1,
       "The name alpha is given twice in user weights file twice.wts\ntwice.wts\n"},
      {"a negative weight",
       [&] { dir_.write("minus.wts", "ALPHA 1\nB 1\nHBB_HUMAN 1\nMyo 1\nseq5 1\ns6 -3\n"); },
       smallRun({"--user-weights", "minus.wts", "--output", "w.out"}),
       {},
       1,
       "Line 6 of user weights file minus.wts holds a negative weight\ns6 -3\n\nminus.wts, "
       "line 6\n"},
      {"a fraction above 1 in an EMBOSS table",
       [&] { dir_.write("five.cut", codonTable(5)); },
       smallRun({"--codons", "five.cut", "--output", "c.out"}),
       {},
       1,
       "Line 2 of codon preference file five.cut holds a fraction above 1 (5)\n"
       "TTT F 5.000000 10.0 100\n\nfive.cut, line 2\n"},
      {"a hexadecimal fraction",
       [&] {
         std::string table = codonTable(0.5f);
         table.replace(table.find("0.500000"), 8, "0x1p-1");
         dir_.write("hex.cut", table);
       },
       smallRun({"--codons", "hex.cut", "--output", "c.out"}),
       {},
       1,
       "Line 2 of codon preference file hex.cut is not a codon line (codon, amino acid, "
       "fraction, frequency, number)\nTTT F 0x1p-1 10.0 100\n\nhex.cut, line 2\n"},
  });
}

// Inputs without end stop at their bounds, which follow the memory at hand
// (here the address-space limit): a device read into memory, a compressed
// file of 0.3 MB that inflates past the bound. The bound of a line, 1 GiB,
// is the line reader's, tested there with a small one.
TEST_F(NothingLost, InputsWithoutEndStopAtTheirBounds) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  auto bomb = [&] {
    // Members of comment lines, which the codon reader reads past.
    std::string lines;
    while (lines.size() < (std::size_t{1} << 20)) lines += "# " + std::string(77, 'c') + "\n";
    const std::string member = testing::gzip(lines);
    std::string bytes;
    for (int i = 0; i < 240; ++i) bytes += member;
    dir_.write("bomb.cut.gz", bytes);
  };
  expectEachCase({
      {"an alignment read from a device without end",
       [] {},
       smallRun({"--alignment", "/dev/zero", "--output", "z.out"}),
       {.address_space = 1'000'000'000},
       1,
       "Unable to read file /dev/zero\n/dev/zero: holds more than 476 MiB, the bound of an input "
       "that is no regular file\n"},
      {"a codon table inflating past the bound",
       bomb,
       smallRun({"--codons", "bomb.cut.gz", "--output", "b.out"}),
       {.address_space = 400'000'000},
       1,
       "Unable to read compressed file bomb.cut.gz\nbomb.cut.gz: inflates to more than 190 MiB, "
       "the bound of a compressed input\n"},
  });
}

// The cases that used to be refused or went wrong in silence run.
TEST_F(NothingLost, InputsThatOnceFailedNowRun) {
  const struct {
    const char* name;
    std::string file;
    std::string content;
    std::vector<std::string> args;
  } cases[] = {
      {"an MSF file with three empty lines and no ruler before its first block",
       "hmm.msf",
       "Written by an HMM tool\n\n  Name: one Len: 8\n  Name: two Len: 8\n\n//\n\n\n\n"
       "one MVLSPADK\ntwo MVHLTPEE\n\n",
       {"--alignment", "hmm.msf", "--codons", "graded.cod", "--window", "6"}},
      {"an EMBOSS table after a byte order mark",
       "bom.cut",
       "\xef\xbb\xbf" + codonTable(0.5f),
       {"--alignment", "small.msf", "--codons", "bom.cut"}},
      {"user weights after a byte order mark",
       "bom.wts",
       "\xef\xbb\xbf"
       "ALPHA 1\nB 1\nHBB_HUMAN 1\nMyo 1\nseq5 1\ns6 1\n",
       {"--alignment", "small.msf", "--codons", "graded.cod", "--user-weights", "bom.wts"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all("run");
    std::filesystem::create_directory("run");
    for (const char* input : {"small.msf", "graded.cod"}) {
      std::filesystem::copy_file(input, std::string("run/") + input);
    }
    dir_.write("run/" + c.file, c.content);
    std::filesystem::current_path("run");
    const ChildResult r = runBatch(testing::with(c.args, {"--output", "x.out"}));
    std::filesystem::current_path("..");
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "x.out\n");
  }
}

// A line too long for the memory at hand ends the run with a message; it
// once ended the input, and the alignment lost the record it began.
TEST_F(NothingLost, ALineTooLongForTheMemoryIsNoEndOfTheFile) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer reserves more address space than the limit allows";
#endif
  {
    std::ofstream fasta("long.fasta");
    fasta << ">a\nMVLSPADKTNVKAAWGKVGAHAGEYGAEALER\n>b\nMVHLTPEEKSAVTALWGKVNVDEVGGEALGRL\n"
          << ">c " << std::string(150'000'000, 'x') << "\nMVLSPADKTNVKAAWGKVGAHAGEYGAEALER\n";
  }
  const ChildResult r = runBatch({"--alignment", "long.fasta", "--codons", "graded.cod"},
                                 {.address_space = 160'000'000});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err, "Out of memory for the calculation\n");
  EXPECT_FALSE(std::filesystem::exists("long.out"));
  EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
}

// A NUL or another control byte in a name is shown escaped in the report,
// as in every message.
TEST_F(NothingLost, ControlBytesInNamesAreEscapedInTheReport) {
  dir_.write("nul.fasta", std::string(">a") + '\0' +
                              "b\nMVLSPADKTNVKAAWG\n>c\x01"
                              "d\nMVHLTPEEKSAVTALW\n");
  const ChildResult r =
      runBatch({"--alignment", "nul.fasta", "--codons", "graded.cod", "--window", "12"});
  ASSERT_EQ(r.status, 0) << r.err;
  const std::string report = readFile("nul.out");
  EXPECT_NE(report.find("\na\\x00b "), std::string::npos);
  EXPECT_NE(report.find("\nc\\x01d "), std::string::npos);
  EXPECT_EQ(report.find('\0'), std::string::npos);
}

// Ctrl-C, a kill or a hang-up in the middle of the run take the temporary
// report with them, and the run ends by the signal.
TEST_F(NothingLost, ASignalRemovesTheTemporaryFiles) {
  ASSERT_TRUE(testing::writeAlignment("large.msf", 2000, 3000));
  dir_.write("large.out", "an earlier report\n");
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal_number);
    testing::TempDir capture;
    const pid_t pid = startBatch(
        {"--alignment", "large.msf", "--codons", "ecoli.cod", "--force", "--table", "large.tsv"},
        {}, capture);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (temporaryFiles().empty() && std::chrono::steady_clock::now() < deadline) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ASSERT_FALSE(temporaryFiles().empty()) << "the run never made its temporary report";
    kill(pid, signal_number);
    const ChildResult r = waitForBatch(pid, capture);
    EXPECT_EQ(r.signal, signal_number) << r.err;
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
    EXPECT_EQ(readFile("large.out"), "an earlier report\n");
  }
}

// The probe table goes to its file row by row: with about three million
// ranked windows (0.4 GB of TSV) the run holds at most a fifth more memory
// than without the table, where the table built whole took ten times as
// much. In another order than the report's the rows are made twice, the
// second time in the table's order, and only their sort keys wait in a
// temporary file between: the run stays as flat (the rows built whole before
// the first was written took 2.7 GB here). The times are make bench's.
TEST_F(NothingLost, ATableOfTwoMillionBasesStreamsIntoItsFileInEitherOrder) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "AddressSanitizer's own memory would hide the table's";
#endif
  ASSERT_TRUE(testing::GeneratedAlignment(2, 1000000).write("pair.fasta", testing::Layout::Fasta));
  const std::vector<std::string> run = {"--alignment", "pair.fasta", "--codons", "ecoli.cod",
                                        "--force"};
  const ChildResult plain = runBatch(run);
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::vector<std::vector<std::string>> orders = {{}, {"--rank-by", "coverage"}};
  for (const std::vector<std::string>& order : orders) {
    SCOPED_TRACE(order.empty() ? "the report's order" : "ranked by coverage");
    std::vector<std::string> flags = {"--table", "pair.tsv"};
    flags.insert(flags.end(), order.begin(), order.end());
    const ChildResult table = runBatch(testing::with(run, flags));
    ASSERT_EQ(table.status, 0) << table.err;
    EXPECT_GT(std::filesystem::file_size("pair.tsv"), 300'000'000u);
    EXPECT_LE(static_cast<double>(table.peak_kb), 1.2 * static_cast<double>(plain.peak_kb))
        << "without the table " << plain.peak_kb << " KB, with it " << table.peak_kb << " KB";
    EXPECT_EQ(temporaryFiles(), std::vector<std::string>{});
  }
}

// A full disk, made by a small file system of our own in a user namespace
// where the machine allows one: the page files fail with the system's
// reason and the earlier files stay.
TEST_F(NothingLost, AFullDiskKeepsTheEarlierPageFiles) {
  testing::TempDir capture;
  const std::string disk = dir_.path("disk");
  std::filesystem::create_directory(disk);
  const std::string result = capture.path("result");
  const pid_t pid = fork();
  if (pid == 0) {
    // Only this child enters the namespace; its mount goes with it.
    const uid_t uid = getuid();
    const gid_t gid = getgid();
    if (unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) _exit(77);
    std::ofstream("/proc/self/setgroups") << "deny";
    std::ofstream("/proc/self/uid_map") << "0 " << uid << " 1";
    std::ofstream("/proc/self/gid_map") << "0 " << gid << " 1";
    if (mount("none", "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
        mount("tmpfs", disk.c_str(), "tmpfs", 0, "size=64k") != 0) {
      _exit(78);
    }
    std::ofstream report(result);
    for (const char* graph : {"g.pdf", "g.svg", "g.png"}) {
      for (const auto& entry : std::filesystem::directory_iterator(disk)) {
        std::filesystem::remove(entry.path());
      }
      for (const char* input : {"small.msf", "graded.cod"}) {
        std::filesystem::copy_file(input, disk + "/" + input);
      }
      std::ofstream(disk + "/" + graph) << "an earlier graph\n";
      // Room for the report (and its replacement), not for the graph.
      struct statvfs room {};
      statvfs(disk.c_str(), &room);
      const long left = 12 * 1024;
      std::ofstream(disk + "/filler") << std::string(
          static_cast<std::size_t>(static_cast<long>(room.f_bavail * room.f_frsize) - left), 'x');
      std::filesystem::current_path(disk);
      const std::map<std::string, std::string> before = snapshot();
      const ChildResult r = runBatch(
          {"--alignment", "small.msf", "--codons", "graded.cod", "--keep-gaps", "--graph", graph});
      std::map<std::string, std::string> after = snapshot();
      after.erase("small.out");
      report << graph << ": status " << r.status << "\n" << r.err;
      report << (after == before ? "unchanged" : "changed") << "\n";
      std::filesystem::current_path(dir_.path(""));
    }
    report.close();  // _exit flushes nothing
    _exit(0);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status));
  if (WEXITSTATUS(status) == 77 || WEXITSTATUS(status) == 78) {
    GTEST_SKIP() << "this machine allows no user namespace with a file system of its own ("
                 << (WEXITSTATUS(status) == 77 ? "unshare" : "mount")
                 << " refused); the file-size limit above stands in for a full disk";
  }
  ASSERT_EQ(WEXITSTATUS(status), 0);
  EXPECT_EQ(readFile(result),
            "g.pdf: status 1\nUnable to write output file\ng.pdf: No space left on device\n"
            "unchanged\n"
            "g.svg: status 1\nUnable to write output file\ng.svg: No space left on device\n"
            "unchanged\n"
            "g.png: status 1\nUnable to write output file\ng.png: No space left on device\n"
            "unchanged\n");
}

}  // namespace
}  // namespace tarvelin
