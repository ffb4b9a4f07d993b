// "Save Picture…" of the graph and zoom windows on the headless backend: the
// context menu and the key, the dialog's proposal, the picture drawn by the
// window's own paint at its size, and the files refused or failed.
#include "graphics/save_picture.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "graphics/graph_window.h"
#include "graphics/zoom_window.h"
#include "platform/headless/headless_backend.h"
#include "tests/graphics/plot_run.h"
#include "tests/support/temp_dir.h"

namespace tarvelin {
namespace {

const std::vector<std::string> kFilters = {"PNG image (*.png)", "SVG image (*.svg)",
                                           "PDF document (*.pdf)"};

class SavePicture : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::setPlot(st, 400, 16.0f);
    st.msffile = "/data/globins.msf";
    st.codfile = "/data/ecoli.cod";
    st.outfile = "/data/globins.out";
    ASSERT_TRUE(parent.Create());
  }
  void TearDown() override {
    EXPECT_TRUE(backend.scriptDone());
    for (const std::string& problem : backend.problems()) ADD_FAILURE() << problem;
  }

  // A result window with a client area of width x height, painted once.
  template <typename W>
  W& painted(std::unique_ptr<W> made, int width, int height) {
    W* window = parent.own(std::move(made));
    window->Attr.w = width;
    window->Attr.h = height;
    EXPECT_TRUE(window->Create());
    window->Invalidate(true);
    window->UpdateWindow();
    return *window;
  }
  GraphWindow& graph() {
    return painted(std::make_unique<GraphWindow>(&parent, "", st), 1000, 500);
  }
  ZoomWindow& zoom() {
    return painted(std::make_unique<ZoomWindow>(&parent, "Zoom", 100, 300, 0, 16, st), 700, 400);
  }
  const std::vector<platform::DrawCall>& lastPaint(const platform::Window& window) {
    return backend.recordOf(window)->paints.back();
  }

  platform::HeadlessBackend backend;
  RunState st;
  platform::Window parent{backend, "Main"};
};

TEST_F(SavePicture, TheGraphsContextMenuWritesWhatItsPaintDrawsAtItsSize) {
  GraphWindow& window = graph();
  backend.answerMenu("Save Picture…");
  backend.answerSaveDialog("/out/graph.svg");
  backend.rightDown(window, {420, 260});

  ASSERT_EQ(backend.menus().size(), 1u);
  EXPECT_EQ(backend.menus()[0].items,
            (std::vector<platform::MenuItem>{{"Save Picture…", kSavePictureCommand, "Ctrl+S"}}));
  ASSERT_EQ(backend.saveDialogs().size(), 1u);
  EXPECT_EQ(backend.saveDialogs()[0].request,
            (platform::SaveFileRequest{"Save Picture", "/data/globins.png", kFilters}));
  EXPECT_EQ(backend.saveDialogs()[0].ownerTitle, window.Title());
  ASSERT_EQ(backend.pictures().size(), 1u);
  const platform::PictureRecord& picture = backend.pictures()[0];
  EXPECT_EQ(picture.file, (platform::PictureFile{"/out/graph.svg", platform::PictureKind::Svg, 1000,
                                                 500, window.Title()}));
  EXPECT_EQ(picture.calls, lastPaint(window)) << "the same drawing, call for call";
  EXPECT_TRUE(backend.messageBoxes().empty());
}

TEST_F(SavePicture, CtrlSOnAZoomWindowAsksAndANameWithoutAKnownExtensionGetsPng) {
  ZoomWindow& window = zoom();
  backend.answerSaveDialog(std::nullopt);
  EXPECT_TRUE(platform::HeadlessBackend::pressKey(window, kSavePictureKey));
  EXPECT_TRUE(backend.pictures().empty()) << "cancelled";

  backend.answerSaveDialog("/out/zoomed.picture");
  EXPECT_TRUE(platform::HeadlessBackend::pressKey(window, kSavePictureKey));
  ASSERT_EQ(backend.saveDialogs().size(), 2u);
  EXPECT_EQ(backend.saveDialogs()[1].request.suggested, "/data/globins-zoom.png");
  ASSERT_EQ(backend.pictures().size(), 1u);
  EXPECT_EQ(backend.pictures()[0].file,
            (platform::PictureFile{"/out/zoomed.picture", platform::PictureKind::Png, 700, 400,
                                   "Zoom: 100\u2013300"}));
  EXPECT_EQ(backend.pictures()[0].calls, lastPaint(window));
}

TEST_F(SavePicture, APictureThatCannotBeWrittenSaysWhichFileAndWhy) {
  GraphWindow& window = graph();
  backend.answerSaveDialog("/out/graph.pdf");
  backend.failPicture("No space left on device");
  platform::HeadlessBackend::pressKey(window, kSavePictureKey);
  ASSERT_EQ(backend.messageBoxes().size(), 1u);
  const platform::BoxRecord& box = backend.messageBoxes()[0];
  EXPECT_EQ(box.box,
            (platform::MessageBox{"Cannot save the picture /out/graph.pdf\n"
                                  "No space left on device",
                                  "Tarvelin", platform::BoxIcon::Stop, platform::BoxButtons::Ok}));
  EXPECT_EQ(box.ownerTitle, window.Title());
}

TEST_F(SavePicture, RefusesTheFilesOfTheRunAndAFolder) {
  testing::TempDir dir;
  struct Case {
    std::string path;
    platform::MessageBox box;
  };
  const Case cases[] = {
      {"/data/globins.msf",
       {"The output file is one of the input files", "Tarvelin", platform::BoxIcon::Stop,
        platform::BoxButtons::Ok, "/data/globins.msf"}},
      {"/data/../data/ecoli.cod",
       {"The output file is one of the input files", "Tarvelin", platform::BoxIcon::Stop,
        platform::BoxButtons::Ok, "/data/../data/ecoli.cod"}},
      {"/data/globins.out",
       {"Two outputs of the run name the same file: /data/globins.out", "Tarvelin",
        platform::BoxIcon::Stop, platform::BoxButtons::Ok}},
      {dir.path(""),
       {"Unable to create output file", "Tarvelin", platform::BoxIcon::Stop,
        platform::BoxButtons::Ok, dir.path("") + ": Is a directory"}},
  };
  GraphWindow& window = graph();
  for (const Case& c : cases) {
    backend.answerSaveDialog(c.path);
    platform::HeadlessBackend::pressKey(window, kSavePictureKey);
    ASSERT_FALSE(backend.messageBoxes().empty()) << c.path;
    EXPECT_EQ(backend.messageBoxes().back().box, c.box) << c.path;
  }
  EXPECT_EQ(backend.messageBoxes().size(), std::size(cases));
  EXPECT_TRUE(backend.pictures().empty()) << "nothing is drawn for a refused file";
}

TEST(PictureName, StandsBesideTheAlignmentAndIsNamedAfterIt) {
  EXPECT_EQ(pictureName("/data/globins.msf", ""), "/data/globins.png");
  EXPECT_EQ(pictureName("/data/globins.msf", "zoom"), "/data/globins-zoom.png");
  EXPECT_EQ(pictureName("../data.v2/aln", ""), "../data.v2/aln.png");
  EXPECT_EQ(pictureName("", "zoom"), "graph-zoom.png");
}

}  // namespace
}  // namespace tarvelin
