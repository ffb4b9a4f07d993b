#include "batch/batch_run.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <exception>
#include <filesystem>
#include <optional>
#include <thread>

#include "batch/batch_flags.h"
#include "batch/progress_line.h"
#include "engine/calculation/unranked_windows.h"
#include "engine/codons/genetic_codes.h"
#include "engine/core/run_host.h"
#include "engine/core/start_stop_rules.h"
#include "engine/core/thread_pool.h"
#include "engine/io/file_names.h"
#include "engine/probes/primer_pairs_file.h"
#include "engine/probes/probe_table_file.h"
#include "engine/run_driver.h"

namespace tarvelin {
namespace {

constexpr const char* kOverwritten = "Output file %s already exists: overwritten (--force)";
constexpr const char* kNeedsOutput =
    "the report cannot be named after the alignment %s, which is not a regular file: give "
    "--output FILE";

// False when `alignment` names something that exists and is no regular file,
// or lies in one of the system's folders of devices and processes (where
// /dev/stdin names even a regular file given on standard input).
bool canNameReportAfter(const std::string& alignment) {
  struct stat info {};
  if (::stat(alignment.c_str(), &info) == 0 && !S_ISREG(info.st_mode)) return false;
  std::error_code error;
  const std::filesystem::path folder = std::filesystem::weakly_canonical(
      std::filesystem::absolute(alignment, error).parent_path(), error);
  for (const char* system : {"/dev", "/proc", "/sys"}) {
    const std::string text = folder.string();
    if (text == system || text.starts_with(std::string(system) + "/")) return false;
  }
  return true;
}

// Answers the program's questions from the flags: messages are printed, the
// overwrite question is answered by --force, the stretch by --start, --stop
// and --window, checked by the same rules as the dialog's.
class BatchHost : public RunHost {
 public:
  BatchHost(const BatchOptions& options, std::ostream& err, bool show_progress)
      : options_(options), err_(err), line_(err), show_progress_(show_progress) {}
  ~BatchHost() override { line_.clear(); }
  // Erases the progress line before others write to the same stream.
  void endProgress() { line_.clear(); }

  bool progress(RunStep step, long done, long total) override {
    if (!show_progress_) return true;
    std::string text = std::string("tarvelin-batch: ") + stepText(step);
    if (total > 1) text += format(" %ld%%", done * 100 / total);
    line_.show(text);
    return true;
  }

  Answer showMessage(const Message& message) override {
    line_.clear();
    err_ << message.text << '\n';
    if (!message.detail.empty()) err_ << message.detail << '\n';
    switch (message.buttons) {
      case Buttons::YesNo:
        return options_.force ? Answer::Yes : Answer::No;
      case Buttons::OkCancel:
      case Buttons::Ok:
        break;
    }
    return Answer::Ok;
  }

  // --force answers yes; the note that the file was overwritten waits until
  // it was (see noteOverwritten), since a run that fails keeps it.
  bool confirmOverwrite(const std::string& path) override {
    if (!options_.force) return RunHost::confirmOverwrite(path);
    overwritten_ = path;
    return true;
  }

  void noteOverwritten() {
    if (!overwritten_.empty()) err_ << format(kOverwritten, overwritten_.c_str()) << '\n';
  }

  bool askStartStop(long columns, long& start, long& stop, long& window) override {
    start = options_.start.value_or(1);
    stop = options_.stop.value_or(columns);
    window = options_.window;
    return acceptStartStopValues(*this, columns, start, stop, window);
  }

 private:
  const BatchOptions& options_;
  std::ostream& err_;
  ProgressLine line_;
  bool show_progress_;
  std::string overwritten_;
};

}  // namespace

int runBatch(const std::vector<std::string>& args, RunState& st, std::ostream& out,
             std::ostream& err, ResultFiles* files, bool err_is_terminal) {
  ParsedFlags parsed = parseBatchFlags(args);
  const BatchOptions& options = parsed.options;
  if (parsed.error.empty() && !options.help && !options.version && files == nullptr &&
      (options.graph || options.print_pdf || options.pairs_graph)) {
    parsed.error = "--graph, --print-pdf and --pairs-graph are not available here";
  }
  if (!parsed.error.empty()) {
    err << "tarvelin-batch: " << parsed.error << "\n" << batchUsageHint();
    return kExitUsage;
  }
  if (options.help) {
    out << batchHelp();
    return kExitDone;
  }
  if (options.version) {
    out << batchVersion();
    return kExitDone;
  }

  st.msffile = options.alignment;
  st.codfile = options.codons;
  st.genetic_code = options.genetic_code ? findGeneticCode(*options.genetic_code) : nullptr;
  st.TheMode = NONE;
  if (options.user_weights) {
    st.TheMode = USER;
    st.userfile = *options.user_weights;
  } else if (options.dendrogram) {
    st.TheMode = GERS;
    st.figfile = *options.dendrogram;
  }
  st.WeighProbs = options.weigh_probabilities ? 1 : 0;
  st.threads = options.threads;
  // A report named after a pipe or a device would be made in /dev.
  if (!options.output && !canNameReportAfter(options.alignment)) {
    err << "tarvelin-batch: " << format(kNeedsOutput, options.alignment.c_str()) << '\n'
        << batchUsageHint();
    return kExitUsage;
  }
  st.max_gap_fraction = options.max_gap_fraction;
  st.outfile = options.output.value_or(ChangeExt(options.alignment, "out"));

  std::vector<std::string> more_outputs;
  if (options.graph) more_outputs.push_back(*options.graph);
  if (options.print_pdf) more_outputs.push_back(*options.print_pdf);
  if (options.table) more_outputs.push_back(*options.table);
  if (options.pairs) more_outputs.push_back(*options.pairs);
  if (options.pairs_graph) more_outputs.push_back(*options.pairs_graph);

  BatchHost host(options, err, err_is_terminal && !options.quiet);
  // The pairs need only the run's model and the alignment, so they are
  // found on a thread of their own beside the report step and whatever
  // follows it; their messages come where they always have, after the
  // probe table, and whatever the search throws is thrown there. A thread
  // that cannot be started leaves them to be found there, and so does a run
  // asked to keep to one thread.
  const bool want_pairs = options.pairs || options.pairs_graph;
  std::optional<PairsTable> made_pairs;
  std::exception_ptr pairs_thrown;
  bool pairs_started = false;
  std::jthread pairs_search;
  auto model_made = [&] {
    if (!want_pairs || threadCount(st.threads) < 2) return;
    try {
      pairs_search = std::jthread([&] {
        try {
          made_pairs = makePairsTable(st, options.pair_options);
        } catch (...) {
          pairs_thrown = std::current_exception();
        }
      });
      pairs_started = true;
    } catch (const std::exception&) {
      // No thread (std::system_error) or no room for one (std::bad_alloc).
    }
  };
  const RunOutcome outcome =
      runCalculation(st, host, options.keep_gaps ? 0 : 1, more_outputs, model_made);
  if (outcome != RunOutcome::Done) return kExitFailed;
  host.endProgress();
  host.noteOverwritten();
  err << unrankedWindowsNote(st, unrankedWindows(st), "--max-gap-fraction");
  if (options.table && !(host.progress(RunStep::Table, 0, 1) &&
                         writeProbeTable(st, options.table_options, *options.table, host))) {
    return kExitFailed;
  }
  std::optional<PairsTable> pairs;
  if (want_pairs) {
    if (pairs_started) {
      pairs_search.join();
      if (pairs_thrown) std::rethrow_exception(pairs_thrown);
    } else {
      made_pairs = makePairsTable(st, options.pair_options);
    }
    pairs = showPairsTable(std::move(made_pairs), host);
    if (!pairs) return kExitFailed;
  }
  if (options.pairs && !writePairsTable(*pairs, *options.pairs, host)) return kExitFailed;
  host.endProgress();
  if (options.graph && !files->writeGraph(st, *options.graph, err)) return kExitFailed;
  if (options.pairs_graph && !files->writePairsGraph(st, *pairs, *options.pairs_graph, err)) {
    return kExitFailed;
  }
  if (options.print_pdf && !files->writeReportPdf(st, *options.print_pdf, err)) return kExitFailed;
  // Only a run whose every output was written gives a path to pick up.
  errno = 0;
  out << st.outfile << '\n' << std::flush;
  if (!out) {
    const int error = errno;
    err << "tarvelin-batch: " << kStandardOutputLost << ": "
        << (error != 0 ? std::strerror(error) : "write error") << '\n';
    return kExitFailed;
  }
  return kExitDone;
}

}  // namespace tarvelin
