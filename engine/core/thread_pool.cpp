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

namespace {

// How long a helper or the caller looks for the next round or the end of
// this one before it sleeps: a window's rounds follow each other within a
// few microseconds, and waking a sleeping thread costs more than that.
// About 50 microseconds, yielding now and then to the threads of a loaded
// machine.
constexpr int kSpins = 1024;

void pause(int spin) {
  if (spin % 128 == 127) {
    std::this_thread::yield();
    return;
  }
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#endif
}

}  // namespace

ThreadTeam::ThreadTeam(int threads) {
  for (int t = 1; t < threads; ++t) {
    try {
      helpers_.emplace_back([this, t] { help(t); });
    } catch (const std::system_error&) {
      break;
    }
  }
}

ThreadTeam::~ThreadTeam() {
  {
    const std::lock_guard<std::mutex> lock(mutex_);
    leaving_.store(true);
  }
  wake_.notify_all();
  helpers_.clear();  // joins them
}

void ThreadTeam::help(int member) {
  std::uint64_t seen = 0;
  while (true) {
    bool started = false;
    for (int spin = 0; spin < kSpins && !started; ++spin) {
      started = round_.load(std::memory_order_acquire) != seen || leaving_.load();
      if (!started) pause(spin);
    }
    if (!started) {
      std::unique_lock<std::mutex> lock(mutex_);
      wake_.wait(lock, [&] { return leaving_.load() || round_.load() != seen; });
    }
    if (leaving_.load()) return;
    seen = round_.load(std::memory_order_acquire);
    // A helper joins the round only while it is open: one that comes late,
    // when every chunk has been taken, leaves the round as it found it, so
    // that no round waits for a helper the system has not run since the
    // last.
    busy_.fetch_add(1);
    if (open_round_.load() == seen) takeChunks(member);
    if (busy_.fetch_sub(1) == 1) {
      const std::lock_guard<std::mutex> lock(mutex_);
      finished_.notify_one();
    }
  }
}

void ThreadTeam::takeChunks(int member) {
  while (!failed_.load(std::memory_order_relaxed)) {
    const long chunk = next_.fetch_add(1, std::memory_order_relaxed);
    if (chunk >= chunks_) return;
    try {
      (*work_)(chunk, member);
    } catch (...) {
      const std::lock_guard<std::mutex> lock(error_mutex_);
      if (error_ == nullptr || chunk < error_chunk_) {
        error_ = std::current_exception();
        error_chunk_ = chunk;
      }
      failed_.store(true);
    }
  }
}

void ThreadTeam::run(long chunks, const std::function<void(long)>& work) {
  run(chunks, [&work](long chunk, int) { work(chunk); });
}

void ThreadTeam::run(long chunks, const std::function<void(long, int)>& work) {
  if (chunks <= 0) return;
  if (helpers_.empty() || chunks == 1) {
    for (long chunk = 0; chunk < chunks; ++chunk) work(chunk, 0);
    return;
  }
  work_ = &work;
  chunks_ = chunks;
  next_.store(0, std::memory_order_relaxed);
  failed_.store(false, std::memory_order_relaxed);
  error_ = nullptr;
  const std::uint64_t round = round_.load() + 1;
  open_round_.store(round);
  {
    // Under the lock, so that a helper between its last look and its sleep
    // cannot miss the round.
    const std::lock_guard<std::mutex> lock(mutex_);
    round_.store(round);
  }
  wake_.notify_all();
  takeChunks(0);
  // Every chunk is taken: the round closes, and ends once the helpers in it
  // have finished theirs.
  open_round_.store(0);
  bool finished = false;
  for (int spin = 0; spin < kSpins && !finished; ++spin) {
    finished = busy_.load() == 0;
    if (!finished) pause(spin);
  }
  if (!finished) {
    std::unique_lock<std::mutex> lock(mutex_);
    finished_.wait(lock, [&] { return busy_.load() == 0; });
  }
  work_ = nullptr;
  if (error_ != nullptr) {
    std::exception_ptr error = error_;
    error_ = nullptr;
    std::rethrow_exception(error);
  }
}

}  // namespace tarvelin
