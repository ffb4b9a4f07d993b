// "Copy Probe Table" and "Save Probe Table…" of the best-oligo window on the
// headless backend, after a real run: the context menu and the keys, the
// clipboard's rows, the files by their extension (the batch front end's
// tables of the same run), and the files refused or failed.
#include "graphics/probe_table_commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/probes/probe_table.h"
#include "engine/probes/probe_table_tsv.h"
#include "graphics/sh_window.h"
#include "platform/headless/headless_backend.h"
#include "tests/support/batch_fixture.h"
#include "tests/support/recording_host.h"

namespace tarvelin {
namespace {

using platform::BoxButtons;
using platform::BoxIcon;
using platform::HeadlessBackend;
using testing::readFile;

const std::vector<std::string> kGlobinsRun = {"--alignment", "globins.msf", "--codons",
                                              "ecoli.cod"};

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::vector<std::string> linesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The batch front end's tables of the run are the reference: the window
// must copy and save the same table with the same defaults.
class ProbeTableCommands : public testing::BatchTest {
 protected:
  void SetUp() override {
    const testing::BatchResult tsv = run(with(kGlobinsRun, {"--table", "batch.tsv"}));
    ASSERT_EQ(tsv.status, kExitDone) << tsv.err;
    CloseFiles(state);
    RunState other;
    std::ostringstream out, err;
    ASSERT_EQ(runBatch(with(kGlobinsRun, {"--table", "batch.json", "--output", "json.out"}), other,
                       out, err),
              kExitDone)
        << err.str();
    CloseFiles(other);
    batch_tsv = readFile("batch.tsv");
    batch_json = readFile("batch.json");
    ASSERT_TRUE(batch_tsv.starts_with("# ")) << batch_tsv;
    ASSERT_TRUE(batch_json.starts_with("{")) << batch_json;

    ASSERT_TRUE(parent.Create());
    window = parent.own(std::make_unique<ShWindow>(&parent, state));
    ASSERT_TRUE(window->Create());
  }
  void TearDown() override {
    EXPECT_TRUE(backend.scriptDone());
    for (const std::string& problem : backend.problems()) ADD_FAILURE() << problem;
  }

  // Answers the save dialog with `path` and presses Ctrl+S.
  void saveAs(const std::optional<std::string>& path) {
    backend.answerSaveDialog(path);
    EXPECT_TRUE(HeadlessBackend::pressKey(*window, kSaveProbeTableKey));
  }
  std::vector<std::string> leftovers() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path(""))) {
      if (entry.path().filename().string().starts_with(".")) found.push_back(entry.path());
    }
    return found;
  }

  std::string batch_tsv;
  std::string batch_json;
  HeadlessBackend backend;
  platform::Window parent{backend, "Main"};
  ShWindow* window = nullptr;
};

TEST_F(ProbeTableCommands, TheContextMenuOffersCopyAndSaveWithTheirKeys) {
  backend.answerMenu("Copy Probe Table");
  backend.rightDown(*window, {40, 50});
  backend.answerMenu("Save Probe Table…");
  backend.answerSaveDialog(dir_.path("menu.tsv"));
  backend.rightDown(*window, {40, 50});

  ASSERT_EQ(backend.menus().size(), 2u);
  EXPECT_EQ(
      backend.menus()[0].items,
      (std::vector<platform::MenuItem>{{"Copy Probe Table", kCopyProbeTableCommand, "Ctrl+C"},
                                       {"Save Probe Table…", kSaveProbeTableCommand, "Ctrl+S"}}));
  EXPECT_EQ(backend.clipboardTexts().size(), 1u);
  EXPECT_EQ(readFile(dir_.path("menu.tsv")), batch_tsv);
  EXPECT_TRUE(backend.messageBoxes().empty());
}

TEST_F(ProbeTableCommands, CtrlCCopiesTheHeaderRowAndEveryRankedWindowWithoutTheComments) {
  EXPECT_TRUE(HeadlessBackend::pressKey(*window, kCopyProbeTableKey));
  ASSERT_EQ(backend.clipboardTexts().size(), 1u);
  const std::string& copied = backend.clipboardTexts()[0];

  testing::RecordingHost host;
  const std::optional<ProbeTable> table = buildProbeTable(state, ProbeTableOptions{}, host);
  ASSERT_TRUE(table);
  EXPECT_EQ(copied, probeTableTsv(*table, TsvComments::Omit));

  const std::vector<std::string> lines = linesOf(copied);
  ASSERT_EQ(lines.size(), static_cast<std::size_t>(state.nindex) + 1);
  EXPECT_TRUE(lines[0].starts_with("rank\tstart\tcolumn\tframe\tscore\t")) << lines[0];
  // The oligo checks travel with the copy: a flagged window is visible in it.
  EXPECT_TRUE(lines[0].ends_with("\tmax_run\tgc_3p_forward\tgc_3p_reverse\tflags")) << lines[0];
  EXPECT_TRUE(lines[1].starts_with("1\t")) << lines[1];
  EXPECT_TRUE(copied.ends_with("\n"));
  std::vector<std::string> batch_rows;
  for (const std::string& line : linesOf(batch_tsv)) {
    if (!line.starts_with("#")) batch_rows.push_back(line);
  }
  EXPECT_EQ(lines, batch_rows) << "the batch table's lines without its comments";
  EXPECT_TRUE(backend.messageBoxes().empty());
}

TEST_F(ProbeTableCommands, CtrlSWritesTsvOrJsonByTheNameAndTsvWithoutEither) {
  saveAs(std::nullopt);
  EXPECT_FALSE(std::filesystem::exists("globins-probes.tsv")) << "cancelled";
  ASSERT_EQ(backend.saveDialogs().size(), 1u);
  EXPECT_EQ(backend.saveDialogs()[0].request,
            (platform::SaveFileRequest{"Save Probe Table",
                                       "globins-probes.tsv",
                                       {"Tab-separated table (*.tsv)", "JSON file (*.json)"}}));
  EXPECT_EQ(backend.saveDialogs()[0].ownerTitle, window->Title());

  const struct {
    const char* name;
    const std::string& expected;
  } cases[] = {
      {"probes.tsv", batch_tsv}, {"probes.json", batch_json}, {"Probes.JSON", batch_json},
      {"probes", batch_tsv},     {"probes.txt", batch_tsv},   {"tables.json.d/probes", batch_tsv},
  };
  std::filesystem::create_directory(dir_.path("tables.json.d"));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    saveAs(dir_.path(c.name));
    EXPECT_EQ(readFile(dir_.path(c.name)), c.expected);
  }
  // An earlier table is replaced whole.
  saveAs(dir_.path("probes.tsv"));
  EXPECT_EQ(readFile(dir_.path("probes.tsv")), batch_tsv);
  EXPECT_TRUE(backend.messageBoxes().empty());
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

TEST_F(ProbeTableCommands, RefusesTheFilesOfTheRunAndSaysWhyAFileCannotBeWritten) {
  const std::string report = readFile(state.outfile);
  const std::string alignment = readFile("globins.msf");
  const struct {
    std::string path;
    platform::MessageBox box;
  } cases[] = {
      {"globins.msf",
       {"The output file is one of the input files", "Tarvelin", BoxIcon::Stop, BoxButtons::Ok,
        "globins.msf"}},
      {state.outfile,
       {"Two outputs of the run name the same file: " + state.outfile, "Tarvelin", BoxIcon::Stop,
        BoxButtons::Ok}},
      {"missing/probes.tsv",
       {"Unable to create output file", "Tarvelin", BoxIcon::Stop, BoxButtons::Ok,
        "missing/probes.tsv: No such file or directory"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    saveAs(c.path);
    ASSERT_FALSE(backend.messageBoxes().empty());
    EXPECT_EQ(backend.messageBoxes().back().box, c.box);
    EXPECT_EQ(backend.messageBoxes().back().ownerTitle, window->Title());
  }
  EXPECT_EQ(backend.messageBoxes().size(), std::size(cases));
  EXPECT_EQ(readFile("globins.msf"), alignment);
  EXPECT_EQ(readFile(state.outfile), report);
  EXPECT_FALSE(std::filesystem::exists("missing"));
  EXPECT_EQ(leftovers(), std::vector<std::string>{});
}

}  // namespace
}  // namespace tarvelin
