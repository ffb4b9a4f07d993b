// The engine's benchmark: generates a 10,000 x 5,000 alignment and writes it
// in every layout the program reads, plain and gzip-compressed. For each file
// it times a whole run of tarvelin-batch against a floor run side by side
// (LC_ALL=C wc -w FILE FILE for a plain file, zcat FILE FILE | LC_ALL=C wc -w
// for a compressed one), measures the run's peak memory against the residue
// matrix of one byte per residue, and sets both against the targets: every
// file, the block-interleaved layout read twice included, within 0.5 x its
// floor on the machine's cores; peak memory
// within 1.3 x the matrix beyond the peak of a run on two sequences of the
// same columns (the program itself and what grows with the columns only).
// Then it times each step of a run in-process.
// Then the run with --keep-gaps (every window ranked) without and with the
// probe table, on the machine's cores and on one thread, and the same for 2
// sequences x 1,000,000 columns on the cores: the table, with every column,
// may add at most 1 x the time of the run without it on the cores (3 x on one
// thread), and its peak memory at most 1.2 x the run's. The primer pairs of
// the same run (--keep-gaps --pairs) may add at most 1 x its time.
// Then it runs the steps in-process on 2 sequences x 100,000 and x 400,000
// columns with gaps kept (about 300,000 and 1.2 million windows) and times
// the ranking of their windows alone: four times the windows within 5 x the
// time. Last, a family of 1,000,000 sequences x 300 columns descended from
// 300 ancestors (bench/family_alignment.h), as aligned FASTA and gzip: a
// whole run within 1 x LC_ALL=C wc -w FILE (zcat FILE | LC_ALL=C wc -w),
// with --keep-gaps --table within 3 x, and peak memory beyond the
// two-sequence run within 1.3 x its byte matrix; its files are deleted
// afterwards. It prints the cores the runs may use, and exits with 1 when
// a target is missed.
//
// Usage: tarvelin-bench BATCH_BINARY CODON_FILE WORK_DIR
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "bench/family_alignment.h"
#include "engine/alignment/alignment_format.h"
#include "engine/alignment/alignment_reader.h"
#include "engine/alignment/alignment_store.h"
#include "engine/calculation/oligo_scoring.h"
#include "engine/calculation/probability_model.h"
#include "engine/calculation/report.h"
#include "engine/calculation/window_ranking.h"
#include "engine/codons/codon_table.h"
#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/io/input_files.h"
#include "engine/run_driver.h"
#include "tests/support/alignment_generator.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kSequences = 10000;
constexpr long kColumns = 5000;
constexpr int kRepeats = 3;
constexpr int kRankingRepeats = 5;
constexpr long kShortColumns = 100000;
constexpr double kRankingTarget = 5.0;
// Every layout, plain or compressed, within half its floor on the
// machine's cores.
constexpr double kTimeTarget = 0.5;

class SilentHost : public tarvelin::RunHost {
 public:
  tarvelin::Answer showMessage(const tarvelin::Message& m) override {
    std::fprintf(stderr, "message: %s\n", m.text.c_str());
    return tarvelin::Answer::Yes;
  }
  bool askStartStop(long columns, long& start, long& stop, long& window) override {
    start = 1;
    stop = columns;
    window = 20;
    return true;
  }
};

struct ChildRun {
  double seconds = 0;
  long max_rss_kb = 0;
  int status = -1;
};

// Where the children's messages go (the runs' notes would bury the
// figures); the bench names it when a run fails.
std::string child_messages = "/dev/null";

// Runs a command (no shell) and measures its wall time and peak memory.
ChildRun runChild(const std::vector<std::string>& argv, const std::vector<std::string>& env) {
  std::fflush(stdout);  // or the child would print the buffered text again
  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    std::freopen("/dev/null", "w", stdout);
    std::freopen(child_messages.c_str(), "a", stderr);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : env) putenv(const_cast<char*>(e.c_str()));
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  ChildRun run;
  run.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  run.max_rss_kb = usage.ru_maxrss;
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return run;
}

ChildRun bestOf(const std::function<ChildRun()>& once) {
  ChildRun best = once();
  for (int i = 1; i < kRepeats; ++i) {
    const ChildRun next = once();
    if (next.seconds < best.seconds) best = next;
  }
  return best;
}

double timed(const std::function<void()>& step) {
  const auto start = Clock::now();
  step();
  return std::chrono::duration<double>(Clock::now() - start).count();
}

struct StepTimes {
  double counting = 0;
  double filling = 0;
  double model = 0;
  double output = 0;
};

// The steps of a run one by one, in-process, as the run driver calls them,
// with the whole stretch and windows of 20 bases. st.OmitGaps is the
// caller's.
bool runSteps(tarvelin::RunState& st, const std::string& alignment, const std::string& codons,
              const std::string& report, StepTimes& times) {
  using namespace tarvelin;
  SilentHost host;
  st.msffile = alignment;
  st.codfile = codons;
  st.fin = openInput(alignment);
  if (st.fin == nullptr) return false;
  int ok = 1;
  times.counting = timed([&] { ok &= ReadSeq(st, host, st.fin, st.nseq, st.num, 1); });
  st.NSEQ = st.nseq;
  st.NUM = st.num;
  st.Psize = st.NSEQ * st.NUM;
  ok &= st.prot.allocate(st.Psize, st.allocation_hook) &&
        st.names.allocate(st.NSEQ, st.allocation_hook);
  st.fin->rewind();
  times.filling = timed([&] { ok &= ReadSeq(st, host, st.fin, st.nseq, st.num, 0); });
  closeStream(st.fin);
  st.fin = openInput(codons);
  ok &= st.fin != nullptr && ReadCodon(st, host, st.fin);
  closeStream(st.fin);

  st.istart = 0;
  st.istop = st.num;
  st.lwindow = 20;
  st.asize = st.num;
  st.asize3 = 3 * st.asize;
  st.base_size = 4 * st.asize3;
  ok &= st.gaps.allocate(st.asize3, st.allocation_hook) &&
        st.base_prob.allocate(st.base_size, st.allocation_hook) &&
        st.best_prob.allocate(st.asize3, st.allocation_hook) &&
        st.best_base.allocate(st.asize3, st.allocation_hook);
  times.model = timed([&] { GetProb(st, host); });
  st.fout.reset(std::fopen(report.c_str(), "w"));
  ok &= st.fout.get() != nullptr;
  times.output = timed([&] { ok &= Output(st, host); });
  st.fout.close();
  return ok == 1;
}

// Every window of the report step's scores, in window order, as the report
// step lists them with gaps kept.
std::vector<long> everyWindow(const tarvelin::RunState& st) {
  std::vector<long> list(static_cast<std::size_t>(std::max(st.nwindow, 0L)));
  for (std::size_t k = 0; k < list.size(); ++k) list[k] = static_cast<long>(k);
  return list;
}

// The ranking alone, again over the scores that the report step computed;
// best of kRankingRepeats. Leaves the ranked list in `list`.
double rankingTime(const tarvelin::RunState& st, std::vector<long>& list) {
  double best = 0;
  for (int repeat = 0; repeat < kRankingRepeats; ++repeat) {
    list = everyWindow(st);
    const double seconds = timed([&] {
      tarvelin::rankWindows(list.data(), static_cast<long>(list.size()), st.window_prob.data());
    });
    if (repeat == 0 || seconds < best) best = seconds;
  }
  return best;
}

// The same windows inserted one by one into putindex's flat list, once.
double flatRankingTime(const tarvelin::RunState& st, std::vector<long>& list) {
  const std::vector<long> windows = everyWindow(st);
  list.assign(windows.size() + 1, 0);
  long nindex = 0;
  const double seconds = timed([&] {
    for (long window : windows) {
      tarvelin::putindex(list.data(), st.window_prob.data(), nindex, window, nindex == 0 ? 1 : 0);
    }
  });
  list.resize(static_cast<std::size_t>(nindex));
  return seconds;
}

bool timeSteps(const std::string& alignment, const std::string& codons, const std::string& report) {
  tarvelin::RunState st;
  StepTimes times;
  const bool ok = runSteps(st, alignment, codons, report, times);
  std::vector<long> list;
  const double ranking_time = rankingTime(st, list);
  std::printf("  counting pass          %8.3f s\n", times.counting);
  std::printf("  filling pass           %8.3f s\n", times.filling);
  std::printf("  probability model      %8.3f s\n", times.model);
  std::printf("  scoring, ranking, report %6.3f s  (ranking alone %.3f s, %ld windows)\n",
              times.output, ranking_time, st.nwindow);
  return ok;
}

// Ranks every window of two long sequences, gaps kept, at two lengths: the
// ranking grows with n log n, so four times the windows may take at most
// kRankingTarget times as long. The shorter is also ranked in the flat list,
// for its time and to check that both give the same order.
bool timeRanking(const std::filesystem::path& dir, const std::string& codons, bool& met) {
  const std::string alignment = (dir / "ranking.msf").string();
  const std::string report = (dir / "ranking.out").string();
  double seconds[2] = {};
  for (int longer = 0; longer < 2; ++longer) {
    const long columns = longer == 1 ? 4 * kShortColumns : kShortColumns;
    if (!tarvelin::testing::writeAlignment(alignment, 2, columns)) return false;
    tarvelin::RunState st;
    st.OmitGaps = 0;
    StepTimes times;
    if (!runSteps(st, alignment, codons, report, times)) return false;
    std::vector<long> list;
    seconds[longer] = rankingTime(st, list);
    std::printf("  2 x %6ld columns  %8ld windows  ranking %.3f s  (report step %.3f s)\n", columns,
                st.nwindow, seconds[longer], times.output);
    if (longer == 0) {
      std::vector<long> flat;
      const double flat_time = flatRankingTime(st, flat);
      std::printf("  %37s  inserted one by one %.3f s, %s order\n", "", flat_time,
                  flat == list ? "the same" : "ANOTHER");
      if (flat != list) met = false;
    }
  }
  const double ratio = seconds[1] / seconds[0];
  std::printf("  ratio                  %8.2f  (target %.2f or less: %s)\n", ratio, kRankingTarget,
              ratio <= kRankingTarget ? "met" : "MISSED");
  if (ratio > kRankingTarget) met = false;
  return true;
}

// The probe table's cost: the run of `alignment` without a table and with
// one in each format, `flags` added to each. Uniform noise is the coverage
// builder's worst case: every word is distinct, so each step weighs all its
// candidates. With every column, the oligo checks' included, the table may
// add at most kTableTarget x the time of the run without it on the machine's
// cores, and kOneThreadTableTarget x on one thread; its peak memory at most
// kTablePeak x the run's.
constexpr double kTableTarget = 1.0;
constexpr double kOneThreadTableTarget = 3.0;
constexpr double kTablePeak = 1.2;

// The best of `repeats` runs of `alignment` with `flags`, each writing its
// report afresh into `dir`.
ChildRun bestRun(const std::string& batch, const std::string& alignment, const std::string& codons,
                 const std::filesystem::path& dir, const std::vector<std::string>& flags,
                 int repeats) {
  const std::string report = (dir / "table-run.out").string();
  auto once = [&] {
    std::filesystem::remove(report);
    std::vector<std::string> argv = {batch,  "--alignment", alignment, "--codons",
                                     codons, "--output",    report};
    argv.insert(argv.end(), flags.begin(), flags.end());
    return runChild(argv, {});
  };
  ChildRun best = once();
  for (int i = 1; i < repeats; ++i) {
    const ChildRun next = once();
    if (next.seconds < best.seconds) best = next;
  }
  return best;
}

bool timeTable(const std::string& title, const std::string& batch, const std::string& alignment,
               const std::string& codons, const std::filesystem::path& dir,
               const std::vector<std::string>& flags, int repeats, bool one_thread_too) {
  auto runWith = [&](const std::vector<std::string>& threads,
                     const std::vector<std::string>& more) {
    std::vector<std::string> all = flags;
    all.insert(all.end(), threads.begin(), threads.end());
    all.insert(all.end(), more.begin(), more.end());
    return bestRun(batch, alignment, codons, dir, all, repeats);
  };
  std::printf("\n%s (best of %d)\n", title.c_str(), repeats);
  // The rows of one thread count: the run without the table, then with it
  // in each format, each against that run.
  auto rowsOn = [&](const char* cores, const std::vector<std::string>& threads, double target) {
    const ChildRun plain = runWith(threads, {});
    const ChildRun tsv = runWith(threads, {"--table", (dir / "bench-table.tsv").string()});
    const ChildRun json = runWith(threads, {"--table", (dir / "bench-table.json").string()});
    std::filesystem::remove(dir / "bench-table.tsv");
    std::filesystem::remove(dir / "bench-table.json");
    if (plain.status != 0 || tsv.status != 0 || json.status != 0) {
      std::fprintf(stderr, "a run of %s failed\n", title.c_str());
      return false;
    }
    std::printf("  %s\n", cores);
    std::printf("  without --table        %8.3f s  %8.1f MB\n", plain.seconds,
                static_cast<double>(plain.max_rss_kb) / 1024);
    bool met = true;
    for (const auto& [name, run] :
         {std::pair{"--table FILE.tsv", tsv}, std::pair{"--table FILE.json", json}}) {
      const double added = (run.seconds - plain.seconds) / plain.seconds;
      const double peak =
          static_cast<double>(run.max_rss_kb) / static_cast<double>(plain.max_rss_kb);
      const bool run_met = added <= target && peak <= kTablePeak;
      met = met && run_met;
      std::printf(
          "  %-22s %8.3f s  %8.1f MB  (adds %.2f x the run's time, target %.2f or less; "
          "peak %.2f x the run's, target %.2f or less: %s)\n",
          name, run.seconds, static_cast<double>(run.max_rss_kb) / 1024, added, target, peak,
          kTablePeak, run_met ? "met" : "MISSED");
    }
    return met;
  };
  bool met = rowsOn("on the machine's cores", {}, kTableTarget);
  if (one_thread_too) {
    met = rowsOn("on one thread (--threads 1 for every run)", {"--threads", "1"},
                 kOneThreadTableTarget) &&
          met;
  }
  return met;
}

// The primer pairs' cost: the run of `alignment` with --keep-gaps (every
// place of the stretch has its primers) without and with --pairs. The
// pairs may add at most kPairsTarget x the time of the run without them.
constexpr double kPairsTarget = 1.0;

bool timePairs(const std::string& batch, const std::string& alignment, const std::string& codons,
               const std::filesystem::path& dir) {
  const std::string pairs = (dir / "bench-pairs.tsv").string();
  const ChildRun plain = bestRun(batch, alignment, codons, dir, {"--keep-gaps"}, kRepeats);
  const ChildRun with =
      bestRun(batch, alignment, codons, dir, {"--keep-gaps", "--pairs", pairs}, kRepeats);
  std::filesystem::remove(pairs);
  if (plain.status != 0 || with.status != 0) {
    std::fprintf(stderr, "a run of the primer pairs failed (see %s)\n", child_messages.c_str());
    return false;
  }
  const double added = (with.seconds - plain.seconds) / plain.seconds;
  const bool met = added <= kPairsTarget;
  std::printf("\nPrimer pairs (--keep-gaps, best of %d) on %d cores\n", kRepeats,
              tarvelin::usableCores());
  std::printf("  without --pairs        %8.3f s  %8.1f MB\n", plain.seconds,
              static_cast<double>(plain.max_rss_kb) / 1024);
  std::printf(
      "  --pairs FILE.tsv       %8.3f s  %8.1f MB  (adds %.2f x the run's time, target %.2f or "
      "less: %s)\n",
      with.seconds, static_cast<double>(with.max_rss_kb) / 1024, added, kPairsTarget,
      met ? "met" : "MISSED");
  return met;
}

// Reading a layout of one pass, in-process: the reader into the store, and
// the move into the matrix.
bool timeOnePass(const std::string& alignment) {
  using namespace tarvelin;
  RunState st;
  SilentHost host;
  st.msffile = alignment;
  st.fin = openInput(st.msffile);
  if (st.fin == nullptr) return false;
  AlignmentStore store;
  const AlignmentFormat format = recogniseAlignment(st.fin);
  bool ok = true;
  const double reading = timed([&] { ok = readAlignmentInOnePass(st, host, format, store); });
  closeStream(st.fin);
  if (!ok) return false;
  st.nseq = st.NSEQ = store.sequences();
  st.num = st.NUM = store.length(0);
  st.Psize = st.NSEQ * st.NUM;
  ok = st.prot.allocate(st.Psize, st.allocation_hook) &&
       st.names.allocate(st.NSEQ, st.allocation_hook);
  const double moving = timed([&] { store.moveInto(st); });
  std::printf("  %-22s reading %.3f s, moving into the matrix %.3f s\n",
              std::filesystem::path(alignment).filename().c_str(), reading, moving);
  return ok;
}

// Compresses `path` into `path`.gz as gzip does by default.
bool compress(const std::string& path) {
  std::FILE* in = std::fopen(path.c_str(), "rb");
  gzFile out = gzopen((path + ".gz").c_str(), "wb6");
  if (in == nullptr || out == nullptr) return false;
  std::vector<char> buffer(1 << 20);
  bool ok = true;
  for (std::size_t got; (got = std::fread(buffer.data(), 1, buffer.size(), in)) > 0;) {
    ok &= gzwrite(out, buffer.data(), static_cast<unsigned>(got)) == static_cast<int>(got);
  }
  std::fclose(in);
  return gzclose(out) == Z_OK && ok;
}

struct Measured {
  std::string file;
  double mb = 0;
  double run = 0;
  double floor = 0;
  double time_target = 0;
  double peak_mb = 0;
  double base_mb = 0;  // the peak of the same layout with two sequences
};

double peakMegabytes(const ChildRun& run) {
  return static_cast<double>(run.max_rss_kb) * 1024 / 1e6;
}

constexpr long kFamilySequences = 1000000;
constexpr long kFamilyColumns = 300;
constexpr long kFamilyAncestors = 300;

// A whole run of the million-sequence family: the file, its floor, the
// extra flags, the time target and its figures.
bool timeFamilyRun(const std::string& batch, const std::string& codons,
                   const std::filesystem::path& dir, const std::string& file,
                   const std::vector<std::string>& more, double target, double base_mb,
                   double matrix_mb, const char* label) {
  const bool compressed = file.ends_with(".gz");
  const ChildRun floor = bestOf([&] {
    if (compressed) return runChild({"sh", "-c", "zcat '" + file + "' | LC_ALL=C wc -w"}, {});
    return runChild({"wc", "-w", file}, {"LC_ALL=C"});
  });
  const std::string report = (dir / "family.out").string();
  const ChildRun run = bestOf([&] {
    std::filesystem::remove(report);
    std::vector<std::string> argv = {batch,  "--alignment", file,  "--codons",
                                     codons, "--output",    report};
    argv.insert(argv.end(), more.begin(), more.end());
    return runChild(argv, {});
  });
  std::filesystem::remove(report);
  if (run.status != 0) {
    std::fprintf(stderr, "the run on %s failed (status %d; see %s)\n", file.c_str(), run.status,
                 child_messages.c_str());
    return false;
  }
  const double ratio = run.seconds / floor.seconds;
  const double memory_ratio = (peakMegabytes(run) - base_mb) / matrix_mb;
  const bool met = ratio <= target && memory_ratio <= 1.3;
  std::printf("  %-28s %8.3f %8.3f %6.2f %7.2f %9.1f %6.2f  %s\n", label, run.seconds,
              floor.seconds, ratio, target, peakMegabytes(run), memory_ratio,
              met ? "met" : "MISSED");
  return met;
}

// The million-sequence family, plain and compressed, and with the table.
bool timeFamily(const std::string& batch, const std::string& codons,
                const std::filesystem::path& dir) {
  const std::string file = (dir / "family.fasta").string();
  const std::string base = (dir / "two-family.fasta").string();
  std::printf("\nGenerating a family of %ld sequences x %ld columns from %ld ancestors ...\n",
              kFamilySequences, kFamilyColumns, kFamilyAncestors);
  const auto start = Clock::now();
  using tarvelin::bench::FamilyAlignment;
  if (!FamilyAlignment(kFamilySequences, kFamilyColumns, kFamilyAncestors).writeFasta(file) ||
      !compress(file) || !FamilyAlignment(2, kFamilyColumns, kFamilyAncestors).writeFasta(base)) {
    return false;
  }
  std::printf("  written and compressed in %.1f s: %.1f MB, %.1f MB compressed\n",
              std::chrono::duration<double>(Clock::now() - start).count(),
              static_cast<double>(std::filesystem::file_size(file)) / 1e6,
              static_cast<double>(std::filesystem::file_size(file + ".gz")) / 1e6);
  const ChildRun two = runChild({batch, "--alignment", base, "--codons", codons, "--output",
                                 (dir / "two-family.out").string(), "--force"},
                                {});
  const double base_mb = peakMegabytes(two);
  const double matrix_mb =
      static_cast<double>(kFamilySequences * kFamilyColumns * sizeof(tarvelin::ResidueCode)) / 1e6;
  std::printf("\nThe family, whole runs (best of %d) on %d cores; floor: LC_ALL=C wc -w FILE,\n",
              kRepeats, tarvelin::usableCores());
  std::printf(
      "for .gz zcat FILE | LC_ALL=C wc -w; byte matrix %.1f MB, two-sequence run %.1f MB\n\n",
      matrix_mb, base_mb);
  std::printf("  %-28s %8s %8s %6s %7s %9s %6s\n", "run", "run s", "floor s", "ratio", "target",
              "peak MB", "ratio");
  const std::string table = (dir / "family-table.tsv").string();
  bool met = two.status == 0;
  met &= timeFamilyRun(batch, codons, dir, file, {}, 1.0, base_mb, matrix_mb, "family.fasta");
  met &= timeFamilyRun(batch, codons, dir, file + ".gz", {}, 1.0, base_mb, matrix_mb,
                       "family.fasta.gz");
  met &= timeFamilyRun(batch, codons, dir, file, {"--keep-gaps", "--table", table}, 3.0, base_mb,
                       matrix_mb, "family.fasta --table (gaps kept)");
  std::printf("  (peak memory beyond the two-sequence run: 1.30 x the byte matrix or less)\n");
  for (const std::string& made : {file, file + ".gz", base, table}) std::filesystem::remove(made);
  return met;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: tarvelin-bench BATCH_BINARY CODON_FILE WORK_DIR\n");
    return 2;
  }
  const std::string batch = argv[1];
  const std::string codons = std::filesystem::absolute(argv[2]).string();
  const std::filesystem::path dir = argv[3];
  std::filesystem::create_directories(dir);
  const std::string report = (dir / "bench.out").string();
  child_messages = (dir / "messages.txt").string();
  std::filesystem::remove(child_messages);

  std::printf("Generating %ld sequences x %ld columns in every layout ...\n", kSequences, kColumns);
  using tarvelin::testing::Layout;
  const tarvelin::testing::GeneratedAlignment generated(kSequences, kColumns);
  const tarvelin::testing::GeneratedAlignment two_sequences(2, kColumns);
  const std::pair<const char*, Layout> layouts[] = {{"bench.msf", Layout::BlockInterleaved},
                                                    {"bench.fasta", Layout::Fasta},
                                                    {"bench.aln", Layout::Clustal},
                                                    {"bench.sto", Layout::Stockholm}};
  std::vector<Measured> measured;
  for (const auto& [name, layout] : layouts) {
    const std::string path = (dir / name).string();
    const std::string base = (dir / ("two-" + std::string(name))).string();
    if (!generated.write(path, layout) || !compress(path)) return 1;
    if (!two_sequences.write(base, layout) || !compress(base)) return 1;
    measured.push_back({path, 0, 0, 0, kTimeTarget, 0, 0});
    measured.push_back({path + ".gz", 0, 0, 0, kTimeTarget, 0, 0});
  }

  const double matrix_mb =
      static_cast<double>(kSequences * kColumns * sizeof(tarvelin::ResidueCode)) / 1e6;
  bool met = true;
  for (Measured& m : measured) {
    m.mb = static_cast<double>(std::filesystem::file_size(m.file)) / 1e6;
    const bool compressed = m.file.ends_with(".gz");
    const ChildRun floor = bestOf([&] {
      if (compressed) {
        return runChild({"sh", "-c", "zcat '" + m.file + "' '" + m.file + "' | LC_ALL=C wc -w"},
                        {});
      }
      return runChild({"wc", "-w", m.file, m.file}, {"LC_ALL=C"});
    });
    const ChildRun run = bestOf([&] {
      std::filesystem::remove(report);
      return runChild({batch, "--alignment", m.file, "--codons", codons, "--output", report}, {});
    });
    if (run.status != 0) {
      std::fprintf(stderr, "the run on %s failed (status %d; see %s)\n", m.file.c_str(), run.status,
                   child_messages.c_str());
      return 1;
    }
    m.run = run.seconds;
    m.floor = floor.seconds;
    m.peak_mb = peakMegabytes(run);
    const std::filesystem::path file = m.file;
    const std::string base_file =
        (file.parent_path() / ("two-" + file.filename().string())).string();
    const ChildRun base = runChild({batch, "--alignment", base_file, "--codons", codons, "--output",
                                    (dir / "two.out").string(), "--force"},
                                   {});
    if (base.status != 0) {
      std::fprintf(stderr, "the run on %s failed (status %d)\n", base_file.c_str(), base.status);
      return 1;
    }
    m.base_mb = peakMegabytes(base);
    met &= m.run <= m.time_target * m.floor && m.peak_mb - m.base_mb <= 1.3 * matrix_mb;
  }

  std::printf("\nWhole runs (best of %d) on %d cores; floor: LC_ALL=C wc -w FILE FILE, for .gz\n",
              kRepeats, tarvelin::usableCores());
  std::printf("zcat FILE FILE | LC_ALL=C wc -w; residue matrix %.1f MB (one byte a residue)\n\n",
              matrix_mb);
  std::printf("  %-16s %8s %8s %8s %6s %7s %9s %8s %6s\n", "file", "MB", "run s", "floor s",
              "ratio", "target", "peak MB", "2-seq MB", "ratio");
  for (const Measured& m : measured) {
    const double time_ratio = m.run / m.floor;
    const double memory_ratio = (m.peak_mb - m.base_mb) / matrix_mb;
    std::printf("  %-16s %8.1f %8.3f %8.3f %6.2f %7.2f %9.1f %8.1f %6.2f  %s\n",
                std::filesystem::path(m.file).filename().c_str(), m.mb, m.run, m.floor, time_ratio,
                m.time_target, m.peak_mb, m.base_mb, memory_ratio,
                time_ratio <= m.time_target && memory_ratio <= 1.3 ? "met" : "MISSED");
  }
  std::printf(
      "  (targets: time ratio as listed; peak memory beyond the two-sequence run's\n"
      "  1.30 x the matrix or less)\n");

  std::printf("\nSteps (in-process, one run)\n");
  if (!timeSteps((dir / "bench.msf").string(), codons, report)) return 1;
  for (const char* name : {"bench.fasta", "bench.aln", "bench.sto", "bench.sto.gz"}) {
    if (!timeOnePass((dir / name).string())) return 1;
  }
  bool table_met = timeTable("Probe table (--keep-gaps)", batch, (dir / "bench.msf").string(),
                             codons, dir, {"--keep-gaps"}, kRepeats, true);
  const bool pairs_met = timePairs(batch, (dir / "bench.msf").string(), codons, dir);
  // Two sequences of 1,000,000 columns: about three million ranked windows,
  // a table of 0.4 GB as TSV and 1.5 GB as JSON, streamed into its file.
  const std::string long_pair = (dir / "pair.fasta").string();
  if (!tarvelin::testing::GeneratedAlignment(2, 1000000).write(long_pair, Layout::Fasta)) return 1;
  table_met &= timeTable("Probe table of 2 x 1,000,000 columns", batch, long_pair, codons, dir, {},
                         1, false);

  std::printf("\nRanking with gaps kept (in-process, best of %d)\n", kRankingRepeats);
  bool ranking_met = true;
  if (!timeRanking(dir, codons, ranking_met)) return 1;
  const bool family_met = timeFamily(batch, codons, dir);
  return met && table_met && pairs_met && ranking_met && family_met ? 0 : 1;
}
