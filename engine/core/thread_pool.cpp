#include "engine/core/thread_pool.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace tarvelin {

int usableCores() {
  cpu_set_t mask;
  CPU_ZERO(&mask);
  // The mask is what a batch system or `taskset` grants this process; the
  // machine may have many more cores than that.
  if (sched_getaffinity(0, sizeof(mask), &mask) == 0) {
    const int count = CPU_COUNT(&mask);
    if (count > 0) return count;
  }
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

int threadCount(int requested) { return requested > 0 ? requested : usableCores(); }

namespace {

// What the threads of one forEachChunk call share.
class ChunkRun {
 public:
  ChunkRun(long chunks, const std::function<void(long)>& work)
      : chunks_(chunks), work_(work), finished_(new std::atomic<bool>[chunks]()) {}

  // Takes chunks until none is left or one has failed.
  void takeChunks() {
    while (runOne()) {
    }
  }

  // Runs the next chunk; false when there is none to run.
  bool runOne() {
    if (failed_.load(std::memory_order_relaxed)) return false;
    const long chunk = next_.fetch_add(1);
    if (chunk >= chunks_) return false;
    try {
      work_(chunk);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(error_mutex_);
      if (error_ == nullptr || chunk < error_chunk_) {
        error_ = std::current_exception();
        error_chunk_ = chunk;
      }
      failed_.store(true);
    }
    finished_[chunk].store(true, std::memory_order_release);
    return true;
  }

  // Calls done for the finished chunks that follow the ones already reported.
  void report(const std::function<bool(long)>& done, long& reported) {
    while (!failed_.load() && reported < chunks_ &&
           finished_[reported].load(std::memory_order_acquire)) {
      if (done && !done(reported)) {
        stopped_ = true;
        failed_.store(true);
        return;
      }
      ++reported;
    }
  }

  bool stopped() const { return stopped_; }

  void rethrow() {
    if (error_ != nullptr) std::rethrow_exception(error_);
  }

 private:
  const long chunks_;
  const std::function<void(long)>& work_;
  std::unique_ptr<std::atomic<bool>[]> finished_;
  std::atomic<long> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex error_mutex_;
  std::exception_ptr error_;
  long error_chunk_ = 0;
  bool stopped_ = false;  // by done, on the calling thread
};

}  // namespace

bool forEachChunk(long chunks, int threads, const std::function<void(long)>& work,
                  const std::function<bool(long)>& done) {
  if (chunks <= 0) return true;
  ChunkRun run(chunks, work);
  std::vector<std::jthread> helpers;
  const long wanted = std::min<long>(threads, chunks) - 1;
  for (long t = 0; t < wanted; ++t) {
    try {
      helpers.emplace_back([&run] { run.takeChunks(); });
    } catch (const std::system_error&) {
      break;
    }
  }
  long reported = 0;
  while (run.runOne()) run.report(done, reported);
  helpers.clear();  // joins them
  run.report(done, reported);
  run.rethrow();
  return !run.stopped();
}

}  // namespace tarvelin
