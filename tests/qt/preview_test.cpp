// The preview's web view: made on first use, with storage that outlives the
// window, and full screen for the page that asks for it.
#include <QJsonArray>
#include <QLabel>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QVariant>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineView>
#include <filesystem>
#include <memory>
#include <optional>

#include "qt/qt_fixture.h"
#include "support/tables.h"

namespace kestrel::testing {
namespace {

// The page's answer to a script, once it comes.
QVariant RunScript(QWebEngineView* view, const QString& script) {
  // Shared with the callback, which may come after a wait that gave up.
  auto answer = std::make_shared<std::optional<QVariant>>();
  view->page()->runJavaScript(script, [answer](const QVariant& value) { *answer = value; });
  EXPECT_TRUE(QTest::qWaitFor([&] { return answer->has_value(); }, 20000)) << script.toStdString();
  return answer->value_or(QVariant());
}

// Shows the preview tab and waits until the player page there has loaded.
QWebEngineView* ShowPreview(qt::MainWindow& window, MainForm& form) {
  form.Run(Command::CheckSheet);
  auto* view = window.findChild<QWebEngineView*>("WebBrowser");
  EXPECT_NE(view, nullptr);
  if (!view) return nullptr;
  EXPECT_TRUE(QTest::qWaitFor(
      [&] {
        return RunScript(view, "location.href.endsWith('/kpw.html') && document.readyState")
                   .toString() == "complete";
      },
      20000));
  return view;
}

class PreviewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    folder.Write("kpw.html", "<!DOCTYPE html><html><body><p>preview</p></body></html>");
  }
};

// The engine takes a moment to start: the tab says so at once, until the
// page is there.
TEST_F(PreviewTest, TheTabSaysThePreviewIsStartingUntilThePageHasLoaded) {
  form->Run(Command::CheckSheet);
  auto* note = window->findChild<QLabel*>("PreviewStarting");
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisible());
  EXPECT_EQ(note->text(), "プレビューを起動しています…");
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return window->findChild<QLabel*>("PreviewStarting") == nullptr; }, 20000));
}

// One half of the test below, run in a program of its own: "write" stores a
// value as the player stores a save, "read" expects it back. Skipped when
// the test runs on its own.
TEST_F(PreviewTest, StorageHalf) {
  const QByteArray half = qgetenv("KESTREL_PREVIEW_HALF");
  if (half.isEmpty()) GTEST_SKIP() << "run by StorageLastsFromOneRunOfTheEditorToTheNext";
  QWebEngineView* view = ShowPreview(*window, *form);
  ASSERT_NE(view, nullptr);
  QWebEngineProfile* profile = view->page()->profile();
  EXPECT_FALSE(profile->isOffTheRecord());
  EXPECT_TRUE(profile->persistentStoragePath().startsWith(qEnvironmentVariable("XDG_DATA_HOME")))
      << profile->persistentStoragePath().toStdString();
  if (half == "write") {
    RunScript(view, "localStorage.setItem('kpw-test', 'kept'); 1");
  } else {
    EXPECT_EQ(RunScript(view, "localStorage.getItem('kpw-test')").toString(), "kept");
  }
}

TEST(Preview, StorageLastsFromOneRunOfTheEditorToTheNext) {
  QTemporaryDir data;
  ASSERT_TRUE(data.isValid());
  for (const char* half : {"write", "read"}) {
    QProcess run;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("KESTREL_TEST_DATA_HOME", data.path());
    env.insert("KESTREL_PREVIEW_HALF", half);
    run.setProcessEnvironment(env);
    run.setProcessChannelMode(QProcess::MergedChannels);
    run.start(QCoreApplication::applicationFilePath(),
              {"--gtest_filter=PreviewTest.StorageHalf"});
    ASSERT_TRUE(run.waitForFinished(120000)) << half;
    const QString output = QString::fromUtf8(run.readAll());
    EXPECT_EQ(run.exitStatus(), QProcess::NormalExit) << half;
    EXPECT_EQ(run.exitCode(), 0) << half << "\n" << output.toStdString();
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << half << "\n" << output.toStdString();
  }
}

TEST_F(PreviewTest, ThePageMayGoFullScreenAndEscBringsItBack) {
  QWebEngineView* view = ShowPreview(*window, *form);
  ASSERT_NE(view, nullptr);
  EXPECT_TRUE(RunScript(view, "document.fullscreenEnabled").toBool());

  // Full screen needs a user's gesture: a click on the page asks for it.
  RunScript(view,
            "document.body.style.height = '100vh'; window.escapes = 0;"
            "document.addEventListener('keydown', e => { if (e.key === 'Escape') ++escapes; });"
            "document.body.addEventListener('click', () =>"
            "  document.documentElement.requestFullscreen()); 1");
  QWidget* surface = view->focusProxy();
  ASSERT_NE(surface, nullptr);
  // Outside full screen Esc is the page's own key (the player's menu).
  surface->setFocus();
  QTest::keyClick(surface, Qt::Key_Escape);
  EXPECT_TRUE(QTest::qWaitFor([&] { return RunScript(view, "escapes").toInt() == 1; }, 20000));
  QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isFullScreen(); }, 20000));
  EXPECT_TRUE(view->isWindow());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return RunScript(view, "document.fullscreenElement !== null").toBool(); }, 20000));

  QTest::keyClick(view, Qt::Key_Escape);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !view->isWindow(); }, 20000));
  EXPECT_EQ(view->parentWidget(), window->MainPage()->widget(kCheckSheet));
  EXPECT_TRUE(view->isVisible());
  EXPECT_TRUE(QTest::qWaitFor(
      [&] { return RunScript(view, "document.fullscreenElement === null").toBool(); }, 20000));

  // Leaving the tab while full screen brings the view home too.
  QTest::mouseClick(view->focusProxy(), Qt::LeftButton, {}, QPoint(20, 20));
  ASSERT_TRUE(QTest::qWaitFor([&] { return view->isFullScreen(); }, 20000));
  form->Run(Command::MainSheet);
  EXPECT_FALSE(view->isWindow());
  EXPECT_EQ(view->parentWidget(), window->MainPage()->widget(kCheckSheet));
}

// The player page the build puts into the program folder, in the preview:
// F12 publishes a small project and shows it, clicks on the view play it.
class PlayerPreviewTest : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    const std::filesystem::path built(KESTREL_PROGRAM_DIR);
    const std::filesystem::path here(folder.path());
    std::filesystem::copy_file(built / "kpw.html", here / "kpw.html");
    std::filesystem::copy(built / "player", here / "player", std::filesystem::copy_options::recursive);
    for (const char* picture : {"loading.jpg", "load_complete.jpg"}) {
      std::filesystem::copy_file(built / "img" / picture, here / "img" / picture);
    }
    std::filesystem::copy_file(built / "img/loading.jpg", here / "bgp/sky.jpg");
  }

  // kpwPlayer.state() as JSON text, read back into an object.
  QJsonObject State(QWebEngineView* view) {
    const QString json =
        RunScript(view, "window.kpwPlayer ? JSON.stringify(kpwPlayer.state()) : '{}'").toString();
    return QJsonDocument::fromJson(json.toUtf8()).object();
  }
  // Waits until the player shows a complete step: the state then.
  QJsonObject WaitForStep(QWebEngineView* view, int row) {
    QJsonObject state;
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
          state = State(view);
          return state["screen"] == "playing" && state["row"] == row &&
                 state["phase"] == "waiting";
        },
        30000))
        << QJsonDocument(state).toJson().toStdString();
    return state;
  }
  // On the stage, which the player scales into the middle of the view.
  void Click(QWebEngineView* view) {
    QWidget* surface = view->focusProxy();
    QTest::mouseClick(surface, Qt::LeftButton, {}, QPoint(surface->width() / 2, surface->height() / 4));
  }
};

TEST_F(PlayerPreviewTest, PublishedProjectPlaysPageByPageOnClicks) {
  testing::AppendListRow(form->project.EditMaterials().BGPMaterialGrid, {"sky", "sky.jpg"});
  Grid& t = form->project.EditPage();
  t = testing::NewProjectPages(2);
  t.SetCell(col::kBgp, 1, "sky");
  t.SetCell(col::kBgpAct, 1, "カットイン");
  t.SetCell(col::kText, 1, "一行目\\n二行目");
  t.SetCell(col::kBgp, 2, "sky");
  t.SetCell(col::kBgpAct, 2, "キープ");
  t.SetCell(col::kText, 2, "次のページ");

  form->Run(Command::Publish);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(window->MainPage()->currentIndex(), kCheckSheet);
  auto* view = window->findChild<QWebEngineView*>("WebBrowser");
  ASSERT_NE(view, nullptr);
  QJsonObject state;
  ASSERT_TRUE(QTest::qWaitFor(
      [&] {
        state = State(view);
        return state["screen"] == "title";
      },
      30000))
      << QJsonDocument(state).toJson().toStdString();
  EXPECT_EQ(state["rows"], 2);

  Click(view);  // starts the story
  state = WaitForStep(view, 0);
  EXPECT_EQ(state["page"], 1);
  EXPECT_EQ(state["background"], "sky.jpg");
  EXPECT_EQ(state["lines"], QJsonArray({"一行目", "二行目"}));

  Click(view);
  state = WaitForStep(view, 1);
  EXPECT_EQ(state["page"], 2);
  EXPECT_EQ(state["background"], "sky.jpg");
  EXPECT_EQ(state["lines"], QJsonArray({"次のページ"}));
}

}  // namespace
}  // namespace kestrel::testing
