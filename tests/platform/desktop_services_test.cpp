// A window's commands on the headless backend (the context menu of the right
// button, keys) and the desktop services a window asks the backend for: the
// clipboard, the save-file dialog and pictures drawn into files.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/headless/headless_backend.h"
#include "platform/picture_file.h"
#include "platform/window.h"

namespace tarvelin::platform {
namespace {

constexpr int kCopy = 1;
constexpr int kSave = 2;
constexpr KeyChord kCtrlC{'C', kKeyCtrl};
constexpr KeyChord kCtrlS{'S', kKeyCtrl};

// A window with two commands in its context menu and on its keys, which
// logs the commands it runs.
class CommandWindow : public Window {
 public:
  explicit CommandWindow(Backend& backend) : Window(backend, "Commands") {
    bindCommand(kCopy, [this] { log.push_back("copy"); });
    bindCommand(kSave, [this] { log.push_back("save"); });
    bindKey(kCtrlC, kCopy);
    bindKey(kCtrlS, kSave);
    setContextMenu({{"&Copy", kCopy, keyText(kCtrlC)}, {"Save…", kSave, keyText(kCtrlS)}});
  }
  std::vector<std::string> log;
};

class DesktopServices : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(window.Create()); }

  HeadlessBackend backend;
  CommandWindow window{backend};
};

TEST_F(DesktopServices, TheRightButtonShowsTheContextMenuAndTheItemPickedRunsItsCommand) {
  backend.answerMenu("Save…");
  backend.rightDown(window, {40, 30});
  backend.answerMenu(std::nullopt);
  backend.rightDown(window, {5, 6});
  EXPECT_EQ(window.log, std::vector<std::string>{"save"}) << "a dismissed menu runs nothing";

  ASSERT_EQ(backend.menus().size(), 2u);
  const MenuRecord& menu = backend.menus()[0];
  EXPECT_EQ(menu.ownerTitle, "Commands");
  EXPECT_EQ(menu.at, (Point{40, 30}));
  EXPECT_EQ(menu.items,
            (std::vector<MenuItem>{{"&Copy", kCopy, "Ctrl+C"}, {"Save…", kSave, "Ctrl+S"}}));
  EXPECT_EQ(menu.chosen, kSave);
  EXPECT_EQ(backend.menus()[1].chosen, std::nullopt);
  EXPECT_TRUE(backend.scriptDone());
  EXPECT_TRUE(backend.problems().empty());
}

TEST_F(DesktopServices, NeitherMenuNorKeysActWhileADragHoldsTheCapture) {
  window.SetCapture();
  backend.rightDown(window, {40, 30});
  EXPECT_FALSE(HeadlessBackend::pressKey(window, kCtrlS));
  window.ReleaseCapture();
  EXPECT_TRUE(backend.menus().empty());
  EXPECT_TRUE(window.log.empty());

  Window plain(backend, "Plain");
  ASSERT_TRUE(plain.Create());
  backend.rightDown(plain, {1, 1});
  EXPECT_TRUE(backend.menus().empty()) << "a window without a context menu shows none";
  EXPECT_TRUE(backend.problems().empty());
}

TEST_F(DesktopServices, KeysRunTheirCommandOnlyWithExactlyTheirModifiers) {
  struct Case {
    KeyChord key;
    bool runs;
  };
  const Case cases[] = {
      {kCtrlS, true},          {{'S', 0}, false},        {{'S', kKeyCtrl | kKeyShift}, false},
      {{'S', kKeyAlt}, false}, {{'X', kKeyCtrl}, false}, {kCtrlC, true}};
  for (const Case& c : cases) {
    EXPECT_EQ(HeadlessBackend::pressKey(window, c.key), c.runs) << keyText(c.key);
  }
  EXPECT_EQ(window.log, (std::vector<std::string>{"save", "copy"}));

  window.bindKey({'D', kKeyCtrl}, 99);
  EXPECT_FALSE(HeadlessBackend::pressKey(window, {'D', kKeyCtrl})) << "a key of no command";
}

TEST(KeyText, SpellsTheModifiersInTheOrderMenusShowThem) {
  EXPECT_EQ(keyText({'S', kKeyCtrl}), "Ctrl+S");
  EXPECT_EQ(keyText({'C', kKeyAlt | kKeyShift | kKeyCtrl}), "Ctrl+Shift+Alt+C");
  EXPECT_EQ(keyText({'7', 0}), "7");
}

TEST_F(DesktopServices, MenusAndSaveDialogsTheScriptDidNotForeseeAreNoted) {
  backend.rightDown(window, {1, 1});
  backend.answerMenu("Print");
  backend.rightDown(window, {1, 1});
  EXPECT_EQ(backend.saveFile(&window, {"Save Table", "table.tsv", {}}), std::nullopt);
  EXPECT_TRUE(window.log.empty());
  EXPECT_EQ(backend.problems(),
            (std::vector<std::string>{"unscripted popup menu", "the popup menu has no item Print",
                                      "unscripted save dialog Save Table"}));
}

TEST_F(DesktopServices, RecordsTheClipboardAndTheSaveDialogsAsked) {
  backend.setClipboardText("first");
  backend.setClipboardText("place\tscore\n1\t15.8\n");
  EXPECT_EQ(backend.clipboardTexts(),
            (std::vector<std::string>{"first", "place\tscore\n1\t15.8\n"}));

  const SaveFileRequest request{
      "Save Picture", "/data/globins.png", {"PNG image (*.png)", "SVG image (*.svg)"}};
  backend.answerSaveDialog("/out/graph.svg");
  backend.answerSaveDialog(std::nullopt);
  EXPECT_EQ(backend.saveFile(&window, request), "/out/graph.svg");
  EXPECT_EQ(backend.saveFile(nullptr, request), std::nullopt);
  ASSERT_EQ(backend.saveDialogs().size(), 2u);
  EXPECT_EQ(backend.saveDialogs()[0].request, request);
  EXPECT_EQ(backend.saveDialogs()[0].ownerTitle, "Commands");
  EXPECT_EQ(backend.saveDialogs()[1].ownerTitle, "");
  EXPECT_TRUE(backend.problems().empty());
}

TEST(PictureKind, FollowsTheExtensionAndIsPngForAnyOther) {
  struct Case {
    const char* path;
    PictureKind kind;
  };
  const Case cases[] = {{"graph.png", PictureKind::Png},    {"graph.svg", PictureKind::Svg},
                        {"/a/graph.PDF", PictureKind::Pdf}, {"graph.Svg", PictureKind::Svg},
                        {"graph", PictureKind::Png},        {"graph.jpg", PictureKind::Png},
                        {"/a.pdf/graph", PictureKind::Png}, {"graph.svg.gz", PictureKind::Png},
                        {".svg", PictureKind::Png}};
  for (const Case& c : cases) EXPECT_EQ(pictureKindFor(c.path), c.kind) << c.path;
}

TEST_F(DesktopServices, APictureRecordsItsDrawingOnAWhiteGroundAndMayBeMadeToFail) {
  const auto draw = [](DC& dc) { dc.drawCenteredText(dc.clientRect(), "chart"); };
  const PictureFile file{"/out/graph.pdf", PictureKind::Pdf, 300, 200, "Graph"};
  std::string reason;
  EXPECT_TRUE(backend.writePicture(file, draw, reason));
  backend.failPicture("No space left on device");
  EXPECT_FALSE(backend.writePicture(file, draw, reason));
  EXPECT_EQ(reason, "No space left on device");

  ASSERT_EQ(backend.pictures().size(), 2u);
  const PictureRecord& written = backend.pictures()[0];
  EXPECT_EQ(written.file, file);
  EXPECT_TRUE(written.written);
  ASSERT_EQ(written.calls.size(), 2u);
  EXPECT_EQ(written.calls[0].op, DrawCall::Op::Erase);
  EXPECT_EQ(written.calls[0].rect, (Rect{0, 0, 300, 200}));
  EXPECT_EQ(written.calls[1].rect, (Rect{0, 0, 300, 200})) << "the context is the picture's size";
  EXPECT_FALSE(backend.pictures()[1].written);
  EXPECT_TRUE(backend.scriptDone());
}

}  // namespace
}  // namespace tarvelin::platform
