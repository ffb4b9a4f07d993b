#include "batch_run.h"

#include <cctype>
#include <initializer_list>
#include <limits>
#include <optional>

#include "file_names.h"
#include "run_driver.h"
#include "run_host.h"
#include "start_stop_rules.h"

namespace tarvelin {
namespace {

constexpr const char* kUsage =
    "Usage: tarvelin-batch --alignment FILE --codons FILE [options]\n"
    "\n"
    "Designs oligonucleotide probes from a protein alignment and writes the report.\n"
    "\n"
    "  --alignment FILE     the protein alignment\n"
    "  --codons FILE        the codon preference table of the target organism\n"
    "  --start N            first alignment column of the stretch (default 1)\n"
    "  --stop N             last alignment column of the stretch (default: the last)\n"
    "  --window N           probe length in bases (default 20)\n"
    "  --keep-gaps          also rank windows that hold a gap position\n"
    "  --user-weights FILE  weigh the sequences by the weights in FILE (one name and\n"
    "                       weight per line)\n"
    "  --dendrogram FILE    weigh the sequences by the Gerstein algorithm on the tree\n"
    "                       drawn in FILE; at most one of the two weightings\n"
    "                       (default: no weights)\n"
    "  --output FILE        the report (default: the alignment path with extension .out)\n"
    "  --force              overwrite an existing report\n"
    "  --graph FILE         also draw the printed graph page into FILE: a PDF, PNG or\n"
    "                       SVG file by its extension (.pdf, .png, .svg)\n"
    "  --print-pdf FILE     also write the printed report pages into the PDF file FILE\n"
    "  --help               show this text\n"
    "\n"
    "Exit status: 0 when the report is complete, 1 when the run failed, 2 for a usage error.\n";

constexpr const char* kOverwritten = "Output file %s already exists: overwritten (--force)";

struct Options {
  std::string alignment;
  std::string codons;
  std::optional<long> start;
  std::optional<long> stop;
  long window = 20;
  bool keep_gaps = false;
  std::optional<std::string> output;
  std::optional<std::string> user_weights;
  std::optional<std::string> dendrogram;
  std::optional<std::string> graph;
  std::optional<std::string> print_pdf;
  bool force = false;
  bool help = false;
};

// Answers the program's questions from the flags: messages are printed, the
// overwrite question is answered by --force, the stretch by --start, --stop
// and --window, checked by the same rules as the dialog's.
class BatchHost : public RunHost {
 public:
  BatchHost(const Options& options, std::ostream& err) : options_(options), err_(err) {}

  Answer showMessage(const Message& message) override {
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
  const Options& options_;
  std::ostream& err_;
};

// True when `path` ends in "." and one of `extensions`, in any case.
bool hasExtension(const std::string& path, std::initializer_list<const char*> extensions) {
  const std::size_t dot = path.rfind('.');
  if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
  std::string extension = path.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* wanted : extensions) {
    if (extension == wanted) return true;
  }
  return false;
}

// A whole decimal number: an optional "+", then digits that a long holds.
// Anything else (a fraction, an exponent, trailing text) is no number, so a
// typing slip never runs with a value the user did not mean.
std::optional<long> wholeNumber(const std::string& text) {
  std::size_t i = text.starts_with('+') ? 1 : 0;
  if (i == text.size()) return std::nullopt;
  long value = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return std::nullopt;
    const long digit = text[i] - '0';
    if (value > (std::numeric_limits<long>::max() - digit) / 10) return std::nullopt;
    value = 10 * value + digit;
  }
  return value;
}

// Returns the error text of a usage error, or nothing.
std::optional<std::string> parse(const std::vector<std::string>& args, Options& options) {
  for (std::size_t i = 0; i < args.size(); ++i) {
    std::string flag = args[i];
    std::optional<std::string> inline_value;
    if (const std::size_t eq = flag.find('=');
        flag.rfind("--", 0) == 0 && eq != std::string::npos) {
      inline_value = flag.substr(eq + 1);
      flag = flag.substr(0, eq);
    }
    auto value = [&]() -> std::optional<std::string> {
      if (inline_value) return inline_value;
      if (i + 1 < args.size()) return args[++i];
      return std::nullopt;
    };
    auto expectNoValue = [&]() -> std::optional<std::string> {
      if (inline_value) return flag + " takes no value";
      return std::nullopt;
    };

    if (flag == "--help" || flag == "-h") {
      options.help = true;
    } else if (flag == "--keep-gaps" || flag == "--force") {
      if (auto error = expectNoValue()) return error;
      (flag == "--force" ? options.force : options.keep_gaps) = true;
    } else if (flag == "--alignment" || flag == "--codons" || flag == "--start" ||
               flag == "--stop" || flag == "--window" || flag == "--output" ||
               flag == "--user-weights" || flag == "--dendrogram" || flag == "--graph" ||
               flag == "--print-pdf") {
      const std::optional<std::string> v = value();
      if (!v) return flag + " needs a value";
      if (flag == "--alignment") options.alignment = *v;
      if (flag == "--codons") options.codons = *v;
      if (flag == "--start" || flag == "--stop" || flag == "--window") {
        const std::optional<long> number = wholeNumber(*v);
        if (!number) return flag + " needs a whole number, not '" + *v + "'";
        if (flag == "--start") options.start = number;
        if (flag == "--stop") options.stop = number;
        if (flag == "--window") options.window = *number;
      }
      if (flag == "--output") options.output = *v;
      if (flag == "--user-weights") options.user_weights = *v;
      if (flag == "--dendrogram") options.dendrogram = *v;
      if (flag == "--graph") options.graph = *v;
      if (flag == "--print-pdf") options.print_pdf = *v;
    } else {
      return "unknown option " + args[i];
    }
  }
  if (options.help) return std::nullopt;
  if (options.alignment.empty()) return "--alignment FILE is required";
  if (options.codons.empty()) return "--codons FILE is required";
  if (options.output && options.output->empty()) return "--output needs a file name";
  if (options.user_weights && options.dendrogram) {
    return "--user-weights and --dendrogram exclude each other";
  }
  if (options.user_weights && options.user_weights->empty()) {
    return "--user-weights needs a file name";
  }
  if (options.dendrogram && options.dendrogram->empty()) return "--dendrogram needs a file name";
  if (options.graph && !hasExtension(*options.graph, {"pdf", "png", "svg"})) {
    return "--graph needs a file name ending in .pdf, .png or .svg";
  }
  if (options.print_pdf && !hasExtension(*options.print_pdf, {"pdf"})) {
    return "--print-pdf needs a file name ending in .pdf";
  }
  return std::nullopt;
}

}  // namespace

int runBatch(const std::vector<std::string>& args, RunState& st, std::ostream& out,
             std::ostream& err, ResultFiles* files) {
  Options options;
  std::optional<std::string> error = parse(args, options);
  if (!error && files == nullptr && (options.graph || options.print_pdf)) {
    error = "--graph and --print-pdf are not available here";
  }
  if (error) {
    err << "tarvelin-batch: " << *error << "\n\n" << kUsage;
    return kExitUsage;
  }
  if (options.help) {
    out << kUsage;
    return kExitDone;
  }

  st.msffile = options.alignment;
  st.codfile = options.codons;
  st.TheMode = NONE;
  if (options.user_weights) {
    st.TheMode = USER;
    st.userfile = *options.user_weights;
  } else if (options.dendrogram) {
    st.TheMode = GERS;
    st.figfile = *options.dendrogram;
  }
  st.outfile = options.output.value_or(ChangeExt(options.alignment, "out"));

  std::vector<std::string> more_outputs;
  if (options.graph) more_outputs.push_back(*options.graph);
  if (options.print_pdf) more_outputs.push_back(*options.print_pdf);

  BatchHost host(options, err);
  const RunOutcome outcome = RunCalculation(st, host, options.keep_gaps ? 0 : 1, more_outputs);
  if (outcome != RunOutcome::Done) return kExitFailed;
  if (options.graph && !files->writeGraph(st, *options.graph, err)) return kExitFailed;
  if (options.print_pdf && !files->writeReportPdf(st, *options.print_pdf, err)) return kExitFailed;
  // Only a run whose every output was written gives a path to pick up.
  out << st.outfile << '\n';
  return kExitDone;
}

}  // namespace tarvelin
