// A protein family as large as the families users now align: sequences
// descended from a few hundred ancestors, which descend in turn from one
// root, written as aligned FASTA for the benchmark. Each residue differs
// from its ancestor's in about 30 % of places; gaps come in runs, at the
// ends and in three loop regions, as alignment tools leave them. The same
// arguments always give the same file.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace tarvelin::bench {

class FamilyAlignment {
 public:
  FamilyAlignment(long sequences, long columns, long ancestors)
      : sequences_(sequences), columns_(columns) {
    std::uint64_t state = 0x243f6a8885a308d3ULL;
    std::string root(static_cast<std::size_t>(columns), 'A');
    for (char& c : root) c = kAminoAcids[next(state) % 20];
    // The ancestors differ from the root more than their descendants from
    // them: the family has subfamilies.
    ancestors_.assign(static_cast<std::size_t>(ancestors), root);
    for (std::string& ancestor : ancestors_) {
      for (char& c : ancestor) {
        const std::uint64_t r = next(state);
        if (r % 100 < 40) c = kAminoAcids[(r >> 16) % 20];
      }
    }
  }

  // Writes the alignment to `path`, records wrapped at 60 columns, gaps '-'.
  // Returns false when it cannot be written.
  bool writeFasta(const std::string& path) const {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    std::string row(static_cast<std::size_t>(columns_), '-');
    std::string text;
    for (long s = 0; s < sequences_; ++s) {
      std::uint64_t state =
          0x9e3779b97f4a7c15ULL ^ (static_cast<std::uint64_t>(s) * 0xff51afd7ed558ccdULL);
      next(state);
      const std::string& ancestor = ancestors_[next(state) % ancestors_.size()];
      for (long c = 0; c < columns_; ++c) {
        const std::uint64_t r = next(state);
        row[static_cast<std::size_t>(c)] =
            r % 10 < 3 ? kAminoAcids[(r >> 16) % 20] : ancestor[static_cast<std::size_t>(c)];
      }
      gapRuns(row, state);
      text += ">seq" + std::to_string(s + 1) + '\n';
      for (long from = 0; from < columns_; from += 60) {
        text.append(row, static_cast<std::size_t>(from),
                    static_cast<std::size_t>(std::min(60L, columns_ - from)));
        text += '\n';
      }
      if (text.size() > (1u << 20)) {
        std::fwrite(text.data(), 1, text.size(), out);
        text.clear();
      }
    }
    std::fwrite(text.data(), 1, text.size(), out);
    return std::fclose(out) == 0;
  }

 private:
  static constexpr char kAminoAcids[] = "ACDEFGHIKLMNPQRSTVWY";

  static std::uint64_t next(std::uint64_t& state) {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  }

  // End gaps of up to 30 columns in about a third of the sequences at each
  // end, and a run of up to 12 in one of three loops in a fifth of them.
  void gapRuns(std::string& row, std::uint64_t& state) const {
    const std::uint64_t r = next(state);
    const long n = columns_;
    auto gap = [&row, n](long from, long length) {
      for (long c = std::max(0L, from); c < std::min(n, from + length); ++c) {
        row[static_cast<std::size_t>(c)] = '-';
      }
    };
    if (r % 3 == 0) gap(0, 1 + static_cast<long>((r >> 8) % 30));
    if ((r >> 16) % 3 == 0) gap(n - 1 - static_cast<long>((r >> 24) % 30), n);
    if ((r >> 32) % 5 == 0) {
      const long loops[] = {n / 3, n * 3 / 5, n * 4 / 5};
      gap(loops[(r >> 40) % 3], 1 + static_cast<long>((r >> 48) % 12));
    }
  }

  long sequences_;
  long columns_;
  std::vector<std::string> ancestors_;
};

}  // namespace tarvelin::bench
