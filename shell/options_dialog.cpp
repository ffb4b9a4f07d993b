#include "shell/options_dialog.h"

#include <cmath>
#include <cstdio>

#include "engine/codons/genetic_codes.h"
#include "engine/core/run_host.h"
#include "engine/core/start_stop_rules.h"
#include "engine/io/number_fields.h"
#include "engine/probes/degenerate_probe.h"
#include "resources/control_ids.h"
#include "resources/dialog_templates.h"

namespace tarvelin {
namespace {

constexpr const char* kUnacceptible = "Unacceptible values";
constexpr std::size_t kFieldLength = 40;

// A plain decimal number, as the batch front end takes it: digits,
// optionally a point and more digits.
std::optional<double> plainNumber(const std::string& text) {
  if (text.empty() || text.front() == '.' || text.back() == '.') return std::nullopt;
  int points = 0;
  for (char c : text) {
    if (c == '.') {
      ++points;
    } else if (c < '0' || c > '9') {
      return std::nullopt;
    }
  }
  if (points > 1) return std::nullopt;
  const std::optional<double> value = doubleField(text);
  if (!value || !std::isfinite(*value)) return std::nullopt;
  return value;
}

std::string shortest(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.10g", value);
  return text;
}

}  // namespace

std::optional<std::string> readRunOptions(const std::string& genetic_code, const std::string& na,
                                          const std::string& mg, const std::string& dntp,
                                          const std::string& oligo,
                                          const std::string& max_degeneracy,
                                          const std::string& min_base_probability,
                                          RunOptions& options) {
  RunOptions read = options;
  if (genetic_code.empty()) {
    read.genetic_code.reset();
  } else {
    const std::optional<long> number = readLeadingInteger(genetic_code);
    if (!number || std::to_string(*number) != genetic_code || findGeneticCode(*number) == nullptr) {
      return "The genetic code must be the number of an NCBI translation table (1 to 6, 9 to 16, "
             "21 to 33), or empty";
    }
    read.genetic_code = *number;
  }
  struct Decimal {
    const std::string& text;
    double& value;
    bool above_zero;
    const char* name;
  };
  MeltConditions& c = read.table.conditions;
  for (const Decimal& d : {Decimal{na, c.na_mM, true, "Na+"}, Decimal{mg, c.mg_mM, false, "Mg2+"},
                           Decimal{dntp, c.dntp_mM, false, "dNTP"},
                           Decimal{oligo, c.oligo_nM, true, "The oligo concentration"}}) {
    const std::optional<double> value = plainNumber(d.text);
    if (!value || (d.above_zero && !(*value > 0))) {
      return std::string(d.name) +
             (d.above_zero ? " must be a number above 0" : " must be a number, 0 or above");
    }
    d.value = *value;
  }
  const std::optional<long> budget = readLeadingInteger(max_degeneracy);
  if (!budget || std::to_string(*budget) != max_degeneracy || *budget < 1 ||
      static_cast<std::uint64_t>(*budget) > kMaxDegeneracyBudget) {
    return "The most oligos in a degenerate probe must be a whole number from 1 to "
           "9007199254740992";
  }
  read.table.max_degeneracy = static_cast<std::uint64_t>(*budget);
  const std::optional<double> least = plainNumber(min_base_probability);
  if (!least || !(*least > 0) || *least > 1) {
    return "The least probability of a base must be above 0 and at most 1";
  }
  read.table.min_base_probability = *least;
  options = read;
  return std::nullopt;
}

RunOptions keptRunOptions(const platform::Settings& settings) {
  RunOptions kept;
  const RunOptions defaults;
  const MeltConditions& d = defaults.table.conditions;
  const auto text = [&](const char* key, const std::string& fallback) {
    return settings.text(std::string("options/") + key).value_or(fallback);
  };
  const std::string kept_code =
      text("geneticCode", defaults.genetic_code ? std::to_string(*defaults.genetic_code) : "");
  // A damaged value as a whole falls back to the defaults: one bad field
  // must not leave the run with a mixture nobody chose.
  if (readRunOptions(kept_code, text("na", shortest(d.na_mM)), text("mg", shortest(d.mg_mM)),
                     text("dntp", shortest(d.dntp_mM)), text("oligo", shortest(d.oligo_nM)),
                     text("maxDegeneracy", std::to_string(defaults.table.max_degeneracy)),
                     text("minBaseProbability", shortest(defaults.table.min_base_probability)),
                     kept)) {
    return defaults;
  }
  return kept;
}

void keepRunOptions(platform::Settings& settings, const RunOptions& options) {
  const MeltConditions& c = options.table.conditions;
  settings.setText("options/geneticCode",
                   options.genetic_code ? std::to_string(*options.genetic_code) : "");
  settings.setText("options/na", shortest(c.na_mM));
  settings.setText("options/mg", shortest(c.mg_mM));
  settings.setText("options/dntp", shortest(c.dntp_mM));
  settings.setText("options/oligo", shortest(c.oligo_nM));
  settings.setText("options/maxDegeneracy", std::to_string(options.table.max_degeneracy));
  settings.setText("options/minBaseProbability", shortest(options.table.min_base_probability));
}

OptionsDialog::OptionsDialog(platform::Window* parent, RunOptions& options)
    : Dialog(parent, resources::dialogTemplate("OPTIONS_DIALOG")), options_(options) {}

void OptionsDialog::SetupWindow() {
  const MeltConditions& c = options_.table.conditions;
  SetControlText(kGeneticCodeEdit,
                 options_.genetic_code ? std::to_string(*options_.genetic_code) : "");
  SetControlText(kNaEdit, shortest(c.na_mM));
  SetControlText(kMgEdit, shortest(c.mg_mM));
  SetControlText(kDntpEdit, shortest(c.dntp_mM));
  SetControlText(kOligoEdit, shortest(c.oligo_nM));
  SetControlText(kMaxDegeneracyEdit, std::to_string(options_.table.max_degeneracy));
  SetControlText(kMinBaseProbabilityEdit, shortest(options_.table.min_base_probability));
}

bool OptionsDialog::CanClose() {
  const auto field = [this](int id) { return GetControlText(id, kFieldLength); };
  const std::optional<std::string> problem = readRunOptions(
      field(kGeneticCodeEdit), field(kNaEdit), field(kMgEdit), field(kDntpEdit), field(kOligoEdit),
      field(kMaxDegeneracyEdit), field(kMinBaseProbabilityEdit), options_);
  if (!problem) return true;
  platform::MessageBox box{kUnacceptible, kProgramCaption, platform::BoxIcon::Stop,
                           platform::BoxButtons::Ok, *problem};
  backend().messageBox(this, box);
  return false;
}

}  // namespace tarvelin
