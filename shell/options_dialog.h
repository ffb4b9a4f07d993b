// The Options dialog (OPTIONS_DIALOG): what the batch front end's flags set
// for a run and its probe table, for the desktop program: the genetic code,
// the melting-temperature conditions and the degeneracy budget. The values
// are kept from one start of the program to the next; a run uses them as
// tarvelin-batch does with the same flags, and the saved and copied table
// states them.
#pragma once

#include <optional>
#include <string>

#include "engine/probes/probe_table.h"
#include "platform/dialog.h"
#include "platform/settings.h"

namespace tarvelin {

struct RunOptions {
  std::optional<long> genetic_code;  // --genetic-code; nothing: the codon table's own
  ProbeTableOptions table;           // --na, --mg, --dntp, --oligo, --max-degeneracy, ...
};

// The options kept, each one that is missing or out of its range at its
// default.
RunOptions keptRunOptions(const platform::Settings& settings);
void keepRunOptions(platform::Settings& settings, const RunOptions& options);

// Reads the seven fields' texts into `options`; on the first field that is
// not a value of its range, returns what it must be ("Na+ must be a number
// above 0") and leaves `options` as it was.
std::optional<std::string> readRunOptions(const std::string& genetic_code, const std::string& na,
                                          const std::string& mg, const std::string& dntp,
                                          const std::string& oligo,
                                          const std::string& max_degeneracy,
                                          const std::string& min_base_probability,
                                          RunOptions& options);

class OptionsDialog : public platform::Dialog {
 public:
  // Shows `options`; OK stores what was typed into it, when every field
  // holds a value of its range.
  OptionsDialog(platform::Window* parent, RunOptions& options);

  void SetupWindow() override;
  bool CanClose() override;

 private:
  RunOptions& options_;
};

}  // namespace tarvelin
