// The batch front end's files: a PDF of as many pages as are drawn, or one
// page as a PNG or SVG picture, on Qt Gui and Qt Svg alone.
#include "platform/qt/qt_file_output.h"

#include <unistd.h>

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QGuiApplication>
#include <QIODevice>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QSvgGenerator>
#include <cerrno>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_page_job.h"

namespace tarvelin::platform {
namespace {

// The open file a job draws into, as a device for Qt's writers: every write
// goes straight to the file, and the first one that fails keeps its reason,
// since the writers themselves carry on as if nothing had happened.
class FileDescriptorDevice : public QIODevice {
 public:
  FileDescriptorDevice(int fd, int& write_error) : fd_(fd), write_error_(write_error) {
    write_error_ = 0;
    open(QIODevice::WriteOnly | QIODevice::Unbuffered);
  }

 protected:
  qint64 readData(char*, qint64) override { return -1; }
  qint64 writeData(const char* data, qint64 size) override {
    if (write_error_ != 0) return -1;
    qint64 done = 0;
    while (done < size) {
      const ssize_t n = ::write(fd_, data + done, static_cast<std::size_t>(size - done));
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) {
        write_error_ = errno != 0 ? errno : EIO;
        return -1;
      }
      done += n;
    }
    return done;
  }

 private:
  int fd_;
  int& write_error_;
};

// The batch front end's files, drawn on an A4 page at 300 pixels per inch
// into the open file the caller gives, which the caller puts in place.
class FileJob : public QtPageJob {
 public:
  enum class Kind { Pdf, Png, Svg };
  FileJob(Kind kind, int fd, int& write_error) : kind_(kind), device_(fd, write_error) {
    const Rect page{0, 0, kFilePageWidth, kFilePageHeight};
    switch (kind_) {
      case Kind::Pdf:
        pdf_ = std::make_unique<QPdfWriter>(&device_);
        pdf_->setResolution(kFilePixelsPerInch);
        pdf_->setPageLayout(
            QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(0, 0, 0, 0)));
        setDevice(*pdf_, {0, 0, pdf_->width(), pdf_->height()});
        break;
      case Kind::Png:
        image_ = QImage(kFilePageWidth, kFilePageHeight, QImage::Format_RGB32);
        image_.fill(Qt::white);
        image_.setDotsPerMeterX(kFilePixelsPerInch * 10000 / 254);
        image_.setDotsPerMeterY(kFilePixelsPerInch * 10000 / 254);
        setDevice(image_, page);
        break;
      case Kind::Svg:
        svg_ = std::make_unique<QSvgGenerator>();
        svg_->setOutputDevice(&device_);
        svg_->setSize(QSize(kFilePageWidth, kFilePageHeight));
        svg_->setViewBox(QRect(0, 0, kFilePageWidth, kFilePageHeight));
        svg_->setResolution(kFilePixelsPerInch);
        setDevice(*svg_, page);
        break;
    }
  }
  ~FileJob() override {
    discard();
    pdf_.reset();
    svg_.reset();
  }

 protected:
  bool hasTarget() const override { return device_.isOpen(); }
  bool begin(const std::string& name) override {
    if (pdf_) {
      pdf_->setTitle(QString::fromStdString(name));
      return painter_.begin(pdf_.get());
    }
    if (svg_) {
      svg_->setTitle(QString::fromStdString(name));
      return painter_.begin(svg_.get());
    }
    return painter_.begin(&image_);
  }
  // A picture holds one page.
  bool newPage() override { return pdf_ != nullptr && pdf_->newPage(); }
  bool finish() override {
    if (kind_ == Kind::Png) {
      // Encoded in memory, so that a full disk is this device's error alone
      // and not one of the encoder's, which would print its own message.
      QByteArray png;
      QBuffer buffer(&png);
      if (!buffer.open(QIODevice::WriteOnly) || !image_.save(&buffer, "PNG")) return false;
      if (device_.write(png) != png.size()) return false;
    }
    // The writers finish their files as they go.
    pdf_.reset();
    svg_.reset();
    return true;
  }

 private:
  Kind kind_;
  FileDescriptorDevice device_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::unique_ptr<QSvgGenerator> svg_;
  QImage image_;
};

}  // namespace

struct FileOutputSession::Impl {
  std::unique_ptr<QGuiApplication> app;
};

namespace {

// Qt's own notes (a missing runtime folder, say) would mix with the batch
// front end's messages on standard error; only its errors get through.
void keepQtErrorsOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (type == QtCriticalMsg || type == QtFatalMsg) {
    std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
  }
}

}  // namespace

FileOutputSession::FileOutputSession() : impl_(std::make_unique<Impl>()) {
  if (QCoreApplication::instance() != nullptr) return;
  // Files need no display, whatever platform the environment names: another
  // one would stop the program when there is no display to connect to.
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  qInstallMessageHandler(keepQtErrorsOnly);
  static int argc = 1;
  static char name[] = "tarvelin-batch";
  static char* argv[] = {name, nullptr};
  impl_->app = std::make_unique<QGuiApplication>(argc, argv);
  // As in the desktop program: numbers keep their decimal point.
  std::setlocale(LC_NUMERIC, "C");
}

FileOutputSession::~FileOutputSession() = default;

std::unique_ptr<PrintJob> FileOutputSession::createJob(const std::string& path, int fd,
                                                       int& write_error, std::string& problem) {
  const QString suffix = QFileInfo(QString::fromStdString(path)).suffix().toLower();
  FileJob::Kind kind;
  if (suffix == QStringLiteral("pdf")) {
    kind = FileJob::Kind::Pdf;
  } else if (suffix == QStringLiteral("png")) {
    kind = FileJob::Kind::Png;
  } else if (suffix == QStringLiteral("svg")) {
    kind = FileJob::Kind::Svg;
  } else {
    problem = "cannot tell the format of " + path + ": give it the extension .pdf, .png or .svg";
    return nullptr;
  }
  return std::make_unique<FileJob>(kind, fd, write_error);
}

}  // namespace tarvelin::platform
