// Writes large alignments in each layout the program reads, for the scale
// test and the benchmark. The residues come from a fixed pseudo-random
// sequence, so every run writes the same alignment, and every layout the
// same residues.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tarvelin::testing {

enum class Layout { BlockInterleaved, Fasta, Clustal, Stockholm };

// `sequences` x `columns` residues, names "seq1" ...: every sequence varies
// a common ancestor at about one residue in five, with gaps among the
// variations.
class GeneratedAlignment {
 public:
  GeneratedAlignment(long sequences, long columns) : sequences_(sequences), columns_(columns) {
    std::uint64_t state = 0x9e3779b97f4a7c15ULL;
    ancestor_.assign(static_cast<std::size_t>(columns), 'A');
    for (char& c : ancestor_) {
      state ^= state << 13;
      state ^= state >> 7;
      state ^= state << 17;
      c = kResidues[state % 20];
    }
  }

  // Each residue depends only on (sequence, column), so that blocks can be
  // written one after another. `gap` stands for a gap.
  char residue(long s, long c, char gap) const {
    std::uint64_t mix = static_cast<std::uint64_t>(s) * 0x100000001b3ULL +
                        static_cast<std::uint64_t>(c) * 0xc2b2ae3d27d4eb4fULL;
    mix ^= mix >> 29;
    mix *= 0xbf58476d1ce4e5b9ULL;
    mix ^= mix >> 32;
    const char r =
        mix % 5 == 0 ? kResidues[(mix >> 8) % 21] : ancestor_[static_cast<std::size_t>(c)];
    return r == '.' ? gap : r;
  }

  // Writes the alignment to `path`. Returns false when it cannot be written.
  bool write(const std::string& path, Layout layout) const {
    std::FILE* out = std::fopen(path.c_str(), "w");
    if (out == nullptr) return false;
    switch (layout) {
      case Layout::BlockInterleaved:
        writeBlocks(out);
        break;
      case Layout::Fasta:
        writeFasta(out);
        break;
      case Layout::Clustal:
        writeClustal(out);
        break;
      case Layout::Stockholm:
        writeStockholm(out);
        break;
    }
    return std::fclose(out) == 0;
  }

 private:
  static constexpr char kResidues[] = "ACDEFGHIKLMNPQRSTVWY.";

  static std::string name(long s) { return "seq" + std::to_string(s + 1); }
  static void put(std::FILE* out, const std::string& line) {
    std::fwrite(line.data(), 1, line.size(), out);
  }

  // Blocks of 50 columns in groups of 10, as alignment tools write them.
  void writeBlocks(std::FILE* out) const {
    std::fprintf(out, "A generated alignment of %ld sequences and %ld columns\n\n//\n\n",
                 sequences_, columns_);
    std::string line;
    for (long block = 0; block < columns_; block += 50) {
      const long width = columns_ - block < 50 ? columns_ - block : 50;
      std::fprintf(out, "%s           %ld\n", block == 0 ? "" : "\n", block + 1);
      for (long s = 0; s < sequences_; ++s) {
        line = name(s);
        line.resize(12, ' ');
        for (long c = 0; c < width; ++c) {
          if (c > 0 && c % 10 == 0) line += ' ';
          line += residue(s, block + c, '.');
        }
        line += '\n';
        put(out, line);
      }
    }
    std::fputc('\n', out);
  }

  // Records wrapped at 60 columns, gaps '-'.
  void writeFasta(std::FILE* out) const {
    std::string line;
    for (long s = 0; s < sequences_; ++s) {
      std::fprintf(out, ">%s generated sequence\n", name(s).c_str());
      for (long from = 0; from < columns_; from += 60) {
        line.clear();
        for (long c = from; c < from + 60 && c < columns_; ++c) line += residue(s, c, '-');
        line += '\n';
        put(out, line);
      }
    }
  }

  // Blocks of 60 columns with running counts and a conservation line.
  void writeClustal(std::FILE* out) const {
    put(out, "CLUSTAL O(1.2.4) multiple sequence alignment\n\n");
    std::string line;
    for (long block = 0; block < columns_; block += 60) {
      const long width = columns_ - block < 60 ? columns_ - block : 60;
      put(out, "\n");
      for (long s = 0; s < sequences_; ++s) {
        line = name(s);
        line.resize(16, ' ');
        for (long c = block; c < block + width; ++c) line += residue(s, c, '-');
        line += ' ' + std::to_string(block + width) + '\n';
        put(out, line);
      }
      line.assign(16, ' ');
      for (long c = block; c < block + width; ++c) line += c % 3 == 0 ? '*' : ' ';
      line += '\n';
      put(out, line);
    }
  }

  // One line per sequence, as protein family databases write it.
  void writeStockholm(std::FILE* out) const {
    put(out, "# STOCKHOLM 1.0\n#=GF ID   generated\n");
    std::string line;
    for (long s = 0; s < sequences_; ++s) {
      line = name(s);
      line.resize(16, ' ');
      for (long c = 0; c < columns_; ++c) line += residue(s, c, '.');
      line += '\n';
      put(out, line);
    }
    put(out, "//\n");
  }

  long sequences_;
  long columns_;
  std::string ancestor_;
};

// The block-interleaved layout, as the scale test has always written it.
inline bool writeAlignment(const std::string& path, long sequences, long columns) {
  return GeneratedAlignment(sequences, columns).write(path, Layout::BlockInterleaved);
}

}  // namespace tarvelin::testing
