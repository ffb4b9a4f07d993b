// The engine's threads: work that splits into independent chunks runs on
// several cores at once. The caller fixes the chunks from the size of the
// work alone, never from the number of threads, and each chunk writes only
// results of its own, so every result is the same bit for bit whatever the
// number of threads.
#pragma once

#include <functional>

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

}  // namespace tarvelin
