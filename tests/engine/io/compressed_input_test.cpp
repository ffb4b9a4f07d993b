#include "engine/io/compressed_input.h"

#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "engine/io/byte_sources.h"
#include "engine/io/input_files.h"
#include "engine/io/line_reader.h"
#include "tests/support/gzip.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using testing::gzip;
using testing::TempDir;

struct Reading {
  std::string text;  // the lines read, each with "\n"
  ReadFailure failure;
};

// Reads `input` through the line reader to its end or to the damage.
Reading readLines(ByteSource* input) {
  Reading r;
  LineReader in(input);
  while (in.read()) r.text.append(in.text()).append("\n");
  r.failure = input->stopped();
  return r;
}

bool damaged(const Reading& r) { return r.failure.kind == ReadFailure::Kind::Damaged; }

Reading readInput(const std::string& path) {
  const std::unique_ptr<ByteSource> input(openInput(path));
  EXPECT_NE(input, nullptr) << path;
  if (input == nullptr) return {};
  return readLines(input.get());
}

// Numbered lines, `count` of them, for inputs larger than zlib's buffers.
std::string numberedLines(long count) {
  std::string text;
  for (long i = 0; i < count; ++i) text += "line " + std::to_string(i) + " ACDEFGHIKLMNPQRSTVWY\n";
  return text;
}

struct Inflated {
  std::string text;
  std::string reason;  // of the damage; empty for sound data
};

// zlib's reading of `bytes` on its own, member after member, as this program
// has always read them: the reference for the text and the damage.
Inflated zlibReading(const std::string& bytes) {
  Inflated r;
  z_stream z{};
  inflateInit2(&z, 16 + MAX_WBITS);
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  z.avail_in = static_cast<uInt>(bytes.size());
  std::vector<unsigned char> out(1 << 16);
  for (;;) {
    if (z.avail_in == 0) {
      r.reason = "unexpected end of file";
      break;
    }
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int result = inflate(&z, Z_NO_FLUSH);
    r.text.append(reinterpret_cast<const char*>(out.data()), out.size() - z.avail_out);
    if (result == Z_STREAM_END) {
      if (z.avail_in < 2 || z.next_in[0] != 0x1f || z.next_in[1] != 0x8b) break;
      inflateReset(&z);
    } else if (result != Z_OK && !(result == Z_BUF_ERROR && z.avail_in == 0)) {
      r.reason = z.msg != nullptr ? z.msg : "data that cannot be inflated";
      break;
    }
  }
  inflateEnd(&z);
  return r;
}

// Reads every byte `input` gives, to its end or its failure, comparing them
// with `expected` as they come: the count read, whether they begin
// `expected`, and the reason of the damage.
struct Compared {
  std::size_t size = 0;
  bool as_expected = true;
  std::string reason;
};
Compared readAgainst(ByteSource& input, const std::string& expected) {
  Compared r;
  std::vector<char> chunk(100000);
  std::ptrdiff_t got = 0;
  while ((got = input.read(chunk.data(), chunk.size())) > 0) {
    const auto count = static_cast<std::size_t>(got);
    r.as_expected = r.as_expected && r.size + count <= expected.size() &&
                    std::memcmp(chunk.data(), expected.data() + r.size, count) == 0;
    r.size += count;
  }
  if (got < 0) {
    EXPECT_EQ(input.failure().kind, ReadFailure::Kind::Damaged);
    r.reason = input.failure().reason;
  }
  return r;
}

// Sound and damaged data read as zlib reads them: the same text, the same
// damage with the same reason, whichever inflater did the work. Each stream
// is damaged at places spread over it (a byte changed, the data cut short);
// a small input shows its damage before its first byte, a large one hands
// out the text before the damage first.
TEST(CompressedData, ReadAsZlibReadsThem) {
  const std::string text = numberedLines(8000);     // 0.24 MB
  const std::string large = numberedLines(145000);  // 4.4 MB
  const struct {
    const char* what;
    std::string bytes;
  } streams[] = {
      {"one member", gzip(text, 6, false)},
      {"three members", gzip(text.substr(0, 70001), 1, false) +
                            gzip(text.substr(70001, 9), 9, false) +
                            gzip(text.substr(70010), 6, false)},
      {"a name, an extra field and a header check sum", gzip(text, 6, true)},
      {"a plain member after a full header",
       gzip(text.substr(0, 5000), 6, true) + gzip(text.substr(5000), 6, false)},
      {"stored blocks", gzip(text, 0, false)},
      {"a large member", gzip(large, 6, false)},
      {"large members",
       gzip(large.substr(0, 3000000), 6, false) + gzip(large.substr(3000000), 6, false)},
  };
  int damaged_cases = 0;
  for (const auto& stream : streams) {
    std::vector<std::pair<std::string, std::string>> cases = {{"sound", stream.bytes}};
    const std::size_t size = stream.bytes.size();
    // A small stream is damaged in each byte of its header and at 32 places
    // spread to its last byte, a large one at 5.
    std::vector<std::size_t> places;
    if (size < (std::size_t{1} << 20)) {
      for (std::size_t k = 0; k < 8; ++k) places.push_back(k);
    }
    const std::size_t spread = size < (std::size_t{1} << 20) ? 32 : 5;
    for (std::size_t k = 1; k <= spread; ++k) places.push_back(k * (size - 1) / spread);
    for (const std::size_t at : places) {
      for (const unsigned char flip : {0x01, 0x80, 0xff}) {
        std::string bytes = stream.bytes;
        bytes[at] = static_cast<char>(bytes[at] ^ flip);
        cases.emplace_back("byte " + std::to_string(at) + " ^ " + std::to_string(flip), bytes);
      }
      cases.emplace_back("cut at " + std::to_string(at), stream.bytes.substr(0, at));
    }
    for (const auto& [what, bytes] : cases) {
      SCOPED_TRACE(std::string(stream.what) + ", " + what);
      const Inflated expected = zlibReading(bytes);
      const std::unique_ptr<ByteSource> input = gzipSource(memorySource(bytes));
      ASSERT_NE(input, nullptr);
      const Compared got = readAgainst(*input, expected.text);
      EXPECT_EQ(got.reason, expected.reason);
      EXPECT_TRUE(got.as_expected);
      if (expected.reason.empty()) {
        EXPECT_EQ(got.size, expected.text.size());
      } else {
        ++damaged_cases;
        if (expected.text.size() < (std::size_t{4} << 20)) {
          EXPECT_EQ(got.size, 0u);
        }
      }
    }
  }
  // Most changes are damage; the few that are not (a name's letter, the
  // operating system byte) read as zlib reads them, too.
  EXPECT_GT(damaged_cases, 700);
}

class CompressedInput : public ::testing::Test {
 protected:
  TempDir dir_;
};

// Every member in turn, as bgzip writes them; after the last one, bytes that
// do not begin a new member end the data.
TEST_F(CompressedInput, ReadsEveryMemberAndIgnoresWhatFollowsTheLast) {
  const std::string a = "first line\nsecond";
  const std::string b = " line\nthird line\n";
  struct Case {
    const char* what;
    std::string bytes;
    std::string text;
  };
  const Case cases[] = {
      {"one member", gzip(a + b), a + b},
      {"two members", gzip(a) + gzip(b), a + b},
      {"an empty member between", gzip(a) + gzip("") + gzip(b), a + b},
      {"zero padding", gzip(a + b) + std::string(512, '\0'), a + b},
      {"other bytes", gzip(a + b) + "not a member\n", a + b},
      {"one magic byte", gzip(a + b) + "\x1f", a + b},
      {"nothing compressed", gzip(""), ""},
  };
  for (const Case& c : cases) {
    const Reading r = readInput(dir_.write("in.gz", c.bytes));
    EXPECT_FALSE(damaged(r)) << c.what << ": " << r.failure.reason;
    EXPECT_EQ(r.text, c.text) << c.what;
  }
}

// A reader that reads its file twice rewinds it; a compressed file then
// gives the same text again, from a file and from a pipe alike.
TEST_F(CompressedInput, RewindsToTheFirstLine) {
  const std::string text = numberedLines(200000);
  const std::string bytes = gzip(text.substr(0, 1000)) + gzip(text.substr(1000));
  const std::string file = dir_.write("big.gz", bytes);
  int ends[2];
  ASSERT_EQ(pipe(ends), 0);
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t put = ::write(ends[1], bytes.data() + at, bytes.size() - at);
      if (put <= 0) break;
      at += static_cast<std::size_t>(put);
    }
    ::close(ends[1]);
  });
  const std::unique_ptr<ByteSource> piped(openInput("/dev/fd/" + std::to_string(ends[0])));
  writer.join();
  ::close(ends[0]);
  const std::unique_ptr<ByteSource> stored(openInput(file));
  for (ByteSource* input : {stored.get(), piped.get()}) {
    ASSERT_NE(input, nullptr);
    EXPECT_EQ(readLines(input).text, text);
    ASSERT_TRUE(input->rewind());
    {
      LineReader in(input);
      ASSERT_TRUE(in.read());
      EXPECT_EQ(in.text(), "line 0 ACDEFGHIKLMNPQRSTVWY");
    }
    ASSERT_TRUE(input->rewind());
    EXPECT_EQ(readLines(input).text, text);
  }
}

// A small file is inflated through before its first line is handed out, so
// damage anywhere, even in the check sum at its end, stops the first read.
TEST_F(CompressedInput, DamageInASmallFileShowsAtTheFirstLine) {
  const std::string good = gzip("AmAcid  Codon\nAla     GCA\nAla     GCC\n");
  std::string bad_sum = good;
  bad_sum[bad_sum.size() - 6] ^= 0x01;
  std::string bad_length = good;
  bad_length[bad_length.size() - 1] ^= 0x01;
  struct Case {
    const char* what;
    std::string bytes;
    std::string reason;
  };
  const Case cases[] = {
      {"cut short", good.substr(0, good.size() - 10), "unexpected end of file"},
      {"a wrong check sum", bad_sum, "incorrect data check"},
      {"a wrong length", bad_length, "incorrect length check"},
      {"no deflate data", std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00\x00\x03\xff\xff\xff", 13),
       "invalid block type"},
      {"only the magic bytes", "\x1f\x8b", "unexpected end of file"},
      {"a damaged second member", good + "\x1f\x8bxyz", "unknown compression method"},
  };
  for (const Case& c : cases) {
    const std::string path = dir_.write("bad.gz", c.bytes);
    const std::unique_ptr<ByteSource> input(openInput(path));
    ASSERT_NE(input, nullptr) << c.what;
    LineReader in(input.get());
    EXPECT_FALSE(in.read()) << c.what << ": read " << in.text();
    EXPECT_TRUE(in.failed()) << c.what;
    EXPECT_EQ(input->failure().kind, ReadFailure::Kind::Damaged) << c.what;
    EXPECT_EQ(input->failure().reason, c.reason) << c.what;
    EXPECT_FALSE(input->rewind()) << c.what;
  }
}

// In a large file the damage shows where the reading reaches it: the lines
// before it are read whole, and the line it cuts is never handed out.
TEST_F(CompressedInput, DamageInALargeFileStopsTheLineItCuts) {
  const std::string text = numberedLines(400000);
  const std::string bytes = gzip(text);
  const Reading r = readInput(dir_.write("cut.gz", bytes.substr(0, bytes.size() * 3 / 4)));
  ASSERT_TRUE(damaged(r));
  EXPECT_EQ(r.failure.reason, "unexpected end of file");
  EXPECT_GT(r.text.size(), std::size_t{4} << 20);
  EXPECT_EQ(r.text, text.substr(0, r.text.size()));
}

TEST_F(CompressedInput, APlainFileStaysAsItIs) {
  for (const std::string& text :
       {std::string(""), std::string("\x1f"), std::string("\x1f\x8a\n")}) {
    const Reading r = readInput(dir_.write("plain", text));
    EXPECT_FALSE(damaged(r));
    EXPECT_EQ(r.text, text.empty() ? "" : text.back() == '\n' ? text : text + "\n");
  }
}

// `bytes` through a pipe, opened as openInput opens one, with `limit`.
std::unique_ptr<ByteSource> pipedInput(const std::string& bytes, std::uint64_t limit) {
  // The writer's last write meets a closed pipe: an error, not a signal.
  std::signal(SIGPIPE, SIG_IGN);
  int ends[2];
  if (pipe(ends) != 0) return nullptr;
  std::thread writer([&] {
    for (std::size_t at = 0; at < bytes.size();) {
      const ssize_t put = ::write(ends[1], bytes.data() + at, bytes.size() - at);
      if (put <= 0) break;
      at += static_cast<std::size_t>(put);
    }
    ::close(ends[1]);
  });
  std::unique_ptr<ByteSource> input(openInput("/dev/fd/" + std::to_string(ends[0]), limit));
  // Closed before the writer is awaited: an input stopped at its bound
  // leaves the rest of the bytes unread, and the writer's last write fails.
  ::close(ends[0]);
  writer.join();
  return input;
}

// An input without end is stopped at its bound: one held in memory (a pipe,
// a device) before it is read, a compressed one where its inflated text
// passes the bound; what lies within the bound reads as ever.
TEST_F(CompressedInput, AnInputPastItsBoundStopsThere) {
  constexpr std::uint64_t kBound = std::uint64_t{1} << 20;
  const std::string text = numberedLines(40000);  // 1.2 MiB
  const std::string held_beyond =
      "holds more than 1 MiB, the bound of an input that is no regular file";
  const std::string inflated_beyond =
      "inflates to more than 1 MiB, the bound of a compressed input";
  using Kind = ReadFailure::Kind;
  const struct {
    const char* what;
    std::function<std::unique_ptr<ByteSource>()> open;
    Kind kind;
    std::string reason;
    bool reads_all;
  } cases[] = {
      {"a stored file past the bound inflated",
       [&] {
         return std::unique_ptr<ByteSource>(openInput(dir_.write("big.gz", gzip(text)), kBound));
       },
       Kind::Damaged, inflated_beyond, false},
      {"a stored file at the bound inflated",
       [&] {
         return std::unique_ptr<ByteSource>(
             openInput(dir_.write("big.gz", gzip(text)), text.size()));
       },
       Kind::None, "", true},
      {"a plain file past the bound: read where it lies",
       [&] { return std::unique_ptr<ByteSource>(openInput(dir_.write("big.txt", text), kBound)); },
       Kind::None, "", true},
      {"a pipe past the bound", [&] { return pipedInput(text, kBound); }, Kind::Unreadable,
       held_beyond, false},
      {"a pipe at the bound", [&] { return pipedInput(text, text.size()); }, Kind::None, "", true},
      {"a compressed pipe past the bound inflated", [&] { return pipedInput(gzip(text), kBound); },
       Kind::Damaged, inflated_beyond, false},
      {"a device without end",
       [] { return std::unique_ptr<ByteSource>(openInput("/dev/zero", kBound)); }, Kind::Unreadable,
       held_beyond, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const std::unique_ptr<ByteSource> input = c.open();
    ASSERT_NE(input, nullptr);
    const Reading r = readLines(input.get());
    EXPECT_EQ(r.failure.kind, c.kind);
    EXPECT_EQ(r.failure.reason, c.reason);
    if (c.reads_all) {
      EXPECT_EQ(r.text, text);
    } else {
      EXPECT_LE(r.text.size(), kBound);
      EXPECT_EQ(r.text, text.substr(0, r.text.size()));
    }
  }
}

}  // namespace
}  // namespace tarvelin
