// The degenerate probe of a window built for the sequences it covers, not
// for its bases: it starts from the best bases, and grows by whole codons,
// each step adding the codons that let in one more distinct word of the
// family (the residues of a sequence in the window's columns), choosing the
// word that gains the most sequences per doubling of the degeneracy, while
// the degeneracy stays within the budget.
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/run_state.h"
#include "engine/probes/degenerate_probe.h"
#include "engine/probes/family_columns.h"
#include "engine/probes/window_codons.h"

namespace tarvelin {

class ThreadTeam;  // engine/core/thread_pool.h

// At most this many distinct words, those of most sequences, are weighed at
// each step.
inline constexpr int kCoverageCandidates = 64;

// The probe of one window of a finished run (best_base of the stretch, the
// codon table and the alignment in `st`):
//   - every position starts as its best base, N where there is none;
//   - a sequence's word is its residues in the columns the window touches; a
//     word with a gap there is never matched and never a candidate;
//   - the completion of a word adds, in each column, the bases of the codon of
//     its residue (for an ambiguity code, of any residue it may be) with a
//     preference above 0 that multiplies the degeneracy least (exactly, as
//     the product of (n+1)/n over the positions whose n-base set lacks the
//     codon's base; ties: the higher preference, then residue code order,
//     then the codon file's order); a residue without such a codon leaves
//     the word without completion;
//   - each step weighs the distinct words the probe does not match, the
//     kCoverageCandidates of most sequences (ties: the word whose first
//     sequence comes first), skipping one without completion or whose
//     completion takes the degeneracy above max_degeneracy, and adds the
//     completion with the largest gain / cost, gain the sequences it adds to
//     the matched ones, cost the log2 of the factor of the degeneracy,
//     compared exactly; ties: the larger gain, then the earlier first
//     sequence. It stops when no candidate is left.
// Matching is as ProbeMatcher counts it. The degeneracy is the product of the
// set sizes 5'->3' in double, as degenerateProbe gives it.
class CoverageProbeBuilder {
 public:
  // `st` and `columns` (made over `st`) must outlive the builder. With a
  // `team` (which must outlive it too; `columns` made with the same team),
  // each window is worked out by slices of the sequences on the team's
  // threads, for families too large for a window per thread; the probes
  // are the same.
  CoverageProbeBuilder(const RunState& st, FamilyColumns& columns, ThreadTeam* team = nullptr);

  // The probe of the window from position `start` of the stretch, st.lwindow
  // bases long, and in `matched` the sequences it matches. Windows asked for
  // in increasing `start` read each column block once. May throw
  // std::bad_alloc.
  DegenerateProbe build(long start, std::uint64_t max_degeneracy, long& matched) {
    return build(start, st_.lwindow, max_degeneracy, matched);
  }
  // The same over the `length` (at least 1) positions from `start`, for
  // oligos that are not the run's windows (a primer's core).
  DegenerateProbe build(long start, long length, std::uint64_t max_degeneracy, long& matched);

 private:
  struct Word {
    long first;  // the first sequence holding it
    long count;
  };
  struct Slot {
    std::uint64_t key = 0;  // the word's, kept here to be compared without a second load
    std::uint32_t word = 0;
    std::uint32_t stamp = 0;  // the slot is taken when it is the table's stamp
  };
  void groupWords(const std::vector<TouchedColumn>& touched);
  // The grouping of build(): only the words of more than one sequence are
  // made (repeated_), since most sequences of a large varied family hold a
  // word of their own; every other gap-free sequence is a word of its own.
  void groupRepeatedWords(const std::vector<TouchedColumn>& touched);
  // A part of a grouping: a word of the last window (or a sequence) and its
  // key in the columns kept.
  struct Unit {
    std::uint64_t key;
    long first;
    long count;
  };
  // Groups the first `count` units_ (in the order of their first
  // sequences) by key into unit_groups_ (first the least, counts summed, in
  // that order): group_of_unit_ is each one's group, kNoWord for a unit of
  // one sequence whose key no other unit may share.
  void groupUnits(std::size_t count);
  // Splits words_made_ by the code of the column just added (the lowest five
  // bits of the keys), dropping sequences that took a gap; with `added`, the
  // keys and gaps take in that column (its codes) first.
  void splitWords(const std::uint8_t* added);
  // Sets word_ids_ to the words they were renumbered to.
  void resolveIds();
  static constexpr std::uint32_t kNoWord = ~std::uint32_t{0};
  // build() and groupWords() by slices of the sequences on team_ (the
  // grouping in coverage_probe_slices.cpp).
  DegenerateProbe buildBySlices(long start, long length, std::uint64_t max_degeneracy,
                                long& matched);
  void groupWordsBySlices(const std::vector<TouchedColumn>& touched);
  void packKeys(const std::vector<const std::uint8_t*>& codes);
  // Sets revived_ to the sequences that lost their last gap.
  void shiftKeys(long had, long dropped, const std::vector<const std::uint8_t*>& codes, long added);
  // Merges the `from` words of the last grouping, and adds the revived_
  // sequences.
  void mergeWords(long kept, std::size_t from);
  // Sized for about `words_before` words, those of the last grouping.
  void groupPackedWords(std::size_t words_before);
  bool insertWords(long nseq, int bits);
  // The table of at least `size` slots emptied by a new stamp, which it
  // returns.
  std::uint32_t freshSlots(std::size_t size);
  std::uint32_t accepted(const TouchedColumn& t, const BaseSet* sets);
  std::uint32_t acceptedCodes(const TouchedColumn& t, const BaseSet* sets) const;
  // What the completion of a word holding `residue_code` in the column does
  // to it: its sets after (four bits a codon position, at t.first..t.last),
  // kGrowthPossible when some codon has a preference, kGrowthChanged when a
  // set grows, and the change of the degeneracy's exponents of 2 and 3, each
  // plus 8, in four bits from bit 16 and bit 20.
  std::uint32_t growthOfCode(const TouchedColumn& t, const BaseSet* sets, int residue_code);
  std::uint32_t growthWorkedOut(const TouchedColumn& t, const BaseSet* sets,
                                int residue_code) const;
  static constexpr std::uint32_t kGrowthPossible = 1u << 12;
  static constexpr std::uint32_t kGrowthChanged = 1u << 13;
  static constexpr int kGrowthBits = 12;  // a table of 4096 growths
  static constexpr std::uint32_t kUnknown = ~std::uint32_t{0};
  static constexpr std::size_t kPackedColumns = 12;  // of five bits in a 64-bit key

  const RunState& st_;
  FamilyColumns& columns_;
  ThreadTeam* team_;
  PreferredCodons codons_;
  long grouped_first_ = -1;  // the columns the words were grouped for
  long grouped_last_ = -1;
  std::vector<Word> words_;  // by decreasing count, then first sequence
  // Room that only ever grows and is never cleared: a grouping writes every
  // word it keeps before reading it, and clearing room for a million words
  // at every window would cost more than grouping them.
  template <class T>
  struct Room {
    std::unique_ptr<T[]> data;
    std::size_t size = 0;
    T* room(std::size_t n) {
      if (n > size) {
        std::unique_ptr<T[]> more = std::make_unique_for_overwrite<T[]>(std::max(n, 2 * size));
        if (data != nullptr) std::copy_n(data.get(), size, more.get());
        data = std::move(more);
        size = std::max(n, 2 * size);
      }
      return data.get();
    }
  };
  // The grouping's words in the order they were made (by first sequence),
  // made_count_ of them, and their keys; from_ and from_keys_ those of the
  // last grouping while words are merged.
  Room<Word> made_;
  Room<std::uint64_t> made_keys_;
  std::size_t made_count_ = 0;
  Room<Word> from_;
  Room<std::uint64_t> from_keys_;
  std::vector<long> revived_;
  std::vector<std::uint32_t> moved_;  // words put earlier by revived sequences
  std::vector<char> moved_flags_;
  std::vector<long> by_count_;
  // Each sequence's codes in the grouped columns, five bits each, the first
  // column highest, and how many of them are gaps; keyed_ while they hold.
  std::vector<std::uint64_t> keys_;
  std::vector<std::uint8_t> gaps_;
  bool keyed_ = false;
  std::vector<Slot> slots_;
  std::vector<std::uint32_t> accepted_;  // by column shape and sets; kUnknown until asked
  // Growths by a hash of their key: the key plus 1 in the high half (0 for
  // none), the growth in the low.
  std::vector<std::uint64_t> growths_;
  std::uint32_t stamp_ = 0;
  // Bit sets over the sequences, per touched column, of build().
  std::vector<std::uint64_t> column_bits_;
  std::vector<std::uint64_t> all_but_;
  // build()'s words of more than one sequence by decreasing count, then
  // first sequence. While grouped_keyed_, words_made_ are the words of the
  // grouped columns' packed keys in the order of their first sequences
  // (those of fewer than two sequences left dead, their sequences words of
  // their own) and word_ids_ each sequence's among them (kNoWord for none):
  // the next window one column on merges or splits them rather than
  // grouping every sequence again.
  std::vector<Word> repeated_;
  std::vector<Word> words_made_;
  std::vector<std::uint32_t> word_ids_;
  // While renumbering_, a sequence's word is renumbered_[min(id, its last
  // entry)] for its word_ids_ entry `id`: the pass that merged the words
  // leaves the sequences to the next pass over them.
  std::vector<std::uint32_t> renumbered_;
  bool renumbering_ = false;
  // When the last grouping was groupWords()'s: its words_, of one sequence
  // too, are the candidates.
  bool all_words_ = false;
  bool grouped_keyed_ = false;
  Room<Unit> units_;
  Room<std::uint32_t> word_of_unit_;
  std::vector<std::uint32_t> group_of_unit_;
  std::vector<Word> unit_groups_;
  // Two bits per hash of a key, set when a key falls there once and twice:
  // only the units whose key's hash was met twice may share a word.
  std::vector<std::uint64_t> hashed_once_;
  std::vector<std::uint64_t> hashed_twice_;
  std::vector<std::uint32_t> listed_;
  std::vector<std::uint32_t> members_;
  std::vector<std::uint32_t> live_numbers_;
  std::vector<std::uint32_t> split_;
  std::vector<std::uint32_t> split_slots_;
  std::vector<Word> split_words_;
  // What groupWordsBySlices keeps from window to window: the gap-free
  // sequences' keys and numbers by part of the keys' hash, each slice of the
  // sequences holding its segment of each part from part_segments_
  // (part_counts_ of them; both [slice][list], the parts' lists and then
  // the single words carried over); the count of the word each sequence is
  // the first of (1 for a word of one sequence, 0 for none).
  std::vector<std::uint64_t> part_keys_;
  std::vector<std::uint32_t> part_sequences_;
  std::vector<std::uint32_t> first_counts_;
  std::vector<long> part_counts_;
  std::vector<long> part_segments_;
  // Each thread's room for the keys of the slice it works.
  std::vector<std::vector<std::uint64_t>> slice_keys_;
  // With singles_apart_, words_ holds the words of more than one sequence
  // alone, and the first (and only) sequences of the words of one sequence
  // are listed by part of the keys' hash (and those carried over from the
  // last grouping in a list of their own), each list in order,
  // single_counts_ of them over the list's segments of part_sequences_ in
  // turn, read by nextSingle().
  bool singles_apart_ = false;
  std::vector<long> single_counts_;
  struct SingleCursor {
    long slice = 0;
    long at = 0;     // in the slice's segment
    long taken = 0;  // of the part's list
  };
  // The list's next single word's sequence; false at its end.
  bool nextSingle(long list, SingleCursor& cursor, std::uint32_t& sequence) const;
  // The grouping's room: a table of each part's words for each thread of
  // the team, emptied slot by slot (those in the thread's taken list); the
  // count of words of several sequences each slice holds, summed; and those
  // words in the order of their first sequences.
  struct PartEntry {
    std::uint64_t key;  // kNoKey where the slot is empty
    std::uint32_t first;
    std::uint32_t count;
  };
  static constexpr std::uint64_t kNoKey = ~std::uint64_t{0};
  std::vector<std::vector<PartEntry>> part_tables_;
  std::vector<std::vector<std::uint32_t>> part_taken_;
  std::vector<long> repeated_counts_;
  std::vector<Word> staged_;
};

// True when g1 / log2(2^a1 3^b1) > g2 / log2(2^a2 3^b2), decided exactly;
// both logarithms must be above 0.
bool gainsMorePerCost(long g1, long a1, long b1, long g2, long a2, long b2);

}  // namespace tarvelin
