// The window on a Qt platform whose message boxes and dialogs answer at
// once, so that no test waits for a user.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "qt/main_window.h"
#include "qt/qt_platform.h"
#include "qt/status_area.h"
#include "support/temp_folder.h"
#include "ui/main_model.h"

namespace kestrel::testing {

class AnsweringQtPlatform : public qt::QtPlatform {
 public:
  std::vector<std::string> messages;
  // Answers queued by a test, taken from the front; without them a question
  // is answered No (or Cancel) and a dialog is cancelled.
  std::deque<MessageAnswer> messageAnswers;
  std::deque<std::string> openAnswers;
  // Runs while a message is shown (a test can run events as a modal box does).
  std::function<void()> duringMessage;
  MessageAnswer ShowMessage(const std::string& text, MessageIcon, MessageButtons buttons,
                            const std::string&) override {
    messages.push_back(text);
    if (duringMessage) duringMessage();
    if (!messageAnswers.empty()) {
      const MessageAnswer answer = messageAnswers.front();
      messageAnswers.pop_front();
      return answer;
    }
    return buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Cancel;
  }
  std::optional<std::string> ShowOpenDialog(const FileDialogRequest&) override {
    if (openAnswers.empty()) return {};
    std::string answer = openAnswers.front();
    openAnswers.pop_front();
    return answer;
  }
  std::optional<std::string> ShowSaveDialog(const FileDialogRequest&) override { return {}; }
  std::optional<std::string> ShowFolderDialog(const FileDialogRequest&) override { return {}; }
  std::optional<int> ShowColorDialog(int, const CustomColors&) override { return {}; }
};

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder.MakeProgramFolders();
    form = std::make_unique<MainForm>(platform, folder.path());
    window = std::make_unique<qt::MainWindow>(*form, platform);
    form->FormCreate({});
    window->show();
    QApplication::setActiveWindow(window.get());
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  }
  void TearDown() override {
    window.reset();
    form.reset();
  }
  // Pictures are decoded on worker threads: lets their answers arrive.
  void SettlePictures() {
    for (int i = 0; i < 500 && platform.Pictures().Busy(); ++i) QTest::qWait(10);
    QApplication::processEvents();
  }
  // The status bar's message, whole.
  QString StatusText() const { return Find<qt::StatusArea>("statusMessageArea")->Message(); }
  template <class W>
  W* Find(const char* name) const {
    W* widget = window->findChild<W*>(name);
    EXPECT_NE(widget, nullptr) << name;
    return widget;
  }

  TempFolder folder;
  AnsweringQtPlatform platform;
  std::unique_ptr<MainForm> form;
  std::unique_ptr<qt::MainWindow> window;
};

}  // namespace kestrel::testing
