// One Qt backend per test program, on Qt's offscreen platform, so the Qt
// tests need no display; and the hand that answers a modal dialog.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "platform/qt/qt_backend.h"

namespace tarvelin::platform {

class QtFixture : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "tarvelin-test";
    static char* argv[] = {name, nullptr};
    std::string problem;
    backend_ = createQtBackend(argc, argv, problem).release();
    ASSERT_NE(backend_, nullptr) << problem;
  }
  static void TearDownTestSuite() {
    delete backend_;
    backend_ = nullptr;
  }
  static Backend& backend() { return *backend_; }

 private:
  static inline Backend* backend_ = nullptr;
};

// Runs `act` on the modal widget that the next modal loop shows.
inline void whenModal(std::function<void(QWidget*)> act) {
  QTimer::singleShot(0, [act] {
    QWidget* modal = QApplication::activeModalWidget();
    ASSERT_NE(modal, nullptr);
    act(modal);
  });
}

}  // namespace tarvelin::platform
