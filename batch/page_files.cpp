#include "batch/page_files.h"

#include <new>

#include "engine/core/run_host.h"
#include "graphics/print_pages.h"

namespace tarvelin {

namespace {

constexpr const char* kOutOfMemory = "Out of memory while writing %s";

}  // namespace

bool PageFiles::write(const std::string& path, std::ostream& err,
                      const std::function<bool(platform::PrintJob&)>& pages) {
  // Large pages and pictures are allocated inside the toolkit; running out
  // there must end the run cleanly, and the job's temporary file goes with
  // the job.
  try {
    return writeJob(path, err, pages);
  } catch (const std::bad_alloc&) {
    err << "tarvelin-batch: " << format(kOutOfMemory, path.c_str()) << '\n';
    return false;
  }
}

bool PageFiles::writeJob(const std::string& path, std::ostream& err,
                         const std::function<bool(platform::PrintJob&)>& pages) {
  if (session_ == nullptr) session_ = std::make_unique<platform::FileOutputSession>();
  std::string problem;
  std::unique_ptr<platform::PrintJob> job = session_->createJob(path, problem);
  if (job == nullptr) {
    err << "tarvelin-batch: " << problem << '\n';
    return false;
  }
  if (!job->startDoc("Tarvelin") || !pages(*job) || !job->endDoc()) {
    err << "tarvelin-batch: cannot write " << path << '\n';
    return false;
  }
  return true;
}

bool PageFiles::writeGraph(const RunState& st, const std::string& path, std::ostream& err) {
  return write(path, err, [&st](platform::PrintJob& job) {
    PrintFlags flags;
    printGraphPages(job, st, flags);
    return flags.bError == 0;
  });
}

bool PageFiles::writeReportPdf(RunState& st, const std::string& path, std::ostream& err) {
  if (!reopenReport(st)) {
    err << "tarvelin-batch: cannot read the report " << st.outfile << " back\n";
    return false;
  }
  return write(path, err, [&st](platform::PrintJob& job) {
    PrintFlags flags;
    printReportPages(job, st, flags);
    return flags.bError == 0;
  });
}

}  // namespace tarvelin
