// A device context: where a window's Paint draws, the same for the screen
// backends, the printer and the recording one of the tests. Each operation
// keeps the meaning it has for the program's drawing code, so coordinates
// stay testable: rectangles are right and bottom exclusive, texts are placed
// by their reference point and the current alignment.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/geometry.h"
#include "platform/logical_font.h"

namespace tarvelin::platform {

struct TextMetrics {
  int height = 0;        // the character cell, ascent plus descent
  int aveCharWidth = 0;  // the average width of a letter
};

struct DeviceCaps {
  int horzRes = 0;     // drawable width in pixels
  int vertRes = 0;     // drawable height in pixels
  int logPixelsY = 0;  // pixels per logical inch, vertically
};

enum class PenStyle { Solid, Dash };

// A pen of `width` device pixels; 1 is the thinnest line the device draws.
struct Pen {
  PenStyle style = PenStyle::Solid;
  int width = 1;
  Color color = kBlack;
  friend bool operator==(const Pen&, const Pen&) = default;
};

// The brushes that fill ellipses and polygons. White is a fresh context's.
enum class Brush { White, Black, Hollow };

// Copy draws in the pen's colour; Invert turns every pixel under the pen
// into its inverse, so drawing the same outline twice restores the picture.
enum class RasterMode { Copy, Invert };

enum class HAlign { Left, Center, Right };
enum class VAlign { Top, Bottom };

// Where a text stands relative to the point it is drawn at: for Center and
// Top, the point is the middle of the text's top edge.
struct TextPlacement {
  HAlign horizontal = HAlign::Left;
  VAlign vertical = VAlign::Top;
  friend bool operator==(const TextPlacement&, const TextPlacement&) = default;
};

class DC {
 public:
  virtual ~DC() = default;

  // The drawable area, starting at (0, 0).
  virtual Rect clientRect() const = 0;
  virtual DeviceCaps deviceCaps() const = 0;

  // Makes the nearest font to `font` current and returns the one it
  // replaces, to be selected back when the drawing is done.
  virtual LogFont selectFont(const LogFont& font) = 0;
  virtual TextMetrics textMetrics() const = 0;

  // Sets the colour of text drawn from now on; returns the previous one.
  virtual Color setTextColor(Color color) = 0;

  // Draws `text` on one line, centred horizontally and vertically in `rect`,
  // with a transparent background.
  virtual void drawCenteredText(const Rect& rect, const std::string& text) = 0;

  // The drawing state; each setter returns what it replaces. A fresh
  // context has a solid black 1-pixel pen, the white brush, Copy, and text
  // aligned left and top.
  virtual Pen selectPen(const Pen& pen) = 0;
  virtual Brush selectBrush(Brush brush) = 0;
  virtual RasterMode setRasterMode(RasterMode mode) = 0;
  virtual TextPlacement setTextAlign(TextPlacement align) = 0;
  // Confines what is drawn from now on to `rect` within the drawable area;
  // nothing: the whole drawable area again, as in a fresh context.
  virtual void setClip(const std::optional<Rect>& rect) = 0;

  // A line from the current position (set by moveTo) to (x, y), which then
  // becomes the current position.
  virtual void moveTo(int x, int y) = 0;
  virtual void lineTo(int x, int y) = 0;
  // An ellipse filling `box` (right and bottom exclusive) with the brush,
  // outlined with the pen.
  virtual void ellipse(const Rect& box) = 0;
  // A closed outline through `points`, filled with the brush.
  virtual void polygon(const std::vector<Point>& points) = 0;
  // `text` on one line at (x, y) as the text alignment says, with a
  // transparent background.
  virtual void textOut(int x, int y, const std::string& text) = 0;
};

}  // namespace tarvelin::platform
