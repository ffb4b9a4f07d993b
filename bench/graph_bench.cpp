// The graph's benchmark: repaints a graph window of 900 x 600 pixels showing
// 15,000 windows on the Qt backend, on Qt's offscreen platform, and sets the
// best of 30 repaints against one frame at 60 Hz (16 ms). For comparison it
// also times the scores alone drawn as one dot per window, which the chart
// draws only when it shows at most 4 windows per pixel of its x axis. Exits
// with 1 when the target is missed.
//
// Usage: tarvelin-graph-bench
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/run_state.h"
#include "graphics/chart_drawing.h"
#include "graphics/graph_window.h"
#include "platform/qt/qt_backend.h"
#include "platform/qt/qt_painter_dc.h"
#include "platform/window.h"

namespace {

using Clock = std::chrono::steady_clock;

constexpr long kWindows = 15000;
constexpr int kWidth = 900;
constexpr int kHeight = 600;
constexpr int kRepeats = 30;
constexpr double kFrameMs = 16.0;  // one frame at 60 Hz, rounded down

// Scores as a run gives them: sums of 20 positions' probabilities, each
// window sharing 19 with its neighbour; ranked by score.
bool setScores(tarvelin::RunState& st) {
  std::vector<float> positions(kWindows + 19);
  std::uint32_t state = 12345;
  for (float& p : positions) {
    state = state * 1664525u + 1013904223u;
    p = 0.3f + 0.7f * static_cast<float>(state >> 8) / static_cast<float>(1u << 24);
  }
  if (!st.window_prob.allocate(kWindows, st.allocation_hook) ||
      !st.index_w.allocate(kWindows, st.allocation_hook)) {
    return false;
  }
  for (long i = 0; i < kWindows; ++i) {
    float s = 0;
    for (long p = i; p < i + 20; ++p) s += positions[static_cast<std::size_t>(p)];
    st.window_prob[i] = s;
    st.index_w[i] = i;
  }
  std::stable_sort(st.index_w.data(), st.index_w.data() + kWindows,
                   [&](long a, long b) { return st.window_prob[a] > st.window_prob[b]; });
  st.nwindow = kWindows;
  st.nindex = kWindows;
  return true;
}

double bestMs(const std::function<void()>& once) {
  double best = 0;
  for (int k = 0; k < kRepeats; ++k) {
    const auto start = Clock::now();
    once();
    const double ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    if (k == 0 || ms < best) best = ms;
  }
  return best;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace tarvelin;
  setenv("QT_QPA_PLATFORM", "offscreen", 1);
  std::string problem;
  std::unique_ptr<platform::Backend> backend = platform::createQtBackend(argc, argv, problem);
  if (backend == nullptr) {
    std::fprintf(stderr, "no Qt backend: %s\n", problem.c_str());
    return 1;
  }
  RunState st;
  if (!setScores(st)) return 1;
  const double repaint_ms = [&] {
    platform::Window owner(*backend, "Owner");
    if (!owner.Create()) return -1.0;
    auto* graph = owner.own(std::make_unique<GraphWindow>(&owner, "", st));
    graph->Attr.w = kWidth;
    graph->Attr.h = kHeight;
    if (!graph->Create()) return -1.0;
    graph->Show(platform::ShowMode::Normal);
    const double ms = bestMs([&] {
      graph->Invalidate(true);
      graph->UpdateWindow();
    });
    owner.destroyOwnedWindows();
    return ms;
  }();
  if (repaint_ms < 0) return 1;

  const std::optional<ChartScale> scale = graphScale(st, kWidth, kHeight);
  if (!scale) return 1;
  const WindowSpan span = dotWindows(*scale, st.nwindow);
  QImage image(kWidth, kHeight, QImage::Format_RGB32);
  auto drawn = [&](ScoreDrawing how) {
    return bestMs([&] {
      image.fill(Qt::white);
      QPainter painter(&image);
      platform::QtPainterDC dc(painter, image, {0, 0, kWidth, kHeight});
      dc.applyState();
      drawScores(dc, *scale, st, span, how);
    });
  };
  const double ranges_ms = drawn(ScoreDrawing::ColumnRanges);
  const double dots_ms = drawn(ScoreDrawing::Dots);

  const bool met = repaint_ms <= kFrameMs;
  std::printf("\nThe graph of %ld windows, %d x %d pixels, Qt offscreen (best of %d)\n", kWindows,
              kWidth, kHeight, kRepeats);
  std::printf("  repaint of the graph window %8.2f ms  (target %.1f ms or less: %s)\n", repaint_ms,
              kFrameMs, met ? "met" : "MISSED");
  std::printf("  scores as segments per pixel column %6.2f ms, as a dot per window %6.2f ms\n",
              ranges_ms, dots_ms);
  return met ? 0 : 1;
}
