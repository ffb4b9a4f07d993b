// What a file-open dialog offers to list: the program's own pattern first,
// then every file of the layouts the program reads, then every file. The
// backends show the same list; the headless one records it.
#pragma once

#include <string>
#include <vector>

namespace tarvelin::platform {

struct FileFilter {
  // The program's own pattern ("*.msf"); "*.*" or nothing lists every file.
  std::string pattern;
  // The patterns of every layout read, separated by spaces, for the filter
  // "All supported files"; empty for none.
  std::string supported = {};
};

// The dialog's filters as a file dialog names them, in order:
// "*.msf (*.msf)", "All supported files (*.msf *.fasta ...)", "All files (*)".
std::vector<std::string> fileDialogFilters(const FileFilter& filter);

// The filter selected when the dialog opens: "All supported files" where the
// dialog offers it, so that every file the program reads is listed at once;
// otherwise the first.
std::string defaultFileDialogFilter(const FileFilter& filter);

// What a file-open dialog asks for.
struct OpenFileRequest {
  std::string title;  // what the file is for: "Select Alignment File"
  FileFilter filter;
  // The folder it opens in; empty for the working folder.
  std::string folder = {};
};

}  // namespace tarvelin::platform
