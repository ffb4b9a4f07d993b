#include "engine/core/thread_pool.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace tarvelin {
namespace {

// Every chunk is worked on once, whatever the threads, and done reports
// them on the calling thread in their order.
TEST(ThreadPool, WorksEveryChunkOnceAndReportsThemInOrder) {
  for (const int threads : {1, 3, 8}) {
    std::vector<std::atomic<int>> worked(100);
    std::vector<long> reported;
    forEachChunk(
        100, threads, [&](long chunk) { ++worked[static_cast<std::size_t>(chunk)]; },
        [&](long chunk) {
          reported.push_back(chunk);
          return true;
        });
    for (const std::atomic<int>& n : worked) EXPECT_EQ(n, 1) << threads << " threads";
    ASSERT_EQ(reported.size(), 100u) << threads << " threads";
    for (long k = 0; k < 100; ++k) EXPECT_EQ(reported[static_cast<std::size_t>(k)], k);
  }
  forEachChunk(0, 4, [](long) { FAIL() << "no chunk to work on"; });
}

// A failing chunk stops the rest from starting; the exception thrown again
// is that of the lowest chunk that failed, and nothing after it is reported.
TEST(ThreadPool, ThrowsTheLowestFailedChunksException) {
  for (const int threads : {1, 4}) {
    std::vector<long> reported;
    try {
      forEachChunk(
          50, threads,
          [](long chunk) {
            if (chunk == 7 || chunk == 9) throw std::runtime_error(std::to_string(chunk));
          },
          [&](long chunk) {
            reported.push_back(chunk);
            return true;
          });
      ADD_FAILURE() << "no exception with " << threads << " threads";
    } catch (const std::runtime_error& error) {
      // With one thread chunk 9 never starts; with more it may have.
      EXPECT_STREQ(error.what(), "7") << threads << " threads";
    }
    for (const long chunk : reported) EXPECT_LT(chunk, 7) << threads << " threads";
  }
}

// A done that returns false (a cancel) is told no further chunk, and the
// call says so.
TEST(ThreadPool, DoneCanStopTheRest) {
  for (const int threads : {1, 4}) {
    long reported = 0;
    EXPECT_FALSE(forEachChunk(
        1000, threads, [](long) {},
        [&](long chunk) {
          ++reported;
          return chunk < 3;
        }));
    EXPECT_EQ(reported, 4) << threads << " threads";
  }
}

// A team works every chunk of each round once, round after round, on as
// many threads as it could start, and a round that throws rethrows the
// lowest chunk's exception and leaves the team fit for the next round.
TEST(ThreadTeam, WorksEveryChunkOfEachRoundOnce) {
  for (const int threads : {1, 2, 7}) {
    ThreadTeam team(threads);
    EXPECT_GE(team.threads(), 1);
    EXPECT_LE(team.threads(), threads);
    for (const long chunks : {0L, 1L, 5L, 300L}) {
      for (int round = 0; round < 50; ++round) {
        std::vector<std::atomic<int>> calls(static_cast<std::size_t>(chunks));
        team.run(chunks, [&](long chunk) { ++calls[static_cast<std::size_t>(chunk)]; });
        for (long chunk = 0; chunk < chunks; ++chunk) {
          ASSERT_EQ(calls[static_cast<std::size_t>(chunk)].load(), 1)
              << threads << " threads, " << chunks << " chunks, round " << round;
        }
      }
    }
    // Rounds of a few chunks, back to back, as a window's are: helpers come
    // late to many of them, and none may work a chunk of a round twice or
    // a round's chunk after it has ended.
    std::vector<std::atomic<int>> short_calls(3 * 3000);
    for (int round = 0; round < 3000; ++round) {
      team.run(3, [&](long chunk) { ++short_calls[static_cast<std::size_t>(3 * round + chunk)]; });
    }
    EXPECT_TRUE(std::all_of(short_calls.begin(), short_calls.end(),
                            [](const std::atomic<int>& calls) { return calls.load() == 1; }))
        << threads << " threads";
    try {
      team.run(40, [](long chunk) {
        if (chunk == 9 || chunk == 31) throw std::runtime_error("chunk " + std::to_string(chunk));
      });
      ADD_FAILURE() << "no exception";
    } catch (const std::runtime_error& error) {
      EXPECT_STREQ(error.what(), "chunk 9");
    }
    std::atomic<long> sum{0};
    team.run(100, [&](long chunk) { sum += chunk; });
    EXPECT_EQ(sum.load(), 4950);
  }
}

// Each call is told its thread's member number: one number for one thread
// throughout a round, every number below threads(), and when every chunk
// waits for all the members, each member makes exactly one (the room a
// caller makes for each member is then never shared).
TEST(ThreadTeam, TellsEachCallItsMember) {
  for (const int threads : {1, 2, 7}) {
    ThreadTeam team(threads);
    const int members = team.threads();
    std::vector<std::atomic<int>> by_member(static_cast<std::size_t>(members));
    std::atomic<int> arrived{0};
    team.run(members, [&](long, int member) {
      ASSERT_GE(member, 0);
      ASSERT_LT(member, members);
      ++by_member[static_cast<std::size_t>(member)];
      ++arrived;
      while (arrived.load() < members) std::this_thread::yield();
    });
    for (int m = 0; m < members; ++m) {
      EXPECT_EQ(by_member[static_cast<std::size_t>(m)].load(), 1) << threads << " threads";
    }
    std::vector<std::thread::id> ids(static_cast<std::size_t>(members));
    std::atomic<bool> mixed{false};
    team.run(500, [&](long, int member) {
      std::thread::id& id = ids[static_cast<std::size_t>(member)];
      if (id == std::thread::id{}) id = std::this_thread::get_id();
      if (id != std::this_thread::get_id()) mixed = true;
    });
    EXPECT_FALSE(mixed.load()) << threads << " threads";
  }
}

}  // namespace
}  // namespace tarvelin
