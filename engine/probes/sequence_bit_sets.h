// Counting over bit sets of the sequences (bit i % 64 of word i / 64 for
// sequence i), the inner loop of the coverage measures. On x86-64 the
// functions are built twice, with and without the processor's population
// count instruction, and the loader picks the one the machine has.
#pragma once

#include <cstdint>

namespace tarvelin {

// The number of sequences in every one of the `count` (at least 1) sets.
long countInAll(const std::uint64_t* const* sets, int count, long words);

// The number of sequences in both sets.
long countInBoth(const std::uint64_t* a, const std::uint64_t* b, long words);

// `into` becomes the sequences in all `count` (at least 1) sets.
void intersect(const std::uint64_t* const* sets, int count, long words, std::uint64_t* into);

// `into` gains the sequences of `from`; the two must not overlap.
void unite(std::uint64_t* into, const std::uint64_t* from, long words);

}  // namespace tarvelin
