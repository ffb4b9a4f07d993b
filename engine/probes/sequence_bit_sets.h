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

// The number of sequences that lie, in every one of `count` (at least 1)
// groups of sets, in at least one set of the group: group k is sets[starts[k]]
// to sets[starts[k + 1] - 1], one set or more.
long countInAllUnions(const std::uint64_t* const* sets, const int* starts, int count, long words);

// `into` becomes the sequences in all `count` (at least 1) sets.
void intersect(const std::uint64_t* const* sets, int count, long words, std::uint64_t* into);

// `into` gains the sequences of `from`; the two must not overlap.
void unite(std::uint64_t* into, const std::uint64_t* from, long words);

// For `count` (at least 1) sets over `words` words, others[k] becomes the
// sequences in every set but sets[k]; returns the number in all of them.
long othersOfEach(const std::uint64_t* const* sets, std::uint64_t* const* others, int count,
                  long words);

// Bit sets made from one column's residue codes (a byte a sequence, codes
// 0..31): the words from first_word to end_word - 1 of the set of the
// sequences whose code is among `codes` (bit r for code r), over the
// `nseq` sequences at `column`; `into` and `others` point at word
// first_word of their sets.
// into[w - first_word] gains them:
void uniteSelected(const std::uint8_t* column, long nseq, std::uint32_t codes, long first_word,
                   long end_word, std::uint64_t* into);
// The number of them that are also in `others`:
long countSelectedIn(const std::uint8_t* column, long nseq, std::uint32_t codes,
                     const std::uint64_t* others, long first_word, long end_word);

}  // namespace tarvelin
