// gzip-compressed bytes for tests of compressed inputs, made with zlib as
// gzip writes them: one member per call.
#pragma once

#include <zlib.h>

#include <string>

namespace tarvelin::testing {

// One member of `text` at `level`; its header carries a name, an extra field
// and a header check sum when `full_header` (as some tools write them).
inline std::string gzip(const std::string& text, int level = Z_BEST_SPEED,
                        bool full_header = false) {
  z_stream z{};
  deflateInit2(&z, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY);
  gz_header header{};
  char name[] = "family.fasta";
  unsigned char extra[] = {'T', 'V', 2, 0, 7, 9};
  if (full_header) {
    header.name = reinterpret_cast<Bytef*>(name);
    header.extra = extra;
    header.extra_len = sizeof extra;
    header.hcrc = 1;
    deflateSetHeader(&z, &header);
  }
  std::string out(deflateBound(&z, static_cast<uLong>(text.size())) + 256, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  z.avail_in = static_cast<uInt>(text.size());
  z.next_out = reinterpret_cast<Bytef*>(out.data());
  z.avail_out = static_cast<uInt>(out.size());
  deflate(&z, Z_FINISH);
  out.resize(z.total_out);
  deflateEnd(&z);
  return out;
}

}  // namespace tarvelin::testing
