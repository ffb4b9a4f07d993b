// The test backend: runs the program's windows and dialogs without a display.
// Message boxes, file-open dialogs and modal dialogs answer from a script
// that the test sets up beforehand; every box shown, window made and paint
// is recorded. Anything the program asks that the script did not foresee is
// noted in problems() and answered as a dismissed dialog would be.
//
// Sizes: dialogs use base units of 7 x 14 pixels (as DejaVu Sans 9 pt gives
// on screen); a window without a size gets a 640 x 480 client area.
//
// Printing: the print dialog answers from the script with a printer of a
// given page size and resolution; each job records its options, its
// document name and every page it ended. The user's actions during a job
// (pressing Cancel, say) are scripted per page and run when the job's abort
// procedure pumps events while that page is sent.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/dialog.h"
#include "platform/dialog_template.h"
#include "platform/headless/recording_dc.h"
#include "platform/window.h"

namespace tarvelin::platform {

inline constexpr BaseUnits kHeadlessBaseUnits{7, 14};

// Everything a window went through, kept after the window is gone.
struct WindowRecord {
  std::string title;
  std::string templateName;  // dialogs only
  WindowAttr attr;
  Rect client;
  ShowMode shown = ShowMode::Hidden;
  bool destroyed = false;
  int invalidations = 0;
  std::vector<std::vector<DrawCall>> paints;    // one list of calls per paint
  std::vector<std::vector<DrawCall>> drawings;  // one list per GetDC outside a paint
  Cursor cursor = Cursor::Arrow;
};

// The printer a scripted print dialog returns.
struct HeadlessPrinter {
  int width = 2400;  // printable area in device pixels
  int height = 3150;
  int pixelsPerInch = 300;
  bool startFails = false;  // the document cannot be started
};

struct PrintRecord {
  PrintOptions options;
  std::string document;  // the name given to startDoc
  bool started = false;
  bool ended = false;                        // endDoc ran
  bool aborted = false;                      // abortDoc ran, or the job was dropped unfinished
  std::vector<std::vector<DrawCall>> pages;  // the pages ended, in order
};

struct BoxRecord {
  MessageBox box;
  std::string ownerTitle;  // empty when the box had no owner
  bool owned = false;
  BoxAnswer answer = BoxAnswer::Ok;
};

class HeadlessBackend : public Backend {
 public:
  ~HeadlessBackend() override;

  // The script, consumed in order.
  void answerMessage(BoxAnswer answer) { box_answers_.push_back(answer); }
  void answerFileDialog(std::optional<std::string> path) { file_answers_.push_back(path); }
  // The next modal run of template `name` plays `user`, which must end the
  // dialog (press OK or Cancel).
  void onModal(std::string name, std::function<void(Dialog&)> user);
  // The next print dialog returns a job on `printer`, or nothing (the user
  // cancelled it) for std::nullopt.
  void answerPrintDialog(std::optional<HeadlessPrinter> printer) {
    print_answers_.push_back(printer);
  }
  // While page `page` (from 1) of the next job is sent, `user` acts.
  void duringPage(int page, std::function<void()> user);
  // True when every scripted answer has been used.
  bool scriptDone() const;

  // The user's hand: presses a control as a click or its mnemonic would (a
  // disabled control does not react; radio buttons and check boxes change
  // before the command), and types a text into an edit.
  static void press(Dialog& dialog, int id);
  static void type(Dialog& dialog, int id, const std::string& text);
  // The mouse over `window` at `at` (client coordinates); the window that
  // holds the capture gets the event instead, at the same coordinates.
  void leftDown(Window& window, Point at);
  void mouseMove(Window& window, Point at);
  void leftUp(Window& window, Point at);

  const std::vector<BoxRecord>& messageBoxes() const { return boxes_; }
  // Per file dialog shown: the program's own pattern, and the whole list of
  // filters offered.
  const std::vector<std::string>& fileDialogPatterns() const { return file_patterns_; }
  const std::vector<std::vector<std::string>>& fileDialogFilterLists() const {
    return file_filters_;
  }
  const std::vector<std::unique_ptr<WindowRecord>>& windows() const { return windows_; }
  // The last window made with this title, or nullptr.
  const WindowRecord* lastWindowTitled(const std::string& title) const;
  const std::vector<std::unique_ptr<PrintRecord>>& printJobs() const { return print_jobs_; }
  // The record of `window`'s native side, or nullptr before it is made.
  const WindowRecord* recordOf(const Window& window) const;
  const std::vector<std::string>& problems() const { return problems_; }
  bool quitCalled() const { return quit_; }

  std::unique_ptr<WindowPeer> createWindowPeer(Window& window) override;
  std::unique_ptr<WindowPeer> createDialogPeer(Dialog& dialog) override;
  int runModal(Dialog& dialog) override;
  BoxAnswer messageBox(Window* owner, const MessageBox& box) override;
  std::optional<std::string> openFile(Window* owner, const FileFilter& filter) override;
  std::unique_ptr<PrintJob> printDialog(Window* owner, const PrintOptions& options) override;
  void pumpEvents() override;
  int runMessageLoop() override { return status_; }
  void quit(int status) override;

 private:
  struct ModalScript {
    std::string name;
    std::function<void(Dialog&)> user;
  };

  struct PageScript {
    int page;
    std::function<void()> user;
  };
  friend class HeadlessPrintJob;

  std::unique_ptr<WindowPeer> makePeer(Window& window, Rect client, std::string template_name);
  Window& mouseTarget(Window& window) const;

  std::deque<BoxAnswer> box_answers_;
  std::deque<std::optional<std::string>> file_answers_;
  std::deque<ModalScript> modal_scripts_;
  std::vector<BoxRecord> boxes_;
  std::vector<std::string> file_patterns_;
  std::vector<std::vector<std::string>> file_filters_;
  std::vector<std::unique_ptr<WindowRecord>> windows_;
  std::deque<std::optional<HeadlessPrinter>> print_answers_;
  std::vector<PageScript> page_scripts_;
  std::vector<std::unique_ptr<PrintRecord>> print_jobs_;
  int page_being_sent_ = 0;
  std::vector<std::string> problems_;
  bool quit_ = false;
  int status_ = 0;
};

}  // namespace tarvelin::platform
