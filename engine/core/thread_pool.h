// The engine's threads: work that splits into independent chunks runs on
// several cores at once. The caller fixes the chunks from the size of the
// work alone, never from the number of threads, and each chunk writes only
// results of its own, so every result is the same bit for bit whatever the
// number of threads.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace tarvelin {

// The cores this process may run on: its CPU affinity mask, or the
// machine's hardware threads where the mask cannot be read; at least 1.
int usableCores();

// The threads a run uses when it asks for `requested`: that many, or
// usableCores() for 0 (the default).
int threadCount(int requested);

// Calls work(chunk) for every chunk from 0 to chunks - 1 on up to `threads`
// threads, the calling thread among them, and then done(chunk) on the
// calling thread for each chunk in increasing order (for progress, or for
// output that must keep its order); done may be empty. Threads that cannot
// be started leave their share to the others. When done returns false (a
// cancelled run), no further chunk is started and forEachChunk returns
// false once every thread has stopped; otherwise true. When a call of
// `work` throws, no further chunk is started, done is no longer called, and
// the exception of the lowest chunk that threw is thrown again here once
// every thread has stopped.
bool forEachChunk(long chunks, int threads, const std::function<void(long)>& work,
                  const std::function<bool(long)>& done = {});

// Threads kept for many short rounds of work, where starting threads for
// each round (as forEachChunk does) would cost more than the round: the
// rounds of one window of a family of a million sequences, each split by
// slices of the sequences. A team is used from one thread at a time.
class ThreadTeam {
 public:
  // Up to `threads` threads (at least 1), the calling thread of each round
  // among them; helpers that cannot be started leave their share to the
  // others.
  explicit ThreadTeam(int threads);
  ~ThreadTeam();
  ThreadTeam(const ThreadTeam&) = delete;
  ThreadTeam& operator=(const ThreadTeam&) = delete;

  int threads() const { return static_cast<int>(helpers_.size()) + 1; }

  // Calls work(chunk) for every chunk from 0 to chunks - 1 on the team and
  // returns when all have returned. When a call throws, no further chunk is
  // started and the exception of the lowest chunk that threw is thrown again
  // here once the round has stopped.
  void run(long chunks, const std::function<void(long)>& work);
  // The same, each call also told which of the team's threads makes it
  // (from 0, the calling thread, to threads() - 1), so that work can use
  // room the calling thread made for each: a thread's own allocations stay
  // in its own memory pool, which keeps them after they are freed.
  void run(long chunks, const std::function<void(long chunk, int member)>& work);

 private:
  void help(int member);
  void takeChunks(int member);

  std::vector<std::jthread> helpers_;
  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable finished_;
  std::atomic<std::uint64_t> round_{0};  // counts the rounds started
  std::atomic<bool> leaving_{false};
  std::atomic<std::uint64_t> open_round_{0};  // the round helpers may join; 0 for none
  std::atomic<int> busy_{0};                  // helpers in the round
  // The round's work, read by the helpers while busy_ counts them.
  const std::function<void(long, int)>* work_ = nullptr;
  long chunks_ = 0;
  std::atomic<long> next_{0};
  std::atomic<bool> failed_{false};
  std::mutex error_mutex_;
  std::exception_ptr error_;
  long error_chunk_ = 0;
};

}  // namespace tarvelin
