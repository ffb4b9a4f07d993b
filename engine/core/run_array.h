// A run array: one contiguous block owned by the run state, which may be "not
// allocated". Allocation failure is a value, never an exception, so that the
// "Out of memory for ..." paths of a run really run; an AllocationHook lets
// tests make a chosen allocation fail.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <memory>
#include <new>
#include <type_traits>

namespace tarvelin {

// Counts the run's allocations and can refuse one of them, for tests of the
// out-of-memory paths. By default it refuses nothing.
class AllocationHook {
 public:
  // Makes the n-th allocation from now fail (1 = the next one); 0 disables.
  void failAllocation(long n) { fail_at_ = n > 0 ? count_ + n : 0; }
  long allocations() const { return count_; }

  // Called once per allocation attempt; false means "pretend it failed".
  bool permit() {
    ++count_;
    return fail_at_ == 0 || count_ != fail_at_;
  }

 private:
  long count_ = 0;
  long fail_at_ = 0;
};

// Asks the system to back the whole pages of a large block with huge pages:
// a residue matrix of hundreds of megabytes then faults in 2 MB at a time
// instead of 4 KB, and its walks down the columns miss the TLB far less.
inline void preferHugePages(void* block, std::size_t bytes) {
  constexpr std::uintptr_t kHugePage = std::uintptr_t{2} << 20;
  if (bytes < 2 * kHugePage) return;
  const auto start = (reinterpret_cast<std::uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const auto end = (reinterpret_cast<std::uintptr_t>(block) + bytes) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

template <typename T>
class RunArray {
 public:
  // Replaces the block with a new one of `count` value-initialised elements,
  // releasing the old block first. Returns false (and leaves the array not
  // allocated) when the memory cannot be had or the size does not fit.
  bool allocate(long count, AllocationHook& hook) {
    release();
    if (!hook.permit() || count < 0 ||
        static_cast<unsigned long>(count) > std::numeric_limits<std::size_t>::max() / sizeof(T)) {
      return false;
    }
    // Zero elements still give a real block, so that "allocated" stays distinct
    // from "not allocated".
    const std::size_t elements = count > 0 ? static_cast<std::size_t>(count) : 1;
    if constexpr (kPlain) {
      // calloc hands out a large block as pages the system zeroes when they
      // are first touched: the residue matrix then fills in as a reader
      // writes it, instead of all at once before.
      data_.reset(static_cast<T*>(std::calloc(elements, sizeof(T))));
      if (data_) preferHugePages(data_.get(), elements * sizeof(T));
    } else {
      data_.reset(new (std::nothrow) T[elements]());
    }
    if (!data_) return false;
    size_ = count;
    return true;
  }

  void release() {
    data_.reset();
    size_ = 0;
  }

  bool allocated() const { return data_ != nullptr; }
  long size() const { return size_; }
  T* data() { return data_.get(); }
  const T* data() const { return data_.get(); }
  T& operator[](long i) { return data_[static_cast<std::size_t>(i)]; }
  const T& operator[](long i) const { return data_[static_cast<std::size_t>(i)]; }

 private:
  static constexpr bool kPlain =
      std::is_trivially_default_constructible_v<T> && std::is_trivially_destructible_v<T>;
  struct Release {
    void operator()(T* block) const {
      if constexpr (kPlain) {
        std::free(block);
      } else {
        delete[] block;
      }
    }
  };

  std::unique_ptr<T[], Release> data_;
  long size_ = 0;
};

}  // namespace tarvelin
