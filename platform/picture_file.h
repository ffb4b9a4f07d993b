// A picture file: what a window shows, drawn again by its own paint routine
// into a PNG, SVG or PDF file of the same size. The backend draws into the
// file's device and writes the file whole or not at all.
#pragma once

#include <string>

namespace tarvelin::platform {

enum class PictureKind { Png, Svg, Pdf };

// The kind the extension of `path` names (.png, .svg, .pdf, in any case);
// PNG for any other extension and for none.
PictureKind pictureKindFor(const std::string& path);

struct PictureFile {
  std::string path;
  PictureKind kind = PictureKind::Png;
  int width = 0;  // in pixels: one pixel of the picture is one of the window
  int height = 0;
  std::string title = {};  // kept in the file where its format has room (SVG, PDF)
  friend bool operator==(const PictureFile&, const PictureFile&) = default;
};

}  // namespace tarvelin::platform
