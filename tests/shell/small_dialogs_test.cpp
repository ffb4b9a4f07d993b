// The rename and start/stop dialogs on the headless backend: what OK accepts,
// what it refuses with which message, and what the dialogs store.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "resources/control_ids.h"
#include "resources/dialog_templates.h"
#include "shell/rename_dialog.h"
#include "shell/start_stop_dialog.h"
#include "tests/shell/shell_fixture.h"

namespace tarvelin {
namespace {

using platform::BoxAnswer;
using platform::BoxButtons;
using platform::BoxIcon;
using platform::Dialog;
using platform::HeadlessBackend;
using platform::kIdCancel;
using platform::kIdOk;
using platform::MessageBox;

const MessageBox kUnacceptible{"Unacceptible values", "Tarvelin", BoxIcon::Stop, BoxButtons::Ok};

class StartStopTest : public ShellTest {
 protected:
  // Runs the dialog over `columns` columns; the user types the three fields
  // and presses OK, and Cancel if OK did not close the dialog.
  int run(long columns, const std::string& start, const std::string& stop,
          const std::string& window) {
    platform::Window main(backend, "Tarvelin");
    StartStopDialog dialog(&main, resources::dialogTemplate("STARTSTOP_DIALOG"), columns, &s1, &s2,
                           &lw);
    backend.onModal("STARTSTOP_DIALOG", [&](Dialog& d) {
      setup_text = d.GetControlText(kColumnsText, 100);
      setup_window = d.GetControlText(kWindowEdit, 100);
      HeadlessBackend::type(d, kStartEdit, start);
      HeadlessBackend::type(d, kStopEdit, stop);
      HeadlessBackend::type(d, kWindowEdit, window);
      HeadlessBackend::press(d, kIdOk);
      if (d.result() == 0) HeadlessBackend::press(d, kIdCancel);
    });
    return dialog.Execute();
  }

  long s1 = -7;
  long s2 = -7;
  long lw = -7;
  std::string setup_text;
  std::string setup_window;
};

TEST_F(StartStopTest, AcceptsOnlyAStretchInsideTheAlignmentLongerThanTheWindow) {
  struct Case {
    const char* start;
    const char* stop;
    const char* window;
    bool accepted;
  };
  const Case cases[] = {
      {"1", "300", "20", true},     {"0", "300", "20", false}, {"1", "301", "20", false},
      {"50", "50", "20", false},    {"1", "20", "20", false},  {"1", "22", "20", true},
      {"12abc", "300", "20", true}, {"", "300", "20", false},  {"1", "300", "0", false},
      {" 7", "300", "x", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.start) + " / " + c.stop + " / " + c.window);
    const std::size_t boxes = backend.messageBoxes().size();
    EXPECT_EQ(run(300, c.start, c.stop, c.window), c.accepted ? kIdOk : kIdCancel);
    if (c.accepted) {
      EXPECT_EQ(backend.messageBoxes().size(), boxes);
    } else {
      ASSERT_EQ(backend.messageBoxes().size(), boxes + 1);
      EXPECT_EQ(backend.messageBoxes().back().box, kUnacceptible);
    }
  }
  EXPECT_EQ(setup_text, "There are 300 AmAcids.\nStart and finish points: ");
  EXPECT_EQ(setup_window, "20");
}

TEST_F(StartStopTest, StoresWhatItAcceptsAndWhatItReadBeforeARejection) {
  EXPECT_EQ(run(300, "12abc", "250", "30"), kIdOk);
  EXPECT_EQ(s1, 12);
  EXPECT_EQ(s2, 250);
  EXPECT_EQ(lw, 30);

  // Start and stop are read, the range fails, the window is not read.
  EXPECT_EQ(run(300, "5", "3", "40"), kIdCancel);
  EXPECT_EQ(s1, 5);
  EXPECT_EQ(s2, 3);
  EXPECT_EQ(lw, 20) << "set up with 20, never read";
}

TEST_F(StartStopTest, CancelClosesWithoutAMessageAndARejectedTryCanBeCorrected) {
  platform::Window main(backend, "Tarvelin");
  StartStopDialog dialog(&main, resources::dialogTemplate("STARTSTOP_DIALOG"), 300, &s1, &s2, &lw);
  backend.onModal("STARTSTOP_DIALOG", [](Dialog& d) {
    HeadlessBackend::type(d, kStartEdit, "0");
    HeadlessBackend::press(d, kIdCancel);
  });
  EXPECT_EQ(dialog.Execute(), kIdCancel);
  EXPECT_TRUE(backend.messageBoxes().empty());

  backend.onModal("STARTSTOP_DIALOG", [](Dialog& d) {
    HeadlessBackend::type(d, kStartEdit, "1");
    HeadlessBackend::type(d, kStopEdit, "20");
    HeadlessBackend::press(d, kIdOk);
    EXPECT_EQ(d.result(), 0);
    HeadlessBackend::type(d, kStopEdit, "22");
    HeadlessBackend::press(d, kIdOk);
  });
  EXPECT_EQ(dialog.Execute(), kIdOk);
  EXPECT_EQ(backend.messageBoxes().size(), 1u);
  EXPECT_EQ(s2, 22);
}

class RenameTest : public ShellTest {
 protected:
  // The user types `name` and presses OK, then Cancel if still open.
  int rename(const std::string& name) {
    platform::Window main(backend, "Tarvelin");
    buffer = "old.out";
    RenameDialog dialog(&main, resources::dialogTemplate("RENAME_DIALOG"), buffer);
    backend.onModal("RENAME_DIALOG", [&](Dialog& d) {
      shown = d.GetControlText(kRenameEdit, 1000);
      HeadlessBackend::type(d, kRenameEdit, name);
      HeadlessBackend::press(d, kIdOk);
      if (d.result() == 0) HeadlessBackend::press(d, kIdCancel);
    });
    return dialog.Execute();
  }
  std::string buffer;
  std::string shown;
};

TEST_F(RenameTest, AnExistingNameIsAcceptedOnlyWhenConfirmed) {
  const std::string existing = path("report.out");
  std::ofstream(existing) << "keep me";
  const MessageBox question{"A file of this name already exists", "Tarvelin", BoxIcon::Stop,
                            BoxButtons::OkCancel};

  backend.answerMessage(BoxAnswer::Cancel);
  EXPECT_EQ(rename(existing), kIdCancel);
  backend.answerMessage(BoxAnswer::Ok);
  EXPECT_EQ(rename(existing), kIdOk);
  EXPECT_EQ(buffer, existing);
  EXPECT_EQ(shown, "old.out");
  ASSERT_EQ(backend.messageBoxes().size(), 2u);
  EXPECT_EQ(backend.messageBoxes()[0].box, question);
  EXPECT_EQ(testing::readFile(existing), "keep me");
}

TEST_F(RenameTest, ANameThatCannotBeCreatedIsRefused) {
  std::filesystem::create_directory(path("folder"));
  for (const std::string& bad : {path("missing/report.out"), path("folder"), std::string()}) {
    SCOPED_TRACE(bad);
    const std::size_t boxes = backend.messageBoxes().size();
    EXPECT_EQ(rename(bad), kIdCancel);
    ASSERT_EQ(backend.messageBoxes().size(), boxes + 1);
    EXPECT_EQ(backend.messageBoxes().back().box,
              (MessageBox{"Unable to create a file of this name", "Tarvelin", BoxIcon::Stop,
                          BoxButtons::Ok}));
  }
}

TEST_F(RenameTest, ANewNameLeavesNoFileBehind) {
  const std::string fresh = path(std::string(200, 'r') + ".out");
  EXPECT_EQ(rename(fresh), kIdOk);
  EXPECT_EQ(buffer, fresh) << "no length limit on the name";
  EXPECT_FALSE(std::filesystem::exists(fresh));
  EXPECT_TRUE(backend.messageBoxes().empty());
}

}  // namespace
}  // namespace tarvelin
