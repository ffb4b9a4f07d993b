// The core types on the headless backend: dialog units, dialogs from
// templates and their command tables, windows, ownership and repainting.
#include "platform/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"

namespace tarvelin::platform {
namespace {

TEST(DialogUnits, ConvertWithTheDialogFontsBaseUnits) {
  struct Case {
    Rect units;
    BaseUnits base;
    Rect pixels;
  };
  const Case cases[] = {
      // 278 x 174 dialog units with 7 x 14 base units: 486.5 and 304.5 round up.
      {{14, 20, 14 + 278, 20 + 174}, {7, 14}, {25, 35, 25 + 487, 35 + 305}},
      {{0, 0, 4, 8}, {8, 16}, {0, 0, 8, 16}},
      // Sizes convert on their own, so equal widths stay equal anywhere.
      {{1, 1, 3, 2}, {7, 14}, {2, 2, 2 + 4, 2 + 2}},
  };
  for (const Case& c : cases) EXPECT_EQ(dialogUnitsToPixels(c.units, c.base), c.pixels);
  EXPECT_EQ(mulDiv(11, 300, 72), 46);
  EXPECT_EQ(mulDiv(-11, 300, 72), -46);
  EXPECT_EQ(mulDiv(5, 1, 2), 3);
}

// Two radio groups (one framed, one not), a check box, an edit and buttons.
const DialogTemplate kTestDialog{
    "TEST_DIALOG",
    "Test",
    {0, 0, 200, 100},
    {
        {10, ControlKind::AutoRadioButton, "&One", {10, 10, 60, 20}, false, TextAlign::Left, true},
        {11, ControlKind::AutoRadioButton, "&Two", {10, 25, 60, 35}, false, TextAlign::Left, true},
        {12, ControlKind::GroupBox, "Frame", {5, 5, 70, 40}, false, TextAlign::Left, false},
        {13,
         ControlKind::AutoRadioButton,
         "Lone",
         {100, 10, 150, 20},
         false,
         TextAlign::Left,
         true},
        {14,
         ControlKind::AutoRadioButton,
         "Other",
         {100, 25, 150, 35},
         false,
         TextAlign::Left,
         true},
        {20, ControlKind::Edit, "", {10, 50, 100, 62}, true, TextAlign::Left, true},
        {30, ControlKind::PushButton, "&Go", {10, 70, 50, 84}, false, TextAlign::Left, true},
        {kIdOk,
         ControlKind::DefaultPushButton,
         "OK",
         {60, 70, 90, 84},
         false,
         TextAlign::Left,
         true},
        {kIdCancel,
         ControlKind::PushButton,
         "Cancel",
         {100, 70, 130, 84},
         false,
         TextAlign::Left,
         true},
    }};

// A dialog that counts its commands and refuses OK until told otherwise.
class TestDialog : public Dialog {
 public:
  explicit TestDialog(Backend& backend) : Dialog(backend, kTestDialog) {
    bindCommand(30, [this] { ++go_presses; });
  }
  bool CanClose() override {
    ++can_close_calls;
    return may_close;
  }
  int go_presses = 0;
  int can_close_calls = 0;
  bool may_close = false;
};

TEST(DialogTemplate, RadioButtonsGroupByTheFrameThatHoldsThem) {
  EXPECT_EQ(radioGroups(kTestDialog), (std::vector<int>{2, 2, -1, -1, -1, -1, -1, -1, -1}));

  HeadlessBackend backend;
  TestDialog dialog(backend);
  dialog.SetCheck(10, true);
  dialog.SetCheck(13, true);
  HeadlessBackend::press(dialog, 11);
  EXPECT_FALSE(dialog.IsChecked(10));
  EXPECT_TRUE(dialog.IsChecked(11));
  EXPECT_TRUE(dialog.IsChecked(13)) << "another group is left alone";
  HeadlessBackend::press(dialog, 14);
  EXPECT_FALSE(dialog.IsChecked(13));
  EXPECT_TRUE(dialog.IsChecked(11));
}

TEST(Dialog, ADisabledControlsHandlerCannotRun) {
  HeadlessBackend backend;
  TestDialog dialog(backend);
  HeadlessBackend::press(dialog, 30);
  dialog.EnableControl(30, false);
  HeadlessBackend::press(dialog, 30);
  dialog.controlPressed(30);  // as a backend would, should input slip through
  EXPECT_EQ(dialog.go_presses, 1);
  dialog.EnableControl(30, true);
  HeadlessBackend::press(dialog, 30);
  EXPECT_EQ(dialog.go_presses, 2);
}

TEST(Dialog, OkEndsOnlyWhenCanCloseAgreesAndCancelNeverAsks) {
  HeadlessBackend backend;
  TestDialog dialog(backend);
  backend.onModal("TEST_DIALOG", [&](Dialog& d) {
    HeadlessBackend::type(d, 20, "first");
    HeadlessBackend::press(d, kIdOk);
    EXPECT_EQ(d.result(), 0) << "refused OK keeps the dialog open";
    dialog.may_close = true;
    HeadlessBackend::press(d, kIdOk);
  });
  EXPECT_EQ(dialog.Execute(), kIdOk);
  EXPECT_EQ(dialog.can_close_calls, 2);
  EXPECT_EQ(dialog.GetControlText(20, 3), "fir");
  EXPECT_FALSE(dialog.isCreated()) << "a modal run destroys its window";

  dialog.may_close = false;
  backend.onModal("TEST_DIALOG", [](Dialog& d) { d.closeRequested(); });
  EXPECT_EQ(dialog.Execute(), kIdCancel);
  EXPECT_EQ(dialog.can_close_calls, 2);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_TRUE(backend.problems().empty());
}

TEST(HeadlessBackend, NotesWhatTheScriptDidNotForesee) {
  HeadlessBackend backend;
  TestDialog dialog(backend);
  EXPECT_EQ(backend.messageBox(&dialog, {"Sure?", "Test", BoxIcon::Question, BoxButtons::YesNo}),
            BoxAnswer::No);
  EXPECT_EQ(backend.messageBox(nullptr, {"Done", "Test", BoxIcon::None, BoxButtons::Ok}),
            BoxAnswer::Ok);
  EXPECT_EQ(backend.openFile(&dialog, {"Open", {"*.msf"}}), std::nullopt);
  EXPECT_EQ(dialog.Execute(), kIdCancel);
  ASSERT_EQ(backend.problems().size(), 3u) << "the single-button box needs no script";
  ASSERT_EQ(backend.messageBoxes().size(), 2u);
  EXPECT_EQ(backend.messageBoxes()[0].ownerTitle, "Test");
  EXPECT_FALSE(backend.messageBoxes()[1].owned);
}

// A window that logs its paints and its end into a shared journal.
class LoggingWindow : public Window {
 public:
  LoggingWindow(Window* parent, std::string name, std::vector<std::string>& log)
      : Window(parent, std::move(name)), log_(log) {}
  ~LoggingWindow() override { log_.push_back("destroyed " + Title()); }
  void Paint(DC& dc) override {
    log_.push_back("paint " + Title());
    dc.drawCenteredText(dc.clientRect(), Title());
  }
  void closeYourself() { CloseWindow(); }

 private:
  std::vector<std::string>& log_;
};

TEST(Window, UpdatePaintsAtOnceAndOnlyWhatWasInvalidated) {
  HeadlessBackend backend;
  Window top(backend, "top");
  std::vector<std::string> log;
  LoggingWindow window(&top, "w", log);
  window.Attr.w = 150;
  window.Attr.h = 100;
  window.Attr.style |= kStyleBorder;
  ASSERT_TRUE(window.Create());
  window.UpdateWindow();
  EXPECT_TRUE(log.empty()) << "showing does not paint by itself";
  window.Invalidate(true);
  window.UpdateWindow();
  EXPECT_EQ(log, std::vector<std::string>{"paint w"});
  window.UpdateWindow();
  EXPECT_EQ(log.size(), 1u);

  const WindowRecord* record = backend.lastWindowTitled("w");
  ASSERT_NE(record, nullptr);
  ASSERT_EQ(record->paints.size(), 1u);
  const std::vector<DrawCall>& calls = record->paints[0];
  ASSERT_EQ(calls.size(), 2u);
  EXPECT_EQ(calls[0].op, DrawCall::Op::Erase);
  EXPECT_EQ(calls[1].rect, (Rect{0, 0, 148, 98})) << "the border takes a pixel each side";
}

TEST(Window, OwnsTheWindowsItOpenedAndDestroysThemNewestFirst) {
  HeadlessBackend backend;
  std::vector<std::string> log;
  {
    Window top(backend, "top");
    LoggingWindow* first = top.own(std::make_unique<LoggingWindow>(&top, "first", log));
    LoggingWindow* second = top.own(std::make_unique<LoggingWindow>(&top, "second", log));
    first->own(std::make_unique<LoggingWindow>(first, "first's child", log));
    top.own(std::make_unique<LoggingWindow>(&top, "third", log));
    top.destroyOwned(second);
    EXPECT_EQ(log, std::vector<std::string>{"destroyed second"});
    EXPECT_EQ(top.ownedCount(), 2u);
  }
  // A window's own part ends before the windows it owns go.
  EXPECT_EQ(log, (std::vector<std::string>{"destroyed second", "destroyed third", "destroyed first",
                                           "destroyed first's child"}));
}

TEST(Window, ClosesItselfSafelyAndSendsMessagesSynchronously) {
  HeadlessBackend backend;
  Window top(backend, "top");
  int heard = 0;
  top.bindMessage(kUserMessage + 1, [&] { ++heard; });
  std::vector<std::string> log;
  LoggingWindow* child = top.own(std::make_unique<LoggingWindow>(&top, "child", log));
  ASSERT_TRUE(child->Create());
  Window::SendMessage(*child->Parent(), kUserMessage + 1);
  Window::SendMessage(top, kUserMessage + 2);
  EXPECT_EQ(heard, 1);

  child->closeYourself();
  EXPECT_EQ(top.ownedCount(), 0u);
  EXPECT_TRUE(backend.lastWindowTitled("child")->destroyed);
  EXPECT_TRUE(log.empty()) << "the object outlives the handler that closed it";
  backend.collectClosedWindows();
  EXPECT_EQ(log, std::vector<std::string>{"destroyed child"});
}

}  // namespace
}  // namespace tarvelin::platform
