#include "engine/probes/probe_table_checks.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <new>
#include <thread>

namespace tarvelin {
namespace {

// Rows handed to a thread at a time: enough to outweigh the hand-over, few
// enough that the threads finish together.
constexpr std::size_t kRowsPerTask = 64;

}  // namespace

void addOligoChecks(const RunState& st, const ProbeTableOptions& options,
                    std::vector<ProbeTableRow>& rows) {
  std::atomic<std::size_t> next{0};
  std::atomic<bool> out_of_memory{false};
  auto work = [&] {
    try {
      for (std::size_t from = next.fetch_add(kRowsPerTask); from < rows.size();
           from = next.fetch_add(kRowsPerTask)) {
        const std::size_t to = std::min(rows.size(), from + kRowsPerTask);
        for (std::size_t r = from; r < to && !out_of_memory; ++r) {
          rows[r].checks = checkOligo(st.best_base.data() + rows[r].start, st.lwindow,
                                      options.conditions, options.check_limits);
          // A spread belongs to the degenerate probe, not to the one oligo.
          if (rows[r].tm_max - rows[r].tm_min > options.check_limits.max_tm_spread) {
            rows[r].checks.flags.emplace_back("tm_spread");
          }
        }
      }
    } catch (const std::bad_alloc&) {
      out_of_memory = true;
    }
  };
  const std::size_t tasks = (rows.size() + kRowsPerTask - 1) / kRowsPerTask;
  const std::size_t threads =
      std::min<std::size_t>(tasks, std::max(1U, std::thread::hardware_concurrency()));
  std::vector<std::thread> pool;
  try {
    for (std::size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  } catch (const std::exception&) {
    // Fewer threads than cores is slower, never different.
  }
  work();
  for (std::thread& thread : pool) thread.join();
  if (out_of_memory) throw std::bad_alloc();
}

}  // namespace tarvelin
