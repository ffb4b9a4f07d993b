// The result windows and printing on the Qt backend, on Qt's offscreen
// platform: the rubber band on a real backing image, a real PDF print job of
// a report, a picture of a painted graph window for a person to look at
// (graph-window.png in the build folder), and "Save Picture…" into real
// PNG, SVG and PDF files.
#include <sys/stat.h>

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QSvgRenderer>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "graphics/graph_window.h"
#include "graphics/print_pages.h"
#include "platform/qt/qt_peer.h"
#include "tests/graphics/plot_run.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

using platform::QtFixture;

// Scores that rise and fall along 300 windows, between 2 and 14.
void setWave(RunState& st) {
  std::vector<float> scores(300);
  long best = 0;
  for (std::size_t i = 0; i < scores.size(); ++i) {
    scores[i] = 8.0f + 6.0f * static_cast<float>(std::sin(static_cast<double>(i) / 23.0));
    if (scores[i] > scores[static_cast<std::size_t>(best)]) best = static_cast<long>(i);
  }
  testing::setScores(st, scores, {best});
}

class ResultsOnQt : public QtFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(owner.Create()); }
  void TearDown() override {
    owner.destroyOwnedWindows();
    QApplication::processEvents();
  }

  GraphWindow& paintedGraph() {
    GraphWindow* graph = owner.own(std::make_unique<GraphWindow>(&owner, "", st));
    graph->Attr.w = 900;
    graph->Attr.h = 600;
    EXPECT_TRUE(graph->Create());
    graph->Show(platform::ShowMode::Normal);
    graph->Invalidate(true);
    graph->UpdateWindow();
    return *graph;
  }

  RunState st;
  platform::Window owner{backend(), "Owner"};
};

TEST_F(ResultsOnQt, AWholeDragLeavesTheChartAsItWas) {
  setWave(st);
  GraphWindow& graph = paintedGraph();
  QWidget* widget = platform::widgetOf(graph);
  ASSERT_NE(widget, nullptr);
  const QImage before = platform::backingImage(graph).copy();

  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(150, 120));
  bool band_shown = false;
  for (const QPoint& at :
       {QPoint(260, 200), QPoint(420, 90), QPoint(500, 380), QPoint(151, 120), QPoint(600, 450)}) {
    QTest::mouseMove(widget, at);
    band_shown = band_shown || platform::backingImage(graph) != before;
  }
  // Released outside the client area: the capture keeps the drag going.
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(950, 640));
  EXPECT_TRUE(band_shown);
  EXPECT_TRUE(platform::backingImage(graph) == before) << "the rubber band left a trace";
  ASSERT_NE(graph.PZoom, nullptr);
  EXPECT_EQ(graph.ownedCount(), 1u);
}

TEST_F(ResultsOnQt, PrintsAReportIntoARealPdf) {
  const std::string folder = TARVELIN_BUILD_DIR;
  st.outfile = folder + "/printed-report.out";
  {
    std::ofstream report(st.outfile);
    for (int i = 1; i <= 70; ++i) report << "report line " << i << "\n";
  }
  ASSERT_TRUE(reopenReport(st));
  const std::string pdf = folder + "/printed-report.pdf";
  std::filesystem::remove(pdf);
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFileName(QString::fromStdString(pdf));
  std::unique_ptr<platform::PrintJob> job = platform::makeQtPrinterJob(std::move(printer));
  ASSERT_NE(job, nullptr);
  PrintFlags flags;
  ASSERT_TRUE(job->startDoc("Tarvelin"));
  printReportPages(*job, st, flags);
  EXPECT_EQ(flags.bError, 0);
  ASSERT_TRUE(job->endDoc());
  st.fout.close();

  ASSERT_TRUE(std::filesystem::exists(pdf));
  struct stat info {};
  ASSERT_EQ(stat(pdf.c_str(), &info), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask) << "the final file has ordinary permissions";

  QProcess pdfinfo;
  pdfinfo.start(QStringLiteral("pdfinfo"), {QString::fromStdString(pdf)});
  ASSERT_TRUE(pdfinfo.waitForFinished(20000));
  const QString meta = QString::fromUtf8(pdfinfo.readAllStandardOutput());
  // 11-point lines from 7 % to 90 % of an A4 page hold far fewer than 70.
  EXPECT_TRUE(meta.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\b"))))
      << meta.toStdString();

  QProcess text;
  text.start(QStringLiteral("pdftotext"),
             {QStringLiteral("-layout"), QString::fromStdString(pdf), QStringLiteral("-")});
  ASSERT_TRUE(text.waitForFinished(20000));
  const std::string printed = QString::fromUtf8(text.readAllStandardOutput()).toStdString();
  for (const std::string& expected : {std::string("report line 1\n"), std::string("report line 70"),
                                      st.outfile + " - page 1", st.outfile + " - page 2"}) {
    EXPECT_NE(printed.find(expected), std::string::npos) << expected << "\n" << printed;
  }
  std::filesystem::remove(st.outfile);
}

TEST_F(ResultsOnQt, AnAbortedJobLeavesNoFile) {
  const std::string pdf = std::string(TARVELIN_BUILD_DIR) + "/aborted.pdf";
  std::filesystem::remove(pdf);
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFileName(QString::fromStdString(pdf));
  std::unique_ptr<platform::PrintJob> job = platform::makeQtPrinterJob(std::move(printer));
  ASSERT_NE(job, nullptr);
  job->setAbortProc([] { return false; });
  ASSERT_TRUE(job->startDoc("Tarvelin"));
  job->dc().textOut(100, 100, "never printed");
  EXPECT_FALSE(job->endPage());
  job.reset();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

// The printing dialog's Cancel works while a page is sent: the abort
// procedure handles the click waiting in the queue, with the owner disabled.
TEST_F(ResultsOnQt, TheCancelButtonStopsAJobWhileItsPageIsSent) {
  const std::string pdf = std::string(TARVELIN_BUILD_DIR) + "/cancelled.pdf";
  std::filesystem::remove(pdf);
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFileName(QString::fromStdString(pdf));
  std::unique_ptr<platform::PrintJob> job = platform::makeQtPrinterJob(std::move(printer));
  ASSERT_NE(job, nullptr);
  setWave(st);
  GraphWindow& graph = paintedGraph();
  PrintFlags flags;
  bool cancel_enabled = false;
  bool graph_enabled = false;
  runPrintJob(owner, flags, *job, "Printing Tarvelin Output", [&](platform::PrintJob& j) {
    ASSERT_NE(flags.ThePrintDialog, nullptr);
    QWidget* cancel = platform::controlWidget(*flags.ThePrintDialog, 101);
    ASSERT_NE(cancel, nullptr);
    cancel_enabled = cancel->isEnabled() && !platform::widgetOf(owner)->isEnabled();
    graph_enabled = platform::widgetOf(graph)->isEnabled();
    QTimer::singleShot(0, cancel, [cancel] { QTest::mouseClick(cancel, Qt::LeftButton); });
    j.dc().textOut(100, 100, "page one");
    if (!j.endPage()) flags.bError = 1;
  });
  EXPECT_TRUE(cancel_enabled) << "Cancel must stay usable while the owner is disabled";
  EXPECT_TRUE(graph_enabled) << "so must the result windows";
  EXPECT_EQ(flags.bUserAbort, 1);
  EXPECT_EQ(flags.bError, 1);
  EXPECT_EQ(flags.ThePrintDialog, nullptr);
  EXPECT_TRUE(platform::widgetOf(owner)->isEnabled());
  job.reset();
  EXPECT_FALSE(std::filesystem::exists(pdf));
}

TEST_F(ResultsOnQt, WritesAPictureOfAPaintedGraphWindow) {
  setWave(st);
  st.msffile = "examples/wave.msf";
  GraphWindow& graph = paintedGraph();
  const QImage image = platform::backingImage(graph);
  ASSERT_EQ(image.size(), QSize(900, 600));
  int dark = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) dark += qGray(image.pixel(x, y)) < 128;
  }
  EXPECT_GT(dark, 300 * 13) << "dots, axes and labels";
  const QString file = QStringLiteral(TARVELIN_BUILD_DIR "/graph-window.png");
  EXPECT_TRUE(image.save(file));
}

// Runs `act` on the modal dialog of type T once one is shown (a menu's
// command opens it after the menu has gone); gives up after two seconds.
template <typename T>
void whenShown(std::function<void(T*)> act) {
  auto* timer = new QTimer;
  auto tries = std::make_shared<int>(0);
  QObject::connect(timer, &QTimer::timeout, [timer, tries, act] {
    auto* shown = qobject_cast<T*>(QApplication::activeModalWidget());
    if (shown == nullptr && ++*tries < 400) return;
    timer->stop();
    timer->deleteLater();
    if (shown == nullptr) {
      ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
      return;
    }
    act(shown);
  });
  timer->start(5);
}

// The save dialog's answer as the user types it: `path` into the name field.
void typeIntoSaveDialog(const std::string& path) {
  whenShown<QFileDialog>([path](QFileDialog* dialog) {
    auto* name = dialog->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(name, nullptr);
    name->setText(QString::fromStdString(path));
    static_cast<QDialog*>(dialog)->accept();
  });
}

// Ctrl+S as the user presses it: into the active window, through the
// window system's event path.
void pressCtrlS(QWidget* widget) {
  widget->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(widget));
  QTest::keyClick(widget->windowHandle(), Qt::Key_S, Qt::ControlModifier);
}

QString run(const QString& program, const QStringList& arguments) {
  QProcess process;
  process.start(program, arguments);
  EXPECT_TRUE(process.waitForFinished(20000)) << program.toStdString();
  return QString::fromUtf8(process.readAllStandardOutput());
}

TEST_F(ResultsOnQt, SavesTheGraphAsPictureFilesOfItsClientArea) {
  testing::TempDir dir;
  setWave(st);
  st.msffile = dir.path("wave.msf");
  GraphWindow& graph = paintedGraph();
  QWidget* widget = platform::widgetOf(graph);
  const QSize client(graph.GetClientRect().width(), graph.GetClientRect().height());

  // The key: a PNG, pixel for pixel what the window shows.
  typeIntoSaveDialog(dir.path("graph.png"));
  pressCtrlS(widget);
  const QImage png(QString::fromStdString(dir.path("graph.png")));
  EXPECT_EQ(png.size(), client);
  EXPECT_EQ(png.convertToFormat(QImage::Format_RGB32), platform::backingImage(graph));

  // The context menu: an SVG that parses, of the window's pixels (in
  // millimetres at 96 to the inch, as a browser counts them), holding the
  // axis title.
  QTimer::singleShot(0, [] {
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 1);
    EXPECT_EQ(menu->actions()[0]->text(), "Save Picture…\tCtrl+S");
    QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier,
                      menu->actionGeometry(menu->actions()[0]).center());
  });
  typeIntoSaveDialog(dir.path("graph.svg"));
  QTest::mouseClick(widget, Qt::RightButton, Qt::NoModifier, QPoint(300, 200));
  const QString svg = QString::fromStdString(dir.path("graph.svg"));
  QSvgRenderer renderer(svg);
  EXPECT_TRUE(renderer.isValid());
  EXPECT_EQ(renderer.viewBox(), QRect(QPoint(0, 0), client));
  QFile file(svg);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  QXmlStreamReader xml(&file);
  ASSERT_TRUE(xml.readNextStartElement());
  EXPECT_EQ(xml.name(), QStringLiteral("svg"));
  const auto pixels = [&](const char* attribute) {
    const QString length = xml.attributes().value(QLatin1String(attribute)).toString();
    EXPECT_TRUE(length.endsWith(QStringLiteral("mm"))) << length.toStdString();
    return std::lround(length.chopped(2).toDouble() / 25.4 * 96);
  };
  EXPECT_EQ(pixels("width"), client.width());
  EXPECT_EQ(pixels("height"), client.height());
  QString texts;
  while (xml.readNext() != QXmlStreamReader::EndDocument && !xml.hasError()) {
    if (xml.isCharacters()) texts += xml.text();
  }
  EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
  EXPECT_TRUE(texts.contains(QStringLiteral("Base Count")));

  // A PDF page of the window's size at 96 pixels to the inch: 675 x 450 pt.
  typeIntoSaveDialog(dir.path("graph.pdf"));
  pressCtrlS(widget);
  const QString pdf = QString::fromStdString(dir.path("graph.pdf"));
  EXPECT_TRUE(run(QStringLiteral("pdfinfo"), {pdf}).contains(QStringLiteral("675 x 450 pts")));
  EXPECT_TRUE(run(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                  .contains(QStringLiteral("Base Count")));

  // A file that cannot be made: a message box says which and why.
  const std::string missing = dir.path("no-such-folder/graph.png");
  typeIntoSaveDialog(missing);
  QString text;
  QMessageBox::Icon icon = QMessageBox::NoIcon;
  QString caption;
  whenShown<QMessageBox>([&](QMessageBox* box) {
    text = box->text();
    icon = box->icon();
    caption = box->windowTitle();
    box->button(QMessageBox::Ok)->click();
  });
  pressCtrlS(widget);
  EXPECT_EQ(text.toStdString(),
            "Cannot save the picture " + missing + "\nNo such file or directory");
  EXPECT_EQ(icon, QMessageBox::Critical);
  EXPECT_EQ(caption, "Tarvelin");
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path(""))) {
    files.push_back(entry.path().filename().string());
  }
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"graph.pdf", "graph.png", "graph.svg"}));
}

}  // namespace
}  // namespace tarvelin
