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
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScrollBar>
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
#include <sstream>
#include <string>

#include "batch/batch_run.h"
#include "engine/probes/primer_pairs_file.h"
#include "graphics/chart_drawing.h"
#include "graphics/graph_window.h"
#include "graphics/layout/chart_scale.h"
#include "graphics/pairs_window.h"
#include "graphics/print_pages.h"
#include "graphics/probe_table_window.h"
#include "graphics/result_window_keys.h"
#include "graphics/zoom_window.h"
#include "platform/qt/qt_painter_dc.h"
#include "platform/qt/qt_peer.h"
#include "platform/temporary_files.h"
#include "tests/graphics/plot_run.h"
#include "tests/platform/qt_test_app.h"
#include "tests/support/recording_host.h"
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

  // The bundled example's run, into `st`, named as the desktop names it.
  void runTheExample() {
    testing::TempDir dir;
    std::ostringstream out, err;
    ASSERT_EQ(runBatch({"--alignment", TARVELIN_EXAMPLES "/globins.msf", "--codons",
                        TARVELIN_EXAMPLES "/ecoli.cod", "--output", dir.path("globins.out")},
                       st, out, err),
              kExitDone)
        << err.str();
    st.msffile = "examples/globins.msf";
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

// The temporary page files in `folder`, and those the print jobs listed
// for a signal to remove.
std::vector<std::string> temporaryPdfs(const std::string& folder) {
  std::vector<std::string> found;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".tarvelin-") && name.ends_with(".pdf")) found.push_back(entry.path());
  }
  return found;
}
std::vector<std::string> listed_pdfs;

TEST_F(ResultsOnQt, PrintsAReportIntoARealPdf) {
  platform::setTemporaryFileList({[](const char* path) {
                                    listed_pdfs.emplace_back(path);
                                    return 0;
                                  },
                                  [](int) { listed_pdfs.clear(); }});
  // A folder of its own: the other print tests draw their pages into the
  // build folder at the same time.
  const std::string folder = TARVELIN_BUILD_DIR "/printed-report";
  std::filesystem::create_directories(folder);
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
  // The pages are drawn beside the chosen file, as every output is written,
  // and listed for a signal to remove.
  const std::vector<std::string> drawn_into = temporaryPdfs(folder);
  EXPECT_EQ(drawn_into.size(), 1u);
  EXPECT_EQ(listed_pdfs, drawn_into);
  printReportPages(*job, st, flags);
  EXPECT_EQ(flags.bError, 0);
  ASSERT_TRUE(job->endDoc());
  st.fout.close();
  EXPECT_EQ(temporaryPdfs(folder), std::vector<std::string>{});
  EXPECT_EQ(listed_pdfs, std::vector<std::string>{});
  platform::setTemporaryFileList({});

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

// The dark pixels of page 1 of `pdf` rendered at 150 pixels per inch,
// inside `area` (in pixels of that rendering).
int darkPixels(const std::string& pdf, const QRect& area) {
  const QString png = QString::fromStdString(pdf) + QStringLiteral(".150");
  QProcess render;
  render.start(
      QStringLiteral("pdftoppm"),
      {QStringLiteral("-r"), QStringLiteral("150"), QStringLiteral("-gray"), QStringLiteral("-png"),
       QStringLiteral("-singlefile"), QString::fromStdString(pdf), png});
  if (!render.waitForFinished(60000) || render.exitCode() != 0) return -1;
  const QImage image(png + QStringLiteral(".png"));
  int dark = 0;
  for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
    for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
      dark += qGray(image.pixel(x, y)) < 128;
    }
  }
  return dark;
}

// The inside of a chart's axes, in pixels of a 150 ppi rendering of a
// device of `pixels_per_inch` whose drawing starts at `offset`; a few
// pixels in from the axes, so that only dots are counted.
QRect plotArea(const ChartScale& scale, QPoint offset, int pixels_per_inch) {
  const auto at = [&](int device) { return device * 150 / pixels_per_inch; };
  return QRect(QPoint(at(offset.x() + scale.origin().x) + 3, at(offset.y() + scale.yAxisTop().y)),
               QPoint(at(offset.x() + scale.xAxisEnd().x), at(offset.y() + scale.origin().y) - 3));
}

// Print Graph's page shows its dots as large as a saved picture's: on paper
// at the printer's resolution as much data shows as in the picture.
TEST_F(ResultsOnQt, ThePrintedGraphShowsItsDotsAsTheSavedPictureDoes) {
  setWave(st);
  GraphWindow& graph = paintedGraph();
  const std::string folder = TARVELIN_BUILD_DIR;
  const std::string picture = folder + "/saved-graph.pdf";
  std::string reason;
  ASSERT_TRUE(backend().writePicture(
      {picture, platform::PictureKind::Pdf, 900, 600}, [&](platform::DC& dc) { graph.Paint(dc); },
      reason))
      << reason;
  const std::optional<ChartScale> screen = graphScale(st, 900, 600);
  ASSERT_TRUE(screen.has_value());

  const std::string printed = folder + "/printed-graph.pdf";
  auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
  printer->setOutputFileName(QString::fromStdString(printed));
  printer->setPageOrientation(QPageLayout::Landscape);
  const QRect paint = printer->pageRect(QPrinter::DevicePixel).toRect();
  const int resolution = printer->resolution();
  std::unique_ptr<platform::PrintJob> job = platform::makeQtPrinterJob(std::move(printer));
  ASSERT_NE(job, nullptr);
  PrintFlags flags;
  ASSERT_TRUE(job->startDoc("Tarvelin"));
  printGraphPages(*job, st, flags);
  ASSERT_TRUE(job->endDoc());
  const std::optional<ChartScale> page = graphPageScale(st, paint.width(), paint.height());
  ASSERT_TRUE(page.has_value());

  const int on_screen = darkPixels(picture, plotArea(*screen, {0, 0}, 96));
  const int on_paper = darkPixels(printed, plotArea(*page, paint.topLeft(), resolution));
  EXPECT_GT(on_screen, 1000);
  EXPECT_GE(2 * on_paper, on_screen) << on_paper << " dark pixels against " << on_screen;
}

// A zoom's saved picture has no dot outside its frame: scores beyond the
// range do not spill above the axis; and closing the zoom leaves the graph
// maximized, as it was.
TEST_F(ResultsOnQt, AZoomKeepsItsDotsInsideItsFrameAndItsGraphAsItWas) {
  setWave(st);
  GraphWindow& graph = paintedGraph();
  graph.Show(platform::ShowMode::Maximized);
  QWidget* widget = platform::widgetOf(graph);
  ASSERT_TRUE(widget->isMaximized());
  const std::optional<ChartScale> scale = graph.lastScale();
  ASSERT_TRUE(scale.has_value());
  // Windows 100 to 200, scores 5 to 9 of a wave from 2 to 14.
  const Point from{scale->pixelX(100), scale->pixelY(9)};
  const Point to{scale->pixelX(200), scale->pixelY(5)};
  QTest::mousePress(widget, Qt::LeftButton, Qt::NoModifier, QPoint(from.x, from.y));
  QTest::mouseMove(widget, QPoint(to.x, to.y));
  QTest::mouseRelease(widget, Qt::LeftButton, Qt::NoModifier, QPoint(to.x, to.y));
  ASSERT_NE(graph.PZoom, nullptr);
  ZoomWindow& zoom = *graph.PZoom;
  const std::string png = std::string(TARVELIN_BUILD_DIR) + "/zoom-clipped.png";
  std::string reason;
  ASSERT_TRUE(backend().writePicture(
      {png, platform::PictureKind::Png, 700, 400}, [&](platform::DC& dc) { zoom.Paint(dc); },
      reason))
      << reason;
  const std::optional<ChartScale> zoomed = zoom.lastScale();
  ASSERT_TRUE(zoomed.has_value());
  const QImage picture(QString::fromStdString(png));
  ASSERT_FALSE(picture.isNull());
  int above = 0;
  int inside = 0;
  for (int y = 0; y < picture.height(); ++y) {
    for (int x = zoomed->origin().x + 2; x < zoomed->xAxisEnd().x; ++x) {
      if (qGray(picture.pixel(x, y)) >= 128) continue;
      if (y < zoomed->yAxisTop().y) ++above;
      if (y > zoomed->yAxisTop().y && y < zoomed->origin().y) ++inside;
    }
  }
  EXPECT_EQ(above, 0) << "dark pixels above the frame";
  EXPECT_GT(inside, 100);

  zoom.CloseWindow();
  QApplication::processEvents();
  EXPECT_TRUE(widget->isMaximized()) << "closing the zoom left the graph as it was";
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

  // The pointer on window 36's dot names it in the status line under the
  // chart, through Qt's own mouse events.
  QWidget* widget = platform::widgetOf(graph);
  auto* line = widget->findChild<QLabel*>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->y(), 600) << "under the client area, which keeps its size";
  const Point dot = graph.lastScale()->dot(36, st.window_prob[36]);
  QTest::mouseMove(widget, QPoint(dot.x, dot.y));
  QApplication::processEvents();
  EXPECT_TRUE(line->text().startsWith("Start 36, column ")) << line->text().toStdString();
  EXPECT_TRUE(widget->grab().save(QStringLiteral(TARVELIN_BUILD_DIR "/graph-hover.png")));
}

// The primer pairs window of the bundled example with its best pair chosen,
// for a person to look at (pairs-window.png in the build folder): the
// picture above the list, the chosen pair in red in both.
TEST_F(ResultsOnQt, WritesAPictureOfThePrimerPairsWindow) {
  ASSERT_NO_FATAL_FAILURE(runTheExample());
  testing::RecordingHost host;
  std::optional<PairsTable> table = findPairsTable(st, PrimerPairOptions{}, host);
  ASSERT_TRUE(table);
  PairsWindow* pairs = owner.own(std::make_unique<PairsWindow>(&owner, st, std::move(*table)));
  pairs->Attr.w = 1100;
  pairs->Attr.h = 900;
  ASSERT_TRUE(pairs->Create());
  pairs->Show(platform::ShowMode::Normal);
  pairs->select(2);
  const QImage image = platform::backingImage(*pairs);
  // The example's list is longer and wider than the window: its scroll bars
  // take their room from the painted area, inside the size it was made with.
  const platform::Rect client = pairs->GetClientRect();
  ASSERT_EQ(image.size(), QSize(client.width(), client.height()));
  EXPECT_EQ(pairs->GetAreaRect(), (platform::Rect{0, 0, 1100, 900}));
  EXPECT_TRUE(pairs->scrollBar(platform::ScrollAxis::Vertical).shown());
  EXPECT_LT(client.width(), 1100);
  int red = 0;
  for (int y = 0; y < pairs->listTop(); ++y) {
    for (int x = 0; x < image.width(); ++x) red += image.pixel(x, y) == qRgb(200, 0, 0);
  }
  EXPECT_GT(red, 100) << "the chosen pair's arrows and label";
  EXPECT_TRUE(image.save(QStringLiteral(TARVELIN_BUILD_DIR "/pairs-window.png")));
}

// The probe table window of the bundled example: real scroll bars at its
// right and bottom beside the painted rows, which a drag of the bar moves
// and the keys move back (probe-table-window.png in the build folder).
TEST_F(ResultsOnQt, TheProbeTableWindowShowsScrollBarsThatMoveItsRows) {
  ASSERT_NO_FATAL_FAILURE(runTheExample());
  auto* table = owner.own(std::make_unique<ProbeTableWindow>(&owner, st));
  ASSERT_TRUE(table->load());
  table->Attr.w = 1100;
  table->Attr.h = 520;
  ASSERT_TRUE(table->Create());
  table->Show(platform::ShowMode::Normal);
  table->Invalidate(true);
  table->UpdateWindow();
  QWidget* widget = platform::widgetOf(*table);
  QScrollBar* bars[2] = {nullptr, nullptr};
  for (QScrollBar* bar : widget->findChildren<QScrollBar*>()) {
    if (!bar->isHidden()) bars[bar->orientation() == Qt::Vertical ? 0 : 1] = bar;
  }
  ASSERT_NE(bars[0], nullptr) << "the rows are more than the window shows";
  ASSERT_NE(bars[1], nullptr) << "and so are the columns";
  const platform::Rect client = table->GetClientRect();
  EXPECT_EQ(table->GetAreaRect(), (platform::Rect{0, 0, 1100, 520}));
  EXPECT_EQ(bars[0]->geometry(), QRect(client.width(), 0, 1100 - client.width(), client.height()));
  EXPECT_EQ(bars[1]->geometry(), QRect(0, client.height(), client.width(), 520 - client.height()));
  EXPECT_EQ(platform::backingImage(*table).size(), QSize(client.width(), client.height()));
  // Kept with its bars, it opens next time as large as it was.
  keepSize(*table, kProbeTableSizeKey);
  EXPECT_EQ(owner.backend().settings().number(std::string(kProbeTableSizeKey) + "/width"), 1100);
  EXPECT_EQ(owner.backend().settings().number(std::string(kProbeTableSizeKey) + "/height"), 520);
  EXPECT_EQ(bars[0]->maximum(), static_cast<int>(table->order().size()) -
                                    static_cast<int>((client.height() / table->rowHeight()) - 1));
  EXPECT_EQ(bars[1]->maximum(), static_cast<int>(table->table().header.size()) - 1);

  bars[0]->setValue(bars[0]->maximum());  // as a drag to the bottom ends
  EXPECT_EQ(table->firstShown(), static_cast<std::size_t>(bars[0]->maximum()));
  QTest::keyClick(widget, Qt::Key_Home);
  EXPECT_EQ(bars[0]->value(), 0) << "the key's selection brought the view and the bar back";
  bars[1]->triggerAction(QAbstractSlider::SliderSingleStepAdd);  // its right arrow
  EXPECT_EQ(table->firstColumn(), 1u);
  QTest::keyClick(widget, Qt::Key_Left);
  EXPECT_EQ(bars[1]->value(), 0);
  EXPECT_TRUE(widget->grab().save(QStringLiteral(TARVELIN_BUILD_DIR "/probe-table-window.png")));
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

// Scores as a run gives them: each window's is the sum of 20 positions'
// probabilities, so that neighbouring windows share 19 of them.
std::vector<float> slidingScores(long windows) {
  std::vector<float> positions(static_cast<std::size_t>(windows + 19));
  std::uint32_t state = 12345;
  for (float& p : positions) {
    state = state * 1664525u + 1013904223u;
    p = 0.3f + 0.7f * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  std::vector<float> scores(static_cast<std::size_t>(windows));
  for (std::size_t i = 0; i < scores.size(); ++i) {
    for (std::size_t p = i; p < i + 20; ++p) scores[i] += positions[p];
  }
  return scores;
}

QImage drawnScores(const RunState& st, const ChartScale& scale, WindowSpan span, ScoreDrawing how) {
  QImage image(900, 600, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  platform::QtPainterDC dc(painter, image, {0, 0, 900, 600});
  dc.applyState();
  drawScores(dc, scale, st, span, how);
  return image;
}

// The black pixels of `a` that have no black pixel of `b` within `reach`
// pixels (in either direction, diagonals included).
long unmatchedPixels(const QImage& a, const QImage& b, int reach) {
  auto black = [](const QImage& image, int x, int y) {
    return x >= 0 && y >= 0 && x < image.width() && y < image.height() &&
           image.pixel(x, y) == qRgb(0, 0, 0);
  };
  long unmatched = 0;
  for (int y = 0; y < a.height(); ++y) {
    for (int x = 0; x < a.width(); ++x) {
      if (!black(a, x, y)) continue;
      bool near = false;
      for (int dy = -reach; dy <= reach && !near; ++dy) {
        for (int dx = -reach; dx <= reach && !near; ++dx) near = black(b, x + dx, y + dy);
      }
      unmatched += near ? 0 : 1;
    }
  }
  return unmatched;
}

// 15,000 windows over a graph 900 pixels wide: one segment per pixel column
// covers every pixel of one dot per window, and adds only the few between
// dots that stand apart.
TEST_F(ResultsOnQt, ColumnRangesDrawThePictureOfTheDots) {
  const std::vector<float> scores = slidingScores(15000);
  testing::setScores(
      st, scores,
      {static_cast<long>(std::max_element(scores.begin(), scores.end()) - scores.begin())});
  const std::optional<ChartScale> scale = graphScale(st, 900, 600);
  ASSERT_TRUE(scale.has_value());
  const WindowSpan span = dotWindows(*scale, st.nwindow);
  EXPECT_EQ(scoreDrawing(*scale, span), ScoreDrawing::ColumnRanges);
  EXPECT_EQ(scoreDrawing(*scale, {0, 2000}), ScoreDrawing::Dots) << "fewer than 4 a pixel";

  const QImage dots = drawnScores(st, *scale, span, ScoreDrawing::Dots);
  const QImage ranges = drawnScores(st, *scale, span, ScoreDrawing::ColumnRanges);
  long black = 0;
  long differ = 0;
  for (int y = 0; y < dots.height(); ++y) {
    for (int x = 0; x < dots.width(); ++x) {
      black += dots.pixel(x, y) == qRgb(0, 0, 0) ? 1 : 0;
      differ += dots.pixel(x, y) != ranges.pixel(x, y) ? 1 : 0;
    }
  }
  ASSERT_GT(black, 20000) << "the dots cover a band across the graph";
  EXPECT_EQ(unmatchedPixels(dots, ranges, 0), 0) << "every dot's pixel is in a segment";
  // Neighbouring windows' dots of a column may stand apart by more than a
  // dot: the segment fills such gaps, and nothing beyond them.
  EXPECT_EQ(unmatchedPixels(ranges, dots, 4), 0) << "segments only fill the gaps between dots";
  EXPECT_LT(differ, black / 10) << differ << " of " << black << " pixels differ";
}

}  // namespace
}  // namespace tarvelin
