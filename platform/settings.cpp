#include "platform/settings.h"

#include <cerrno>
#include <cstdlib>
#include <sstream>

namespace tarvelin::platform {

std::optional<long> Settings::number(const std::string& key) const {
  const std::optional<std::string> stored = text(key);
  if (!stored || stored->empty()) return std::nullopt;
  errno = 0;
  char* end = nullptr;
  const long value = std::strtol(stored->c_str(), &end, 10);
  if (errno == ERANGE || *end != '\0') return std::nullopt;
  return value;
}

void Settings::setNumber(const std::string& key, long value) {
  setText(key, std::to_string(value));
}

std::vector<std::string> Settings::list(const std::string& key) const {
  std::vector<std::string> values;
  const std::optional<std::string> stored = text(key);
  if (!stored) return values;
  std::istringstream lines(*stored);
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) values.push_back(line);
  }
  return values;
}

// Paths hold no newline in practice; one that did would split in two, which
// costs a recent-file entry and nothing more.
void Settings::setList(const std::string& key, const std::vector<std::string>& values) {
  std::string joined;
  for (const std::string& value : values) joined += value + "\n";
  setText(key, joined);
}

std::optional<std::string> MemorySettings::text(const std::string& key) const {
  const auto found = values_.find(key);
  if (found == values_.end()) return std::nullopt;
  return found->second;
}

void MemorySettings::setText(const std::string& key, const std::string& value) {
  values_[key] = value;
}

void MemorySettings::remove(const std::string& key) { values_.erase(key); }

}  // namespace tarvelin::platform
