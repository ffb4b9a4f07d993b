// Flat two-dimensional arrays: element (n1, n2) of an array with rows of d1
// elements lies at n1 * d1 + n2. Put2D stores with a range check over the
// whole block (not the row); Get2D and Inc2D trust the caller.
#pragma once

#include "engine/core/run_host.h"

namespace tarvelin {

// Shows "Out of range - d1 %d n1 %d n2 %d size %d" (caption "ERROR", no owner).
void reportOutOfRange(RunHost& host, long d1, long n1, long n2, long size);

// Stores `value` at n1 * d1 + n2 when that offset lies in 0 .. size - 1;
// otherwise shows the out-of-range message and drops the value.
template <typename T>
inline void Put2D(RunHost& host, T* a, long d1, long n1, long n2, T value, long size) {
  const long offset = n1 * d1 + n2;
  if (offset >= 0 && offset < size) {
    a[offset] = value;
  } else {
    reportOutOfRange(host, d1, n1, n2, size);
  }
}

inline int Get2D(const int* a, long d1, long n1, long n2) { return a[n1 * d1 + n2]; }
inline float Get2D(const float* a, long d1, long n1, long n2) { return a[n1 * d1 + n2]; }
inline void Inc2D(float* a, long d1, long n1, long n2, float x) { a[n1 * d1 + n2] += x; }

}  // namespace tarvelin
