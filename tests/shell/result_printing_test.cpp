// Printing the report and the graph from the main dialog on the headless
// backend: the pages of a job, the printing dialog and its Cancel, and what
// the workflow and the main dialog look like afterwards.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "resources/control_ids.h"
#include "shell/app_dialog.h"
#include "tests/graphics/plot_run.h"
#include "tests/shell/shell_fixture.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using platform::DrawCall;
using Op = platform::DrawCall::Op;

// 2,400 x 3,150 at 300 pixels per inch: the font is 46 pixels high, lines
// start at 220 and must start above 2,835, the footer stands at 2,992.
constexpr platform::HeadlessPrinter kPrinter{2400, 3150, 300, false};
constexpr int kFirstLine = 220;
constexpr int kLineStep = 46;
constexpr int kLinesPerPage = 57;  // 220 + 56 * 46 = 2,796; the next would be 2,842

std::vector<const DrawCall*> textsOf(const std::vector<DrawCall>& page) {
  std::vector<const DrawCall*> texts;
  for (const DrawCall& call : page) {
    if (call.op == Op::TextOut) texts.push_back(&call);
  }
  return texts;
}

// The printed lines of a page, without the footer (its last text).
std::vector<std::string> linesOf(const std::vector<DrawCall>& page) {
  std::vector<std::string> lines;
  std::vector<const DrawCall*> texts = textsOf(page);
  if (!texts.empty()) texts.pop_back();
  for (const DrawCall* text : texts) lines.push_back(text->text);
  return lines;
}

std::string numbered(int first, int count) {
  std::string text;
  for (int i = first; i < first + count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class Printing : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    ASSERT_TRUE(app.Create());
    // What a finished run leaves: a report written and still open.
    st.msffile = path("globins.msf");
    st.outfile = path("globins.out");
    testing::setPlot(st, 400, 16.0f);
    app.Status = CALCDONE;
    app.Check();
  }
  void TearDown() override {
    st.fout.close();
    ShellTest::TearDown();
  }
  void writeReport(const std::string& text) {
    std::ofstream(st.outfile, std::ios::binary) << text;
    st.fout.reset(std::fopen(st.outfile.c_str(), "a"));
  }
  const platform::PrintRecord& lastJob() { return *backend.printJobs().back(); }
  // The printing dialogs made so far.
  std::vector<const platform::WindowRecord*> printingDialogs() {
    std::vector<const platform::WindowRecord*> found;
    for (const auto& w : backend.windows()) {
      if (w->templateName == "PRINT_DLG") found.push_back(w.get());
    }
    return found;
  }
  void cancelPrinting() { backend.press(*app.printing.ThePrintDialog, 101); }

  RunState st;
  AppDialog app{backend, st};
};

TEST_F(Printing, AShortReportPrintsOnePageWithItsFooter) {
  writeReport("Tarvelin - report\n\nbest windows\n");
  backend.answerPrintDialog(kPrinter);
  app.IDPrintOut();

  ASSERT_EQ(backend.printJobs().size(), 1u);
  const platform::PrintRecord& job = lastJob();
  EXPECT_EQ(job.options, (platform::PrintOptions{false, false, true}));
  EXPECT_EQ(job.document, "Tarvelin");
  EXPECT_TRUE(job.ended);
  ASSERT_EQ(job.pages.size(), 1u);
  const std::vector<const DrawCall*> texts = textsOf(job.pages[0]);
  ASSERT_EQ(texts.size(), 4u);
  const std::vector<std::string> lines{"Tarvelin - report", "", "best windows"};
  for (std::size_t i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(texts[i]->text, lines[i]);
    EXPECT_EQ(texts[i]->points.at(0),
              (platform::Point{240, kFirstLine + kLineStep * static_cast<int>(i)}));
    EXPECT_EQ(texts[i]->font.height, -46);
    EXPECT_EQ(texts[i]->font.pitchAndFamily, platform::kFixedPitch | platform::kFamilyModern);
  }
  EXPECT_EQ(texts[3]->text, st.outfile + " - page 1");
  EXPECT_EQ(texts[3]->points.at(0), (platform::Point{1200, 2992}));
  EXPECT_EQ(texts[3]->align.horizontal, platform::HAlign::Center);

  const std::vector<const platform::WindowRecord*> dialogs = printingDialogs();
  ASSERT_EQ(dialogs.size(), 1u);
  EXPECT_EQ(dialogs[0]->shown, platform::ShowMode::Normal);
  EXPECT_TRUE(dialogs[0]->destroyed);
  EXPECT_TRUE(app.IsWindowEnabled());
  EXPECT_EQ(app.Status, CALCDONE) << "printing the report leaves the workflow as it was";
}

struct PagesCase {
  const char* what;
  std::string report;
  std::vector<std::vector<std::string>> pages;  // the lines of each page
};

void PrintTo(const PagesCase& c, std::ostream* os) { *os << c.what; }

std::vector<std::string> numberedLines(int first, int count) {
  std::vector<std::string> lines;
  for (int i = first; i < first + count; ++i) lines.push_back("line " + std::to_string(i));
  return lines;
}

class ReportPages : public Printing, public ::testing::WithParamInterface<PagesCase> {};

TEST_P(ReportPages, BreakWhereThePageIsFullOrAFormFeedStands) {
  writeReport(GetParam().report);
  backend.answerPrintDialog(kPrinter);
  app.IDPrintOut();
  const platform::PrintRecord& job = lastJob();
  EXPECT_TRUE(job.ended);
  ASSERT_EQ(job.pages.size(), GetParam().pages.size());
  for (std::size_t p = 0; p < job.pages.size(); ++p) {
    EXPECT_EQ(linesOf(job.pages[p]), GetParam().pages[p]) << "page " << p + 1;
    const std::vector<const DrawCall*> texts = textsOf(job.pages[p]);
    EXPECT_EQ(texts.back()->text, st.outfile + " - page " + std::to_string(p + 1));
    for (const DrawCall* text : texts) {
      if (text != texts.back()) {
        EXPECT_LT(text->points.at(0).y, 2835) << "at or below 90 %";
      }
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Reports, ReportPages,
    ::testing::Values(PagesCase{"more than a page",
                                numbered(1, 60),
                                {numberedLines(1, kLinesPerPage), numberedLines(58, 3)}},
                      PagesCase{"the last line on the last position: a page with only its footer",
                                numbered(1, kLinesPerPage),
                                {numberedLines(1, kLinesPerPage), {}}},
                      PagesCase{"a form feed line ends the page, its text begins the next",
                                numbered(1, 2) + "\fheading\n" + numbered(3, 2),
                                {numberedLines(1, 2), {"heading", "line 3", "line 4"}}},
                      PagesCase{"a full page before a form feed: no page with only its footer",
                                numbered(1, kLinesPerPage) + "\fheading\n" + numbered(58, 1),
                                {numberedLines(1, kLinesPerPage), {"heading", "line 58"}}}));

// The example run's report: each section heading is the first line of its
// page, as it stands in the file without its form feed.
TEST_F(Printing, TheReportsHeadingsBeginTheirPages) {
  writeReport(testing::readFile(std::string(TARVELIN_TEST_DATA) + "/expected/globins.out"));
  backend.answerPrintDialog(kPrinter);
  app.IDPrintOut();
  const platform::PrintRecord& job = lastJob();
  EXPECT_TRUE(job.ended);
  ASSERT_EQ(job.pages.size(), 3u);
  const std::vector<std::string> first = linesOf(job.pages[0]);
  const std::vector<std::string> second = linesOf(job.pages[1]);
  const std::vector<std::string> third = linesOf(job.pages[2]);
  ASSERT_FALSE(first.empty());
  ASSERT_FALSE(second.empty());
  ASSERT_FALSE(third.empty());
  EXPECT_TRUE(first.front().starts_with("Tarvelin - "));
  EXPECT_EQ(second.front(), "Best window sequences - length 20");
  EXPECT_EQ(third.front(), "Comparison of original and best sequences:");
  EXPECT_EQ(first.size() + second.size() + third.size(), 98u) << "every line of the file";
  EXPECT_EQ(textsOf(job.pages[1]).front()->points.at(0), (platform::Point{240, kFirstLine}));
}

TEST_F(Printing, ASecondPrintRepeatsThePages) {
  writeReport(numbered(1, 70));
  backend.answerPrintDialog(kPrinter);
  backend.answerPrintDialog(kPrinter);
  app.IDPrintOut();
  app.IDPrintOut();
  ASSERT_EQ(backend.printJobs().size(), 2u);
  ASSERT_EQ(backend.printJobs()[0]->pages.size(), 2u);
  ASSERT_EQ(backend.printJobs()[1]->pages.size(), 2u);
  for (std::size_t p = 0; p < 2; ++p) {
    EXPECT_EQ(linesOf(backend.printJobs()[1]->pages[p]), linesOf(backend.printJobs()[0]->pages[p]));
  }
}

struct CancelCase {
  const char* what;
  bool escape;  // closes the printing dialog by Escape instead of its button
};

void PrintTo(const CancelCase& c, std::ostream* os) { *os << c.what; }

class CancelPrinting : public Printing, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelPrinting, DuringTheFirstPageStopsTheJobAndEnablesTheDialogAtOnce) {
  writeReport(numbered(1, 200));
  backend.answerPrintDialog(kPrinter);
  bool enabled_at_once = false;
  backend.duringPage(1, [&] {
    ASSERT_NE(app.printing.ThePrintDialog, nullptr);
    EXPECT_FALSE(app.IsWindowEnabled()) << "the main dialog takes no input during a job";
    if (GetParam().escape) {
      app.printing.ThePrintDialog->closeRequested();
    } else {
      cancelPrinting();
    }
    enabled_at_once = app.IsWindowEnabled();
  });
  app.IDPrintOut();
  EXPECT_TRUE(enabled_at_once);
  const platform::PrintRecord& job = lastJob();
  EXPECT_TRUE(job.pages.empty()) << "the first page's end failed";
  EXPECT_FALSE(job.ended);
  EXPECT_TRUE(job.aborted);
  EXPECT_EQ(app.printing.bUserAbort, 1);
  EXPECT_EQ(app.printing.bError, 1);
  EXPECT_EQ(app.printing.ThePrintDialog, nullptr);
  ASSERT_EQ(printingDialogs().size(), 1u);
  EXPECT_TRUE(printingDialogs()[0]->destroyed);
  EXPECT_TRUE(app.IsWindowEnabled());
}

INSTANTIATE_TEST_SUITE_P(Ways, CancelPrinting,
                         ::testing::Values(CancelCase{"the Cancel button", false},
                                           CancelCase{"Escape", true}));

TEST_F(Printing, ACancelledPrintDialogSaysThePrinterCouldNotBeSetUp) {
  writeReport("report\n");
  app.Status = GRAPHDRAWN;
  for (auto command : {&AppDialog::IDPrintOut, &AppDialog::IDPrint}) {
    backend.answerPrintDialog(std::nullopt);
    (app.*command)();
    ASSERT_FALSE(backend.messageBoxes().empty());
    const platform::BoxRecord& box = backend.messageBoxes().back();
    EXPECT_EQ(box.box.text, "Unable to initialise printer");
    EXPECT_EQ(box.box.caption, "ERROR");
    EXPECT_EQ(box.box.icon, platform::BoxIcon::None);
    EXPECT_EQ(box.box.buttons, platform::BoxButtons::Ok);
  }
  EXPECT_EQ(app.Status, GRAPHDRAWN);
  EXPECT_TRUE(backend.printJobs().empty());
  EXPECT_TRUE(printingDialogs().empty());
  EXPECT_TRUE(app.IsWindowEnabled());
}

TEST_F(Printing, AReportGoneSinceTheRunPrintsNothing) {
  writeReport("report\n");
  st.fout.close();
  std::filesystem::remove(st.outfile);
  backend.answerPrintDialog(kPrinter);
  app.IDPrintOut();
  ASSERT_EQ(backend.messageBoxes().size(), 1u);
  EXPECT_EQ(backend.messageBoxes()[0].box.text, "Unable to open output file for printing");
  EXPECT_EQ(backend.messageBoxes()[0].box.caption, "Tarvelin");
  EXPECT_EQ(backend.messageBoxes()[0].box.icon, platform::BoxIcon::Stop);
  ASSERT_EQ(backend.printJobs().size(), 1u);
  EXPECT_FALSE(lastJob().started);
  EXPECT_TRUE(printingDialogs().empty());
  EXPECT_TRUE(app.IsWindowEnabled());
}

TEST_F(Printing, TheGraphPageHasItsMarginsAndOriginFromThePrintableArea) {
  app.Status = GRAPHDRAWN;
  backend.answerPrintDialog(kPrinter);
  app.IDPrint();
  const platform::PrintRecord& job = lastJob();
  EXPECT_EQ(job.options, (platform::PrintOptions{true, true, true}));
  EXPECT_TRUE(job.ended);
  ASSERT_EQ(job.pages.size(), 1u);
  const std::vector<DrawCall>& page = job.pages[0];
  std::vector<const DrawCall*> lines;
  for (const DrawCall& call : page) {
    if (call.op == Op::Line) lines.push_back(&call);
  }
  ASSERT_GE(lines.size(), 3u);
  // Margins 240 and 315: the origin at (240, 2835), the axes to the top
  // margin and to the right one.
  EXPECT_EQ(lines[0]->points, (std::vector<platform::Point>{{240, 2835}, {240, 315}}));
  EXPECT_EQ(lines[1]->points, (std::vector<platform::Point>{{240, 2835}, {2160, 2835}}));
  EXPECT_EQ(lines[2]->points, (std::vector<platform::Point>{{240, 2835}, {240, 2845}}));
  const std::vector<const DrawCall*> texts = textsOf(page);
  ASSERT_GE(texts.size(), 2u);
  EXPECT_EQ(texts[0]->text, "Cumulative probability in window - " + st.msffile);
  EXPECT_EQ(texts[0]->points.at(0), (platform::Point{1200, 0}));
  EXPECT_EQ(texts[1]->text, "0");
  EXPECT_EQ(texts[1]->points.at(0), (platform::Point{240, 2845})) << "the tick labels' top";
  EXPECT_EQ(app.Status, ALLDONE);
}

TEST_F(Printing, ACancelledGraphJobStillReachesAllDone) {
  app.Status = GRAPHDRAWN;
  app.Check();
  backend.answerPrintDialog(kPrinter);
  backend.duringPage(1, [&] { cancelPrinting(); });
  app.IDPrint();
  EXPECT_FALSE(lastJob().ended);
  EXPECT_EQ(app.Status, ALLDONE);
  EXPECT_TRUE(app.IsWindowEnabled());
  EXPECT_TRUE(app.CanClose()) << "closing asks nothing now";
}

TEST_F(Printing, ADocumentThatCannotStartPrintsNoPageAndReleasesTheDialog) {
  writeReport("report\n");
  platform::HeadlessPrinter broken = kPrinter;
  broken.startFails = true;
  backend.answerPrintDialog(broken);
  app.IDPrintOut();
  EXPECT_TRUE(lastJob().pages.empty());
  EXPECT_FALSE(lastJob().ended);
  EXPECT_EQ(app.printing.bError, 1);
  EXPECT_TRUE(printingDialogs().at(0)->destroyed);
  EXPECT_TRUE(app.IsWindowEnabled());
}

}  // namespace
}  // namespace tarvelin
