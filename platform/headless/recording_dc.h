// A device context that draws nothing and records every call, for tests.
// Its metrics are fixed so that recorded coordinates can be checked by hand:
//   character height: the selected font's |height|, 16 for the default font;
//   average character width: half the character height, rounded up;
//   device capabilities: the client size, 96 pixels per inch unless the
//   context stands for a printer with a resolution of its own.
// State changes (pen, brush, raster mode, alignment) are not calls of their
// own: every drawing call carries the state it was drawn with.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/dc.h"

namespace tarvelin::platform {

struct DrawCall {
  enum class Op {
    Erase,
    SelectFont,
    SetTextColor,
    DrawCenteredText,
    Line,
    Ellipse,
    Polygon,
    TextOut
  };
  Op op = Op::Erase;
  Rect rect;                  // Erase, DrawCenteredText, Ellipse
  std::string text;           // DrawCenteredText, TextOut
  std::vector<Point> points;  // Line: from and to; Polygon: the corners; TextOut: where
  // The drawing state at the time of the call.
  LogFont font;
  Color color;
  Pen pen;
  Brush brush = Brush::White;
  RasterMode mode = RasterMode::Copy;
  TextPlacement align;
  std::optional<Rect> clip;  // nothing: the whole client area
  friend bool operator==(const DrawCall&, const DrawCall&) = default;
};

inline constexpr int kHeadlessDefaultCharHeight = 16;
inline constexpr int kHeadlessPixelsPerInch = 96;

class RecordingDC : public DC {
 public:
  RecordingDC(Rect client, std::vector<DrawCall>& calls,
              int pixels_per_inch = kHeadlessPixelsPerInch)
      : client_(client), calls_(&calls), pixels_per_inch_(pixels_per_inch) {}

  void erase();
  // Records from now on into `calls` (the next page of a print job); the
  // drawing state stays.
  void redirect(std::vector<DrawCall>& calls) { calls_ = &calls; }

  Rect clientRect() const override { return client_; }
  DeviceCaps deviceCaps() const override;
  LogFont selectFont(const LogFont& font) override;
  TextMetrics textMetrics() const override;
  Color setTextColor(Color color) override;
  void drawCenteredText(const Rect& rect, const std::string& text) override;
  Pen selectPen(const Pen& pen) override;
  Brush selectBrush(Brush brush) override;
  RasterMode setRasterMode(RasterMode mode) override;
  TextPlacement setTextAlign(TextPlacement align) override;
  void setClip(const std::optional<Rect>& rect) override { clip_ = rect; }
  void moveTo(int x, int y) override { position_ = {x, y}; }
  void lineTo(int x, int y) override;
  void ellipse(const Rect& box) override;
  void polygon(const std::vector<Point>& points) override;
  void textOut(int x, int y, const std::string& text) override;

 private:
  DrawCall& record(DrawCall::Op op);

  Rect client_;
  std::vector<DrawCall>* calls_;
  int pixels_per_inch_;
  LogFont font_;
  Color color_ = kBlack;
  Pen pen_;
  Brush brush_ = Brush::White;
  RasterMode mode_ = RasterMode::Copy;
  TextPlacement align_;
  std::optional<Rect> clip_;
  Point position_;
};

}  // namespace tarvelin::platform
