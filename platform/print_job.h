// A print job: the pages of one document drawn through a DC and handed to a
// printer (or a file). The caller starts the document, draws a page and ends
// it, page by page, then ends the document; a job that fails or is cancelled
// on the way is dropped by abortDoc (or by destroying the job) and leaves no
// output behind.
#pragma once

#include <functional>
#include <string>

#include "platform/dc.h"

namespace tarvelin::platform {

// What the print dialog offers besides the printer: a page range, printing
// the selection only, and the collate box (shown checked when set); and the
// orientation the job's pages are proposed in.
struct PrintOptions {
  bool pageNumbers = true;
  bool selection = true;
  bool collate = true;
  bool landscape = false;
  friend bool operator==(const PrintOptions&, const PrintOptions&) = default;
};

class PrintJob {
 public:
  virtual ~PrintJob() = default;

  // The page being drawn. Device capabilities give the printable area.
  virtual DC& dc() = 0;

  // Called while a finished page is sent on; returning false cancels the
  // job (the page end then fails). It is where the program keeps its
  // windows alive during the job, pumping pending events.
  void setAbortProc(std::function<bool()> proc) { abort_proc_ = std::move(proc); }

  // Each returns false on failure; after a failed endPage the job is dead
  // and only abortDoc may follow.
  virtual bool startDoc(const std::string& name) = 0;
  virtual bool endPage() = 0;
  virtual bool endDoc() = 0;
  virtual void abortDoc() = 0;

 protected:
  // Runs the abort procedure; true when the job goes on.
  bool keepGoing() { return !abort_proc_ || abort_proc_(); }

 private:
  std::function<bool()> abort_proc_;
};

}  // namespace tarvelin::platform
