// Print jobs of the Qt backend. Qt cannot take back a page once it has gone
// to a printer, so every job draws into a temporary file first; ending the
// document hands that file on (moved to the chosen file, or given to the
// print queue), aborting it deletes it.
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QPageLayout>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QSvgGenerator>
#include <QTemporaryFile>
#include <clocale>
#include <cstdio>
#include <cstdlib>

#include "platform/qt/qt_file_output.h"
#include "platform/qt/qt_painter_dc.h"
#include "platform/qt/qt_peer.h"

namespace tarvelin::platform {
namespace {

// A fresh name for the temporary file, in `folder`; empty on failure.
QString temporaryName(const QString& folder, const QString& suffix) {
  QTemporaryFile file(folder + QStringLiteral("/.tarvelin-XXXXXX") + suffix);
  file.setAutoRemove(false);
  if (!file.open()) return {};
  return file.fileName();
}

// Moves the finished temporary file onto `target` and gives it the
// permissions a newly made file would get: the temporary file is private.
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

// What stays the same for every kind of job: the painter, the device
// context and the page count. A page is started only once something is
// drawn on it, so that ending the last page leaves no blank one behind.
class QtPageJob : public PrintJob {
 public:
  ~QtPageJob() override = default;

  DC& dc() override { return *dc_; }

  bool startDoc(const std::string& name) override {
    if (temporary_.isEmpty() || !begin(name) || !painter_.isActive()) {
      discard();
      return false;
    }
    dc_->applyState();
    started_ = true;
    return true;
  }
  bool endPage() override {
    if (!started_ || dead_) return false;
    ++pages_to_start_;
    if (!keepGoing()) {
      abortDoc();
      return false;
    }
    return true;
  }
  bool endDoc() override {
    if (!started_ || dead_) return false;
    // The pages ended but never drawn on still count, except the one the
    // last endPage would have begun.
    while (pages_to_start_ > 1) {
      newPage();
      --pages_to_start_;
    }
    painter_.end();
    dead_ = true;
    const bool delivered = finish();
    QFile::remove(temporary_);
    return delivered;
  }
  void abortDoc() override { discard(); }

 protected:
  void setDevice(QPaintDevice& device, Rect page) {
    dc_ = std::make_unique<QtPainterDC>(painter_, device, page, [this] { startPendingPage(); });
  }
  // Begins painting on the device, into temporary_.
  virtual bool begin(const std::string& name) = 0;
  virtual bool newPage() = 0;
  // Hands the finished temporary file on.
  virtual bool finish() = 0;

  void discard() {
    if (painter_.isActive()) painter_.end();
    dead_ = true;
    if (!temporary_.isEmpty()) QFile::remove(temporary_);
  }

  QPainter painter_;
  QString temporary_;
  std::unique_ptr<QtPainterDC> dc_;

 private:
  void startPendingPage() {
    while (pages_to_start_ > 0 && !dead_) {
      if (!newPage()) dead_ = true;
      --pages_to_start_;
    }
  }

  bool started_ = false;
  bool dead_ = false;
  int pages_to_start_ = 0;
};

// A printer chosen in the print dialog: a PDF in the temporary folder,
// then the chosen file or `lp` for the printer.
class PrinterJob : public QtPageJob {
 public:
  explicit PrinterJob(std::unique_ptr<QPrinter> printer) : printer_(std::move(printer)) {
    target_file_ = printer_->outputFileName();
    printer_name_ = printer_->printerName();
    const QPageLayout layout = printer_->pageLayout();
    temporary_ = temporaryName(QDir::tempPath(), QStringLiteral(".pdf"));
    printer_->setOutputFormat(QPrinter::PdfFormat);
    printer_->setPageLayout(layout);
    printer_->setOutputFileName(temporary_);
    setDevice(*printer_, {0, 0, printer_->width(), printer_->height()});
  }
  ~PrinterJob() override { discard(); }

 protected:
  bool begin(const std::string& name) override {
    printer_->setDocName(QString::fromStdString(name));
    return painter_.begin(printer_.get());
  }
  bool newPage() override { return printer_->newPage(); }
  bool finish() override {
    if (!target_file_.isEmpty()) return moveInto(temporary_, target_file_);
    // Started without a shell: the printer's name reaches lp as one argument
    // whatever characters it holds.
    QProcess lp;
    lp.start(QStringLiteral("lp"), {QStringLiteral("-d"), printer_name_, temporary_});
    if (!lp.waitForFinished(120000)) return false;
    return lp.exitStatus() == QProcess::NormalExit && lp.exitCode() == 0;
  }

 private:
  std::unique_ptr<QPrinter> printer_;
  QString target_file_;
  QString printer_name_;
};

// The batch front end's files, drawn on an A4 page at 300 pixels per inch.
class FileJob : public QtPageJob {
 public:
  enum class Kind { Pdf, Png, Svg };
  FileJob(Kind kind, const QString& target) : kind_(kind), target_(target) {
    const QString folder = QFileInfo(target).absolutePath();
    static const char* const kSuffix[] = {".pdf", ".png", ".svg"};
    temporary_ = temporaryName(folder, QString::fromLatin1(kSuffix[static_cast<int>(kind)]));
    const Rect page{0, 0, kFilePageWidth, kFilePageHeight};
    switch (kind_) {
      case Kind::Pdf:
        pdf_ = std::make_unique<QPdfWriter>(temporary_);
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
        svg_->setFileName(temporary_);
        svg_->setSize(QSize(kFilePageWidth, kFilePageHeight));
        svg_->setViewBox(QRect(0, 0, kFilePageWidth, kFilePageHeight));
        svg_->setResolution(kFilePixelsPerInch);
        setDevice(*svg_, page);
        break;
    }
  }
  ~FileJob() override {
    discard();
    // The writers hold their files open until they go.
    pdf_.reset();
    svg_.reset();
    if (!temporary_.isEmpty()) QFile::remove(temporary_);
  }

 protected:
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
    if (kind_ == Kind::Png && !image_.save(temporary_, "PNG")) return false;
    pdf_.reset();
    svg_.reset();
    return moveInto(temporary_, target_);
  }

 private:
  Kind kind_;
  QString target_;
  std::unique_ptr<QPdfWriter> pdf_;
  std::unique_ptr<QSvgGenerator> svg_;
  QImage image_;
};

}  // namespace

std::unique_ptr<PrintJob> runQtPrintDialog(Window* owner, const PrintOptions& options) {
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setCollateCopies(options.collate);
  QPrintDialog dialog(printer.get(), owner != nullptr ? widgetOf(*owner) : nullptr);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, options.pageNumbers);
  dialog.setOption(QAbstractPrintDialog::PrintSelection, options.selection);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  if (dialog.exec() != QDialog::Accepted) return nullptr;
  return makeQtPrinterJob(std::move(printer));
}

std::unique_ptr<PrintJob> makeQtPrinterJob(std::unique_ptr<QPrinter> printer) {
  if (printer->outputFileName().isEmpty() && printer->printerName().isEmpty()) return nullptr;
  return std::make_unique<PrinterJob>(std::move(printer));
}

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

std::unique_ptr<PrintJob> FileOutputSession::createJob(const std::string& path,
                                                       std::string& problem) {
  const QString target = QString::fromStdString(path);
  const QString suffix = QFileInfo(target).suffix().toLower();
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
  return std::make_unique<FileJob>(kind, target);
}

}  // namespace tarvelin::platform
