// The Options dialog: the rules of its fields, the values kept between
// starts, and a run whose probe table states them as tarvelin-batch's does
// with the same flags.
#include "shell/options_dialog.h"

#include <gtest/gtest.h>

#include <sstream>

#include "batch/batch_run.h"
#include "engine/codons/genetic_codes.h"
#include "graphics/probe_table_commands.h"
#include "graphics/sh_window.h"
#include "resources/control_ids.h"
#include "shell/app_dialog.h"
#include "tests/shell/shell_fixture.h"

namespace tarvelin {
namespace {

using platform::Dialog;
using platform::HeadlessBackend;

TEST(RunOptions, EachFieldTakesOnlyValuesOfItsRange) {
  struct Case {
    std::vector<std::string> fields;  // code, Na, Mg, dNTP, oligo, D, P
    const char* problem;              // the start of the message; nullptr: taken
  };
  const Case cases[] = {
      {{"", "50", "1.5", "0.6", "50", "128", "0.05"}, nullptr},
      {{"11", "100", "0", "0", "250.5", "1", "1"}, nullptr},
      {{"7", "50", "1.5", "0.6", "50", "128", "0.05"}, "The genetic code must be"},
      {{"11x", "50", "1.5", "0.6", "50", "128", "0.05"}, "The genetic code must be"},
      {{"", "0", "1.5", "0.6", "50", "128", "0.05"}, "Na+ must be a number above 0"},
      {{"", "1e3", "1.5", "0.6", "50", "128", "0.05"}, "Na+ must be a number above 0"},
      {{"", "50", "-1", "0.6", "50", "128", "0.05"}, "Mg2+ must be a number, 0 or above"},
      {{"", "50", "1.5", ".6", "50", "128", "0.05"}, "dNTP must be a number, 0 or above"},
      {{"", "50", "1.5", "0.6", "", "128", "0.05"}, "The oligo concentration must be"},
      {{"", "50", "1.5", "0.6", "50", "0", "0.05"}, "The most oligos"},
      {{"", "50", "1.5", "0.6", "50", "9007199254740993", "0.05"}, "The most oligos"},
      {{"", "50", "1.5", "0.6", "50", "128", "1.01"}, "The least probability"},
      {{"", "50", "1.5", "0.6", "50", "128", "0"}, "The least probability"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.fields));
    RunOptions options;
    const std::optional<std::string> problem =
        readRunOptions(c.fields[0], c.fields[1], c.fields[2], c.fields[3], c.fields[4], c.fields[5],
                       c.fields[6], options);
    if (c.problem == nullptr) {
      EXPECT_EQ(problem, std::nullopt);
      continue;
    }
    ASSERT_TRUE(problem.has_value());
    EXPECT_TRUE(problem->starts_with(c.problem)) << *problem;
    EXPECT_EQ(options.table.conditions.na_mM, 50) << "left as it was";
    EXPECT_EQ(options.genetic_code, std::nullopt);
  }
  RunOptions options;
  ASSERT_EQ(readRunOptions("11", "100", "0", "0.2", "250.5", "16", "0.1", options), std::nullopt);
  EXPECT_EQ(options.genetic_code, 11);
  EXPECT_EQ(options.table.conditions.na_mM, 100);
  EXPECT_EQ(options.table.conditions.oligo_nM, 250.5);
  EXPECT_EQ(options.table.max_degeneracy, 16u);
  EXPECT_EQ(options.table.min_base_probability, 0.1);

  platform::MemorySettings settings;
  keepRunOptions(settings, options);
  const RunOptions kept = keptRunOptions(settings);
  EXPECT_EQ(kept.genetic_code, 11);
  EXPECT_EQ(kept.table.conditions.na_mM, 100);
  EXPECT_EQ(kept.table.conditions.oligo_nM, 250.5);
  EXPECT_EQ(kept.table.max_degeneracy, 16u);
  settings.setText("options/na", "-5");  // damaged: the defaults, not a mixture
  EXPECT_EQ(keptRunOptions(settings).table.conditions.na_mM, 50);
  EXPECT_EQ(keptRunOptions(settings).genetic_code, std::nullopt);
}

class OptionsFlow : public ShellTest {
 protected:
  void SetUp() override { ASSERT_TRUE(dialog.Create()); }
  // Opens Options, types `values` into their fields and presses OK.
  void setOptions(const std::vector<std::pair<int, std::string>>& values) {
    backend.onModal("OPTIONS_DIALOG", [values](Dialog& d) {
      for (const auto& [id, text] : values) HeadlessBackend::type(d, id, text);
      HeadlessBackend::press(d, platform::kIdOk);
    });
    HeadlessBackend::press(dialog, kShowOptions);
  }

  RunState st;
  AppDialog dialog{backend, st};
};

TEST_F(OptionsFlow, ARunAndItsProbeTableUseTheOptionsAsTheBatchDoes) {
  // A refused value keeps the dialog open, saying what the field takes.
  backend.onModal("OPTIONS_DIALOG", [](Dialog& d) {
    EXPECT_EQ(d.GetControlText(kNaEdit, 20), "50");
    EXPECT_EQ(d.GetControlText(kMaxDegeneracyEdit, 20), "128");
    HeadlessBackend::type(d, kNaEdit, "0");
    HeadlessBackend::press(d, platform::kIdOk);
    EXPECT_EQ(d.result(), 0);
    HeadlessBackend::press(d, platform::kIdCancel);
  });
  HeadlessBackend::press(dialog, kShowOptions);
  ASSERT_EQ(backend.messageBoxes().size(), 1u);
  EXPECT_EQ(backend.messageBoxes()[0].box.detail, "Na+ must be a number above 0");

  setOptions({{kNaEdit, "100"}, {kMgEdit, "3"}, {kMaxDegeneracyEdit, "16"}});
  backend.answerFileDialog(copyData("dialog.msf"));
  HeadlessBackend::press(dialog, kSelectAlignment);
  backend.answerFileDialog(copyData("dialog.cod"));
  HeadlessBackend::press(dialog, kSelectCodons);
  backend.onModal("STARTSTOP_DIALOG", [](Dialog& d) {
    HeadlessBackend::type(d, kStopEdit, "75");
    HeadlessBackend::press(d, platform::kIdOk);
  });
  HeadlessBackend::press(dialog, kRunCalculation);
  ASSERT_EQ(dialog.Status, CALCDONE);

  HeadlessBackend::press(dialog, kShowBest);
  auto* best = dynamic_cast<ShWindow*>(dialog.lastOwned());
  ASSERT_NE(best, nullptr);
  ASSERT_TRUE(HeadlessBackend::pressKey(*best, kCopyProbeTableKey));

  RunState batch_state;
  std::ostringstream out, err;
  ASSERT_EQ(runBatch({"--alignment", st.msffile, "--codons", st.codfile, "--stop", "75", "--output",
                      path("batch.out"), "--table", path("batch.tsv"), "--na", "100", "--mg", "3",
                      "--max-degeneracy", "16"},
                     batch_state, out, err),
            kExitDone)
      << err.str();
  std::istringstream table(testing::readFile(path("batch.tsv")));
  std::string rows;
  for (std::string line; std::getline(table, line);) {
    if (!line.starts_with("#")) rows += line + "\n";
  }
  EXPECT_EQ(backend.clipboardTexts().back(), rows);

  // The next start has them; the genetic code reaches the run.
  RunState next_state;
  AppDialog next(backend, next_state);
  ASSERT_TRUE(next.Create());
  backend.onModal("OPTIONS_DIALOG", [](Dialog& d) {
    EXPECT_EQ(d.GetControlText(kNaEdit, 20), "100");
    EXPECT_EQ(d.GetControlText(kMaxDegeneracyEdit, 20), "16");
    HeadlessBackend::type(d, kGeneticCodeEdit, "11");
    HeadlessBackend::press(d, platform::kIdOk);
  });
  HeadlessBackend::press(next, kShowOptions);
  backend.answerMessage(platform::BoxAnswer::Yes);  // the report exists
  backend.onModal("STARTSTOP_DIALOG",
                  [](Dialog& d) { HeadlessBackend::press(d, platform::kIdOk); });
  HeadlessBackend::press(next, kRunCalculation);
  EXPECT_EQ(next_state.genetic_code, findGeneticCode(11));
  dialog.Status = ALLDONE;
  next.Status = ALLDONE;
}

}  // namespace
}  // namespace tarvelin
