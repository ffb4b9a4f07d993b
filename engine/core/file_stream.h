// The run state's stdio streams with one owner each. A stream is closed when
// its owner closes or resets it or goes away, never by anyone else. A stream
// opened by replace() writes a temporary file beside its target, which
// commit() moves onto the target in one step once everything is written;
// closed any other way, the temporary file is removed, so that a failed
// run never destroys an earlier result. While it exists the temporary file
// is listed for removal by a signal (temporary_files.h).
#pragma once

#include <cstdio>
#include <filesystem>
#include <string>

namespace tarvelin {

// The absolute form of `path` with ".", ".." and symbolic links resolved as
// far as its folders exist; lexically normalised where they cannot be.
std::filesystem::path resolvedPath(const std::string& path);

class FileStream {
 public:
  FileStream() = default;
  FileStream(const FileStream&) = delete;
  FileStream& operator=(const FileStream&) = delete;
  ~FileStream() { close(); }

  // The stream for stdio calls, so that the program's own code writes
  // std::fprintf(st.fout, ...); nullptr when none is open. Never fclose it:
  // close() does, and removes what an uncommitted replacement wrote.
  operator std::FILE*() const { return stream_; }
  std::FILE* get() const { return stream_; }

  // Closes the stream held (as close() does) and takes `stream`, which may
  // be nullptr, in its place.
  void reset(std::FILE* stream = nullptr);
  // Closes the stream, if any; an uncommitted replacement's file goes too.
  void close() { reset(); }

  // Closes the stream held and opens a temporary file for writing in the
  // folder of `target`, with the permissions the target has (or that a new
  // file would get). A symbolic link stays a link: the file it names is the
  // one replaced. False with errno set, and nothing open, when the file
  // cannot be made or the target exists and is not a regular file.
  bool replace(const std::string& target);
  // Flushes and checks the replacement's stream, then renames its file onto
  // the target; the stream stays open on the target. False with errno set
  // when writing or renaming failed; the replacement is then closed and its
  // file removed. A stream that is not a replacement is only flushed.
  bool commit();

 private:
  std::FILE* stream_ = nullptr;
  std::string temporary_;  // the replacement's file while it is uncommitted
  std::string target_;
  int listed_as_ = -1;  // the file's slot in temporary_files.h while listed
};

}  // namespace tarvelin
