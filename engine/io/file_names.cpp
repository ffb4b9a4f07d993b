#include "engine/io/file_names.h"

#include <cctype>

namespace tarvelin {

std::string GetName(const std::string& full) {
  const std::size_t separator = full.find_last_of("/\\");
  return separator == std::string::npos ? full : full.substr(separator + 1);
}

std::string ChangeExt(const std::string& in, const std::string& ext) {
  const std::size_t separator = in.find_last_of("/\\");
  const std::size_t dot = in.find_last_of('.');
  // A dot inside a directory name ("../data/aln", "data.v2/aln") is no extension.
  if (dot != std::string::npos && (separator == std::string::npos || dot > separator)) {
    return in.substr(0, dot + 1) + ext;
  }
  return in + "." + ext;
}

std::string lowerExtension(const std::string& full) {
  const std::string name = GetName(full);
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos) return {};
  std::string extension = name.substr(dot + 1);
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension;
}

}  // namespace tarvelin
