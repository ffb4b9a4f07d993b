#include "platform/qt/qt_page_job.h"

#include <sys/stat.h>

#include <QFile>
#include <QTemporaryFile>
#include <cstdio>

namespace tarvelin::platform {

QString temporaryName(const QString& folder, const QString& suffix) {
  QTemporaryFile file(folder + QStringLiteral("/.tarvelin-XXXXXX") + suffix);
  file.setAutoRemove(false);
  if (!file.open()) return {};
  return file.fileName();
}

bool moveInto(const QString& temporary, const QString& target) {
  // rename replaces an older file in one step; across file systems the
  // file is copied instead.
  if (std::rename(QFile::encodeName(temporary).constData(),
                  QFile::encodeName(target).constData()) != 0) {
    QFile::remove(target);
    if (!QFile::copy(temporary, target)) return false;
    QFile::remove(temporary);
  }
  const mode_t mask = umask(0);
  umask(mask);
  return chmod(QFile::encodeName(target).constData(), 0666 & ~mask) == 0;
}

}  // namespace tarvelin::platform
