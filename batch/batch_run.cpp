#include "batch/batch_run.h"

#include <optional>

#include "batch/batch_flags.h"
#include "batch/progress_line.h"
#include "engine/calculation/unranked_windows.h"
#include "engine/codons/genetic_codes.h"
#include "engine/core/run_host.h"
#include "engine/core/start_stop_rules.h"
#include "engine/io/file_names.h"
#include "engine/probes/primer_pairs_file.h"
#include "engine/probes/probe_table_file.h"
#include "engine/run_driver.h"

namespace tarvelin {
namespace {

constexpr const char* kOverwritten = "Output file %s already exists: overwritten (--force)";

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

  bool confirmOverwrite(const std::string& path) override {
    if (!options_.force) return RunHost::confirmOverwrite(path);
    line_.clear();
    err_ << format(kOverwritten, path.c_str()) << '\n';
    return true;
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
};

}  // namespace

int runBatch(const std::vector<std::string>& args, RunState& st, std::ostream& out,
             std::ostream& err, ResultFiles* files, bool err_is_terminal) {
  ParsedFlags parsed = parseBatchFlags(args);
  const BatchOptions& options = parsed.options;
  if (parsed.error.empty() && !options.help && !options.version && files == nullptr &&
      (options.graph || options.print_pdf)) {
    parsed.error = "--graph and --print-pdf are not available here";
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
  st.max_gap_fraction = options.max_gap_fraction;
  st.outfile = options.output.value_or(ChangeExt(options.alignment, "out"));

  std::vector<std::string> more_outputs;
  if (options.graph) more_outputs.push_back(*options.graph);
  if (options.print_pdf) more_outputs.push_back(*options.print_pdf);
  if (options.table) more_outputs.push_back(*options.table);
  if (options.pairs) more_outputs.push_back(*options.pairs);

  BatchHost host(options, err, err_is_terminal && !options.quiet);
  const RunOutcome outcome = runCalculation(st, host, options.keep_gaps ? 0 : 1, more_outputs);
  if (outcome != RunOutcome::Done) return kExitFailed;
  host.endProgress();
  err << unrankedWindowsNote(st, unrankedWindows(st), "--max-gap-fraction");
  if (options.table && !(host.progress(RunStep::Table, 0, 1) &&
                         writeProbeTable(st, options.table_options, *options.table, host))) {
    return kExitFailed;
  }
  if (options.pairs && !writePairsTable(st, options.pair_options, *options.pairs, host)) {
    return kExitFailed;
  }
  host.endProgress();
  if (options.graph && !files->writeGraph(st, *options.graph, err)) return kExitFailed;
  if (options.print_pdf && !files->writeReportPdf(st, *options.print_pdf, err)) return kExitFailed;
  // Only a run whose every output was written gives a path to pick up.
  out << st.outfile << '\n';
  return kExitDone;
}

}  // namespace tarvelin
