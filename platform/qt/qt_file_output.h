// Pages drawn into files instead of onto a printer, for the batch front end:
// a PDF of as many pages as are drawn, or one page as a PNG or SVG picture.
// The page is A4 at 300 pixels per inch (2,480 x 3,508), printable to its
// edges. Qt draws text only with a running application object, but needs
// no display for files: the session starts one on Qt's offscreen platform
// when none is running, and then lets only Qt's errors reach standard
// error. This header is free of Qt.
#pragma once

#include <memory>
#include <string>

#include "platform/print_job.h"

namespace tarvelin::platform {

class FileOutputSession {
 public:
  FileOutputSession();
  ~FileOutputSession();
  FileOutputSession(const FileOutputSession&) = delete;
  FileOutputSession& operator=(const FileOutputSession&) = delete;

  // A job that draws into the open file `fd`, in the format that the
  // extension of `path` names (.pdf, .png, .svg, in any case); the caller
  // owns `fd` and puts the finished file in place, so that it is written as
  // every other output is. Qt's writers do not stop at a failed write:
  // `write_error` is set to 0, then to the errno of the first write that
  // failed, and the file is whole only if it is still 0 once the document
  // has ended and the job is gone. Nothing, with the reason in `problem`,
  // for another extension.
  std::unique_ptr<PrintJob> createJob(const std::string& path, int fd, int& write_error,
                                      std::string& problem);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

inline constexpr int kFilePageWidth = 2480;
inline constexpr int kFilePageHeight = 3508;
inline constexpr int kFilePixelsPerInch = 300;

}  // namespace tarvelin::platform
