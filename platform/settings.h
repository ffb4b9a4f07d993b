// Settings: what the desktop program keeps from one start to the next (the
// folders last used, the last selections and stretch, window sizes), as
// texts under keys like "folders/alignment". The Qt backend keeps them in the
// user's settings file; the in-memory store serves tests and any backend that
// keeps nothing. A missing or unreadable value is simply absent: callers fall
// back to their defaults.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace tarvelin::platform {

class Settings {
 public:
  virtual ~Settings() = default;

  // The text stored under `key`, or nothing.
  virtual std::optional<std::string> text(const std::string& key) const = 0;
  virtual void setText(const std::string& key, const std::string& value) = 0;
  virtual void remove(const std::string& key) = 0;

  // A decimal integer stored under `key`; nothing when absent or when the
  // text is not wholly one integer.
  std::optional<long> number(const std::string& key) const;
  void setNumber(const std::string& key, long value);
  // A list of texts, stored as one text of lines; an absent key is empty.
  std::vector<std::string> list(const std::string& key) const;
  void setList(const std::string& key, const std::vector<std::string>& values);
};

// Keeps the values for as long as it lives.
class MemorySettings final : public Settings {
 public:
  std::optional<std::string> text(const std::string& key) const override;
  void setText(const std::string& key, const std::string& value) override;
  void remove(const std::string& key) override;

 private:
  std::map<std::string, std::string> values_;
};

}  // namespace tarvelin::platform
