#include "platform/qt/qt_settings.h"

#include <QSettings>

namespace tarvelin::platform {
namespace {

QString qt(const std::string& text) { return QString::fromStdString(text); }

class QtSettings final : public Settings {
 public:
  explicit QtSettings(const std::string& path)
      : settings_(path.empty() ? std::make_unique<QSettings>(
                                     QSettings::IniFormat, QSettings::UserScope,
                                     QStringLiteral("tarvelin"), QStringLiteral("tarvelin"))
                               : std::make_unique<QSettings>(qt(path), QSettings::IniFormat)) {}

  std::optional<std::string> text(const std::string& key) const override {
    const QVariant value = settings_->value(qt(key));
    if (!value.isValid()) return std::nullopt;
    return value.toString().toStdString();
  }
  void setText(const std::string& key, const std::string& value) override {
    settings_->setValue(qt(key), qt(value));
    settings_->sync();
  }
  void remove(const std::string& key) override {
    settings_->remove(qt(key));
    settings_->sync();
  }

 private:
  std::unique_ptr<QSettings> settings_;
};

}  // namespace

std::unique_ptr<Settings> createQtSettings(const std::string& path) {
  return std::make_unique<QtSettings>(path);
}

}  // namespace tarvelin::platform
