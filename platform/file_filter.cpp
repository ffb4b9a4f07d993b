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

}  // namespace tarvelin::platform
