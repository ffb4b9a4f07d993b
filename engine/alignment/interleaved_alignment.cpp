#include "engine/alignment/interleaved_alignment.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <unordered_set>

#include "engine/alignment/alignment_text.h"
#include "engine/alignment/clustal_reader.h"
#include "engine/core/residue_codes.h"
#include "engine/core/thread_pool.h"
#include "engine/io/compressed_input.h"
#include "engine/io/line_reader.h"
#include "engine/io/printable_text.h"

namespace tarvelin {
namespace {

// A line's record after step 1. The count is that of the line read as a
// sequence line: 0 when the layout's reader would refuse it as one, and
// kCountMask for a line of more residues than a record holds (which no
// aligner writes; such a file goes to the reader). The hash of the name
// (Clustal) lets step 2 find a later block whose sequences stand in another
// order; step 3 compares the names themselves.
constexpr int kCountBits = 18;
constexpr std::uint32_t kCountMask = (std::uint32_t{1} << kCountBits) - 1;
constexpr int kHashShift = kCountBits;
constexpr std::uint32_t kHashMask = (std::uint32_t{1} << 11) - 1;
constexpr std::uint32_t kConservation = std::uint32_t{1} << 29;
constexpr std::uint32_t kEmpty = std::uint32_t{1} << 30;    // Clustal: white space only
constexpr std::uint32_t kSlashes = std::uint32_t{1} << 31;  // begins with "//"
// After step 2 a record is this mark and the line's count for a sequence
// line, and 0 for every other line.
constexpr std::uint32_t kSequenceLine = std::uint32_t{1} << 31;

constexpr std::string_view kByteOrderMark = "\xef\xbb\xbf";

// Calls line(text) for every line of `text`, without its line end (LF, or
// CR LF) as the line reader hands it out. False, having stopped, when a line
// comes near the longest an input may hold (the reader has a message for a
// longer one) or when `line` returns false.
template <class Line>
bool forEachLine(std::string_view text, Line&& line) {
  std::size_t at = 0;
  while (at < text.size()) {
    const char* begin = text.data() + at;
    const void* newline = std::memchr(begin, '\n', text.size() - at);
    std::size_t length = newline != nullptr
                             ? static_cast<std::size_t>(static_cast<const char*>(newline) - begin)
                             : text.size() - at;
    at += length + (newline != nullptr ? 1 : 0);
    if (length + 4 > kLongestLine) return false;
    if (newline != nullptr && length > 0 && begin[length - 1] == '\r') --length;
    if (!line(std::string_view(begin, length))) return false;
  }
  return true;
}

std::uint32_t countField(long count) {
  if (count <= 0) return 0;
  return static_cast<std::uint32_t>(std::min<long>(count, kCountMask));
}

// A block-interleaved sequence line as AlignmentPass::sequenceLine reads it:
// spaces, the name up to a space, spaces, then residues, single spaces among
// them skipped and two in a row ending them. The number of residues, or -1
// when the reader refuses the line (no name, no residue, a character that is
// no residue). With kWrite the codes go to `out`, at most `room` of them.
template <bool kWrite>
long blockLine(std::string_view line, std::string_view& name, ResidueCode* out, long room) {
  std::size_t i = 0;
  while (i < line.size() && line[i] == ' ') ++i;
  const std::size_t name_start = i;
  while (i < line.size() && line[i] != ' ') ++i;
  if (i == name_start) return -1;
  name = line.substr(name_start, i - name_start);
  while (i < line.size() && line[i] == ' ') ++i;
  long count = 0;
  for (; i < line.size(); ++i) {
    const char c = line[i];
    if (c == ' ') {
      if (i + 1 < line.size() && line[i + 1] == ' ') break;
      continue;
    }
    const signed char code = kResidueTable[static_cast<unsigned char>(c)];
    if (code < 0) return -1;
    if constexpr (kWrite) {
      if (count >= room) return -1;
      out[count] = static_cast<ResidueCode>(code);
    }
    ++count;
  }
  return count > 0 ? count : -1;
}

// A Clustal sequence line (neither blank nor a conservation line) as the
// Clustal reader reads it; as blockLine otherwise.
template <bool kWrite>
long clustalLine(std::string_view line, std::string_view& name, ResidueCode* out, long room) {
  const std::string_view residues = clustalResidueText(line, name);
  long count = 0;
  for (const char c : residues) {
    const signed char code = kAlignedResidueTable[static_cast<unsigned char>(c)];
    if (code >= 0) {
      if constexpr (kWrite) {
        if (count >= room) return -1;
        out[count] = static_cast<ResidueCode>(code);
      }
      ++count;
    } else if (!isBlank(c)) {
      return -1;
    }
  }
  return count > 0 ? count : -1;
}

std::uint32_t nameHash(std::string_view name) {
  return static_cast<std::uint32_t>(std::hash<std::string_view>{}(name)) & kHashMask;
}

std::int64_t modificationTime(const struct stat& info) {
  return static_cast<std::int64_t>(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
}

// Each thread holds the piece it reads: up to 64 of them (16 MB) at a time,
// whatever the threads asked for.
int piecesAtATime(int threads) { return std::min(threadCount(threads), 64); }

// pread(2) of `size` bytes at `offset`, whatever the system gives at a time.
bool readAt(int fd, char* out, std::size_t size, std::size_t offset) {
  while (size > 0) {
    const ssize_t got = ::pread(fd, out, size, static_cast<off_t>(offset));
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return false;
    out += got;
    size -= static_cast<std::size_t>(got);
    offset += static_cast<std::size_t>(got);
  }
  return true;
}

}  // namespace

InterleavedAlignment::InterleavedAlignment(std::size_t piece_bytes)
    : piece_bytes_(std::max<std::size_t>(piece_bytes, 2)) {}

InterleavedAlignment::~InterleavedAlignment() {
  if (fd_ >= 0) ::close(fd_);
}

bool InterleavedAlignment::read(const std::string& path, AlignmentFormat format, int threads) {
  clustal_ = format == AlignmentFormat::Clustal;
  if (!clustal_ && format != AlignmentFormat::BlockInterleaved) return false;
  fd_ = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd_ < 0) return false;
  struct stat info {};
  if (::fstat(fd_, &info) != 0 || !S_ISREG(info.st_mode)) return false;
  size_ = static_cast<std::size_t>(info.st_size);
  modified_ = modificationTime(info);
  // A compressed file is read as the text it inflates to, by the reader.
  unsigned char magic[2] = {};
  const std::size_t head = std::min<std::size_t>(size_, sizeof magic);
  if (!readAt(fd_, reinterpret_cast<char*>(magic), head, 0) || isCompressed(magic, head)) {
    return false;
  }
  if (!cutPieces()) return false;

  refused_.assign(pieces_.size(), 0);
  forEachChunk(static_cast<long>(pieces_.size()), piecesAtATime(threads), [&](long k) {
    const auto index = static_cast<std::size_t>(k);
    std::vector<char> bytes;
    if (!readPiece(pieces_[index], bytes)) {
      refused_[index] = 1;
      return;
    }
    scanPiece(index, std::string_view(bytes.data(), bytes.size()));
  });
  if (std::find(refused_.begin(), refused_.end(), 1) != refused_.end()) return false;
  if (!(clustal_ ? mergeClustal() : mergeBlockInterleaved())) return false;
  return readFirstNames();
}

// Pieces of about piece_bytes_ each: a piece ends after the first line end
// at or after its nominal end, so that a line longer than a piece makes the
// pieces it spans into one.
bool InterleavedAlignment::cutPieces() {
  constexpr std::size_t kLook = std::size_t{1} << 16;
  std::vector<char> look(kLook);
  std::size_t begin = 0;
  for (std::size_t nominal = piece_bytes_; nominal < size_; nominal += piece_bytes_) {
    if (begin >= nominal) continue;
    std::size_t at = nominal - 1;
    std::size_t cut = size_;
    while (at < size_) {
      const std::size_t wanted = std::min(kLook, size_ - at);
      if (!readAt(fd_, look.data(), wanted, at)) return false;
      const void* newline = std::memchr(look.data(), '\n', wanted);
      if (newline != nullptr) {
        cut = at + static_cast<std::size_t>(static_cast<const char*>(newline) - look.data()) + 1;
        break;
      }
      at += wanted;
    }
    pieces_.push_back({begin, cut, {}, 0, 0, false});
    begin = cut;
  }
  if (begin < size_) pieces_.push_back({begin, size_, {}, 0, 0, false});
  return !pieces_.empty();
}

bool InterleavedAlignment::readPiece(const Piece& piece, std::vector<char>& bytes) const {
  bytes.resize(piece.end - piece.begin);
  return readAt(fd_, bytes.data(), bytes.size(), piece.begin);
}

void InterleavedAlignment::scanPiece(std::size_t index, std::string_view text) {
  Piece& piece = pieces_[index];
  std::vector<std::uint32_t>& records = piece.records;
  // The Clustal header is the file's first line of more than white space
  // (without a byte order mark): each piece tells whether its own first such
  // line is one, for the merge to ask of the piece that holds the file's.
  bool header_due = clustal_;
  bool first_line = index == 0;
  const bool read = forEachLine(text, [&](std::string_view line) {
    if (clustal_ && first_line && startsWith(line, kByteOrderMark)) {
      line.remove_prefix(kByteOrderMark.size());
    }
    first_line = false;
    std::string_view name;
    if (!clustal_) {
      std::uint32_t record = startsWith(line, "//") ? kSlashes : 0;
      if (line.empty()) {
        record |= kEmpty;
      } else {
        record |= countField(blockLine<false>(line, name, nullptr, 0));
      }
      records.push_back(record);
      return true;
    }
    if (isBlankLine(line)) {
      records.push_back(kEmpty);
      return true;
    }
    if (header_due) {
      header_due = false;
      piece.header_first = isClustalHeader(line);
    }
    if (isConservationLine(line)) {
      records.push_back(kConservation);
      return true;
    }
    const long count = clustalLine<false>(line, name, nullptr, 0);
    records.push_back(countField(count) | (count > 0 ? nameHash(name) << kHashShift : 0));
    return true;
  });
  if (!read) refused_[index] = 1;
  records.shrink_to_fit();
}

// Walks the records as AlignmentPass walks the lines: the header up to the
// line that begins with "//", two lines skipped, the first block (after
// empty lines), then blocks of a column-number line, a line for each
// sequence and an empty line, and at the end only empty lines.
bool InterleavedAlignment::mergeBlockInterleaved() {
  enum class Phase { Header, Skipped, FirstBlock, Ruler, Lines, BlockEnd, Trailing };
  Phase phase = Phase::Header;
  int skipped = 0;
  long sequences = 0;
  long width = 0;
  long row = 0;
  long block = 0;
  long columns = 0;
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    Piece& piece = pieces_[p];
    piece.first_block = block;
    piece.first_row = row;
    for (std::size_t l = 0; l < piece.records.size(); ++l) {
      std::uint32_t& record = piece.records[l];
      const std::uint32_t kind = record;
      const std::uint32_t count = kind & kCountMask;
      record = 0;
      const bool valid = count > 0 && count < kCountMask;
      switch (phase) {
        case Phase::Header:
          if ((kind & kSlashes) != 0) phase = Phase::Skipped;
          break;
        case Phase::Skipped:
          if (++skipped == 2) phase = Phase::FirstBlock;
          break;
        case Phase::FirstBlock:
          if ((kind & kEmpty) != 0) {
            if (sequences == 0) break;
            block_columns_.push_back(0);
            columns = width;
            block = 1;
            row = 0;
            phase = Phase::Ruler;
            break;
          }
          if (!valid) return false;
          if (sequences == 0) {
            width = count;
            names_piece_ = p;
            names_line_ = l;
          } else if (count != width) {
            return false;
          }
          record = kSequenceLine | count;
          ++sequences;
          ++row;
          break;
        case Phase::Ruler:
          phase = (kind & kEmpty) != 0 ? Phase::Trailing : Phase::Lines;
          break;
        case Phase::Lines:
          if ((kind & kEmpty) != 0 || !valid) return false;
          if (row == 0) {
            width = count;
          } else if (count != width) {
            return false;
          }
          record = kSequenceLine | count;
          if (++row == sequences) {
            block_columns_.push_back(columns);
            columns += width;
            ++block;
            row = 0;
            phase = Phase::BlockEnd;
          }
          break;
        case Phase::BlockEnd:
          if ((kind & kEmpty) == 0) return false;
          phase = Phase::Ruler;
          break;
        case Phase::Trailing:
          if ((kind & kEmpty) == 0) return false;
          break;
      }
    }
  }
  if (phase != Phase::Ruler && phase != Phase::BlockEnd && phase != Phase::Trailing) return false;
  sequences_ = sequences;
  columns_ = columns;
  return true;
}

// Walks the records as the Clustal reader walks the lines: after the header,
// blocks separated by lines of white space, conservation lines skipped; the
// first block names the sequences, every later one holds their lines in the
// same order, each block's lines as many residues.
bool InterleavedAlignment::mergeClustal() {
  std::vector<std::uint32_t> hashes;  // of the first block's names, by row
  bool header = false;
  bool in_block = false;
  long row = 0;
  long width = 0;
  long columns = 0;
  auto endBlock = [&] {
    in_block = false;
    const bool whole = block_columns_.size() == 1 || row == static_cast<long>(hashes.size());
    row = 0;
    return whole;
  };
  for (std::size_t p = 0; p < pieces_.size(); ++p) {
    Piece& piece = pieces_[p];
    piece.first_block = static_cast<long>(block_columns_.size()) - (in_block ? 1 : 0);
    piece.first_row = row;
    for (std::size_t l = 0; l < piece.records.size(); ++l) {
      std::uint32_t& record = piece.records[l];
      const std::uint32_t kind = record;
      const std::uint32_t count = kind & kCountMask;
      record = 0;
      if (!header) {
        if ((kind & kEmpty) != 0) continue;
        if (!piece.header_first) return false;
        header = true;
        continue;
      }
      if ((kind & kEmpty) != 0) {
        if (in_block && !endBlock()) return false;
        continue;
      }
      if ((kind & kConservation) != 0) continue;
      if (count == 0 || count == kCountMask) return false;
      if (!in_block) {
        in_block = true;
        width = count;
        block_columns_.push_back(columns);
        columns += width;
        if (block_columns_.size() == 1) {
          names_piece_ = p;
          names_line_ = l;
        }
      } else if (count != width) {
        return false;
      }
      const std::uint32_t hash = (kind >> kHashShift) & kHashMask;
      if (block_columns_.size() == 1) {
        hashes.push_back(hash);
      } else if (row >= static_cast<long>(hashes.size()) ||
                 hashes[static_cast<std::size_t>(row)] != hash) {
        return false;
      }
      record = kSequenceLine | count;
      ++row;
    }
  }
  if (in_block && !endBlock()) return false;
  if (hashes.empty()) return false;
  sequences_ = static_cast<long>(hashes.size());
  columns_ = columns;
  return true;
}

// The first block's names, in its order; false when one is given twice
// (the reader names both lines).
bool InterleavedAlignment::readFirstNames() {
  names_.clear();
  name_ends_.clear();
  name_ends_.reserve(static_cast<std::size_t>(sequences_));
  std::vector<char> bytes;
  for (std::size_t p = names_piece_; p < pieces_.size(); ++p) {
    if (!readPiece(pieces_[p], bytes)) return false;
    const std::vector<std::uint32_t>& records = pieces_[p].records;
    std::size_t l = 0;
    const bool read = forEachLine(std::string_view(bytes.data(), bytes.size()), [&](auto line) {
      const std::size_t at = l++;
      if (at >= records.size()) return false;
      if (p == names_piece_ && at < names_line_) return true;
      if ((records[at] & kSequenceLine) == 0) return true;
      std::string_view name;
      const long count = clustal_ ? clustalLine<false>(line, name, nullptr, 0)
                                  : blockLine<false>(line, name, nullptr, 0);
      if (count <= 0) return false;
      names_.append(name);
      name_ends_.push_back(names_.size());
      return static_cast<long>(name_ends_.size()) < sequences_;
    });
    if (static_cast<long>(name_ends_.size()) == sequences_) break;
    if (!read) return false;
  }
  if (static_cast<long>(name_ends_.size()) != sequences_) return false;
  std::unordered_set<std::string_view> seen;
  seen.reserve(name_ends_.size());
  for (long row = 0; row < sequences_; ++row) {
    if (!seen.insert(name(row)).second) return false;
  }
  // The Clustal reader tries the first row's name as it shows it before it
  // looks a new name up, so it takes a name written as the first is shown
  // for the first once more.
  if (clustal_) {
    const std::string shown = printableText(name(0));
    if (shown != name(0) && seen.count(shown) != 0) return false;
  }
  return true;
}

std::string_view InterleavedAlignment::name(long row) const {
  const auto k = static_cast<std::size_t>(row);
  const std::size_t start = k == 0 ? 0 : name_ends_[k - 1];
  return std::string_view(names_).substr(start, name_ends_[k] - start);
}

bool InterleavedAlignment::fillPiece(RunState& st, const Piece& piece,
                                     std::string_view text) const {
  ResidueCode* prot = st.prot.data();
  const auto blocks = static_cast<long>(block_columns_.size());
  long block = piece.first_block;
  long row = piece.first_row;
  std::size_t l = 0;
  const bool read = forEachLine(text, [&](std::string_view line) {
    const std::size_t at = l++;
    if (at >= piece.records.size()) return false;
    const std::uint32_t record = piece.records[at];
    if ((record & kSequenceLine) == 0) return true;
    // A block's lines follow one another row by row; a piece may begin
    // after the last line of a block, before the line that ends it.
    if (row == sequences_) {
      row = 0;
      ++block;
    }
    if (block >= blocks) return false;
    const long first = block_columns_[static_cast<std::size_t>(block)];
    const long width =
        (block + 1 < blocks ? block_columns_[static_cast<std::size_t>(block) + 1] : columns_) -
        first;
    if (static_cast<long>(record & kCountMask) != width) return false;
    ResidueCode* out = prot + row * st.NUM + first;
    std::string_view named;
    const long count = clustal_ ? clustalLine<true>(line, named, out, width)
                                : blockLine<true>(line, named, out, width);
    if (count != width) return false;
    // The Clustal reader finds a later block's lines by their names.
    if (clustal_ && block > 0 && named != name(row)) return false;
    ++row;
    return true;
  });
  return read && l == piece.records.size();
}

bool InterleavedAlignment::moveInto(RunState& st) {
  const int threads = piecesAtATime(st.threads);
  std::vector<char> failed(pieces_.size(), 0);
  forEachChunk(static_cast<long>(pieces_.size()), threads, [&](long k) {
    const auto index = static_cast<std::size_t>(k);
    std::vector<char> bytes;
    if (!readPiece(pieces_[index], bytes) ||
        !fillPiece(st, pieces_[index], std::string_view(bytes.data(), bytes.size()))) {
      failed[index] = 1;
    }
    std::vector<std::uint32_t>().swap(pieces_[index].records);
  });
  pieces_.clear();
  struct stat info {};
  const bool unchanged = ::fstat(fd_, &info) == 0 &&
                         static_cast<std::size_t>(info.st_size) == size_ &&
                         modificationTime(info) == modified_;
  ::close(fd_);
  fd_ = -1;
  if (!unchanged || std::find(failed.begin(), failed.end(), 1) != failed.end()) return false;
  // Names are shown as every message shows a name.
  constexpr long kNamesAtATime = 4096;
  forEachChunk((sequences_ + kNamesAtATime - 1) / kNamesAtATime, threads, [&](long chunk) {
    const long last = std::min(sequences_, (chunk + 1) * kNamesAtATime);
    for (long row = chunk * kNamesAtATime; row < last; ++row)
      st.names[row] = printableText(name(row));
  });
  std::string().swap(names_);
  std::vector<std::size_t>().swap(name_ends_);
  return true;
}

}  // namespace tarvelin
