// A gzip-compressed input behind a stream of its own: a thread inflates the
// file a little ahead of the reader, member after member, and seeking the
// stream (rewind above all) starts inflating again from the top, so a reader
// that reads its file twice works on a compressed file too. A small file is
// inflated through once before its first byte is handed out, so damage
// anywhere in it shows at once; a larger one shows damage where the reading
// reaches it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace tarvelin {

// True when `bytes` (the first bytes of a file) begin a gzip member.
bool isCompressed(const unsigned char* bytes, std::size_t size);

// A stream over the compressed regular file open on `fd`, which it reads
// with pread and closes with itself. `path` names it in the damage report.
// Returns nullptr with errno set when the stream cannot be made; `fd` is
// then left open.
std::FILE* compressedFileStream(const std::string& path, int fd);

// The same over compressed bytes already in memory (an input read once).
std::FILE* compressedBytesStream(const std::string& path, std::string bytes);

// Throws DamagedInput (see input_files.h) when `file` is a compressed stream
// whose data turned out damaged, std::bad_alloc when inflating it ran out of
// memory; does nothing for any other stream.
void checkCompressedStream(std::FILE* file);

}  // namespace tarvelin
