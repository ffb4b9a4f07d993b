#include "platform/file_filter.h"

namespace tarvelin::platform {

std::vector<std::string> fileDialogFilters(const FileFilter& filter) {
  std::vector<std::string> filters;
  if (!filter.pattern.empty() && filter.pattern != "*.*") {
    filters.push_back(filter.pattern + " (" + filter.pattern + ")");
  }
  if (!filter.supported.empty())
    filters.push_back("All supported files (" + filter.supported + ")");
  filters.push_back("All files (*)");
  return filters;
}

std::string defaultFileDialogFilter(const FileFilter& filter) {
  const std::vector<std::string> filters = fileDialogFilters(filter);
  for (const std::string& name : filters) {
    if (name.starts_with("All supported files")) return name;
  }
  return filters.front();
}

}  // namespace tarvelin::platform
