// The author's way through the window: the status bar, placeholders for
// pictures that cannot be shown, the sizes that long projects need.
#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextEdit>
#include <QTimer>
#include <QUrl>

#include "qt/binders.h"
#include "qt/qt_fixture.h"
#include "qt/qt_text.h"
#include "qt/stage_view.h"

namespace kestrel::testing {
namespace {

using qt::ToQ;

// Every control of every tab lies inside its page: the status bar takes
// height from the window, and nothing may be cut off by it.
TEST_F(WindowTest, EveryControlFitsOnItsPageAboveTheStatusBar) {
  ASSERT_TRUE(window->statusBar()->isVisible());
  QTabWidget* tabs = window->MainPage();
  for (int i = 0; i < tabs->count(); ++i) {
    tabs->setCurrentIndex(i);
    QApplication::processEvents();
    QWidget* page = tabs->widget(i);
    for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      // Hidden ones too: the player's buttons appear on the sound tabs.
      if (child->objectName().isEmpty()) continue;
      EXPECT_TRUE(page->rect().contains(child->geometry()))
          << child->objectName().toStdString() << " on page " << i << ": page " << page->height()
          << " high, child bottom " << child->geometry().bottom();
    }
  }
}

// A project whose pictures are gone opens without a single message box: the
// stage shows the name on a placeholder, the status bar and a list the
// author can keep open say what is missing.
TEST_F(WindowTest, MissingPicturesShowPlaceholdersNotMessageBoxes) {
  AppendMaterial(MaterialKind::Bgp, form->project.EditMaterials().BGPMaterialGrid, "room.jpg");
  form->materialTab.RefillAllChoices();
  form->editor.BGPCombo.UserSelect(0);
  form->currentFileName = folder / "story.kps";
  form->projectFiles.ClobberData();
  platform.messages.clear();
  form->ResetData();
  ASSERT_TRUE(form->projectFiles.OpenNamedProject(folder / "story.kps").ok());
  QApplication::processEvents();
  EXPECT_TRUE(platform.messages.empty());
  auto* stage = Find<qt::StagePicture>("BGPImage");
  EXPECT_EQ(stage->Scaled().Missing(), "room.jpg");
  auto* list = window->findChild<QWidget*>("missingFilesDialog");
  ASSERT_NE(list, nullptr);
  EXPECT_TRUE(list->isVisible());
  EXPECT_FALSE(list->isModal());
  EXPECT_FALSE(StatusText().isEmpty());
  // The list has the keys, as a message box would, also where no window
  // manager gives them; Esc closes it and gives them back to the window.
  ASSERT_TRUE(QTest::qWaitForWindowActive(list));
  EXPECT_EQ(QApplication::focusWidget(), Find<QWidget>("missingFilesList"));
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
  EXPECT_FALSE(list->isVisible());
  EXPECT_TRUE(QTest::qWaitForWindowActive(window.get()));

  // The placeholder is drawn: the box is no longer blank.
  const QImage drawn = Find<qt::StageView>("StagePanel")->grab(stage->Box()).toImage();
  EXPECT_NE(drawn.pixelColor(drawn.width() / 2, drawn.height() / 2),
            drawn.pixelColor(5, drawn.height() / 3));
}

TEST_F(WindowTest, StatusBarShowsMessagesAndWhereTheEditorStands) {
  QTest::mouseClick(Find<QPushButton>("ErrorCheckButton"), Qt::LeftButton);
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(StatusText(), "問題は見つかりませんでした");
  QTest::mouseClick(Find<QPushButton>("nextPageButton"), Qt::LeftButton);
  EXPECT_EQ(Find<QLabel>("positionLabel")->text(), "ページ 2 / 2　セクション 1 / 1");
}

// Five-digit page numbers used to be cut off; six must fit.
TEST_F(WindowTest, PageNumbersOfSixDigitsFit) {
  form->navigation.currentPageLabel.SetCaption("123456");
  form->navigation.maxPageLabel.SetCaption("123456");
  form->navigation.jumpButton.SetCaption("123456");
  for (const char* name : {"currentPageLabel", "maxPageLabel", "currentSectionLabel"}) {
    auto* label = Find<QLabel>(name);
    EXPECT_LE(label->fontMetrics().horizontalAdvance("888888"), label->contentsRect().width())
        << name;
  }
  auto* jump = Find<QPushButton>("jumpButton");
  EXPECT_LE(jump->fontMetrics().horizontalAdvance("888888") + 12, jump->width());
}

TEST_F(WindowTest, MenusAndButtonsShowTheirKeys) {
  QStringList keys;
  for (QAction* action : window->ContextMenu()->actions()) {
    if (!action->isSeparator()) keys << action->shortcut().toString(QKeySequence::PortableText);
  }
  EXPECT_EQ(keys, (QStringList{"Ctrl+Z", "Ctrl+Y", "Ctrl+X", "Ctrl+C", "Ctrl+V", "Ctrl+A",
                               "Ctrl+Ins", "Ctrl+Del"}));
  for (const char* name : {"nextPageButton", "previousPageButton", "nextSectionButton",
                           "previousSectionButton", "SetButton", "PublishBtn"}) {
    EXPECT_TRUE(Find<QPushButton>(name)->toolTip().contains("+") ||
                Find<QPushButton>(name)->toolTip().contains("F12"))
        << name << ": " << Find<QPushButton>(name)->toolTip().toStdString();
  }
  // The menu's keys are shown, the window's shortcuts still do the work.
  const int pages = PageCount(*form);
  QTest::keyClick(window.get(), Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(PageCount(*form), pages + 1);
}

TEST_F(WindowTest, CharacterSheetHasHeadersAndEnterRenames) {
  window->MainPage()->setCurrentIndex(kMaterialSheet);
  form->materialTab.MaterialPage.UserSelect(1);
  AppendMaterial(MaterialKind::Cha, form->project.EditMaterials().charaMaterialGrid, "a.png");
  form->materialTab.RefreshViews();
  auto* grid = Find<QTableWidget>("charaMaterialGrid");
  ASSERT_TRUE(grid->horizontalHeader()->isVisible());
  QStringList headers;
  for (int c = 0; c < grid->columnCount(); ++c) headers << grid->horizontalHeaderItem(c)->text();
  EXPECT_EQ(headers, (QStringList{"名前", "表情", "ファイル"}));

  form->materialTab.ViewOf(MaterialKind::Cha).UserSelectCell(0, 0);
  auto* name = Find<QLineEdit>("materialNameEdit");
  name->setFocus();
  name->selectAll();
  QTest::keyClicks(name, "Alice");
  QTest::keyClick(name, Qt::Key_Return);
  EXPECT_EQ(form->charaMaterialGrid.Cell(col::kCharaName, 0), "Alice");
}

// Drops a list of local files on `target` as a file manager would.
void DropFiles(QWidget* target, const QStringList& files) {
  QMimeData data;
  QList<QUrl> urls;
  for (const QString& file : files) urls << QUrl::fromLocalFile(file);
  data.setUrls(urls);
  const QPointF at(target->width() / 2, target->height() / 2);
  QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &enter);
  EXPECT_TRUE(enter.isAccepted());
  QDropEvent drop(at, Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(target, &drop);
}

// A project dropped on the window opens as Open opens it, even over the
// page text box, which would otherwise take the file's name as text.
TEST_F(WindowTest, ADroppedProjectOpens) {
  folder.Write("bgp/room.jpg", "x");
  AppendMaterial(MaterialKind::Bgp, form->project.EditMaterials().BGPMaterialGrid, "room.jpg");
  form->currentFileName = folder / "story.kps";
  form->projectFiles.ClobberData();
  form->ResetData();
  form->project.StartFresh();  // nothing unsaved: no question
  platform.messages.clear();

  DropFiles(Find<QTextEdit>("MainTxt"), {ToQ(folder / "story.kps")});
  EXPECT_TRUE(platform.messages.empty());
  EXPECT_EQ(form->currentFileName, folder / "story.kps");
  EXPECT_EQ(form->BGPMaterialGrid.Cell(0, 0), "room.jpg");
  EXPECT_TRUE(form->editor.MainTxt.Text().empty());
}

// A picture dropped on the material tab is copied into its kind's folder
// and registered; the same name for a different file is left alone.
TEST_F(WindowTest, ADroppedPictureIsCopiedInAndRegistered) {
  window->MainPage()->setCurrentIndex(kMaterialSheet);
  QApplication::processEvents();
  folder.Write("elsewhere/sky.png", "sky");
  folder.Write("elsewhere/old.png", "new");
  folder.Write("bgp/old.png", "old");
  DropFiles(Find<QTableWidget>("BGPMaterialGrid"),
            {ToQ(folder / "elsewhere/sky.png"), ToQ(folder / "elsewhere/old.png")});
  EXPECT_EQ(folder.Read("bgp/sky.png"), "sky");
  EXPECT_EQ(folder.Read("bgp/old.png"), "old");
  EXPECT_EQ(Find<QTableWidget>("BGPMaterialGrid")->item(0, 0)->text(), "sky.png");
  EXPECT_EQ(form->BGPMaterialGrid.RowCount(), 2);
  EXPECT_TRUE(StatusText().contains("old.png"));
  EXPECT_TRUE(platform.messages.empty());
}

// "登録" with a file from elsewhere: the Part's refusal offers the copy; a
// different file of the same name in the folder is never replaced.
TEST_F(WindowTest, RegisteringAFileFromElsewhereCopiesItIn) {
  window->MainPage()->setCurrentIndex(kMaterialSheet);
  folder.Write("elsewhere/sky.png", "sky");
  folder.Write("elsewhere/old.png", "new");
  folder.Write("bgp/old.png", "old");
  auto* enroll = Find<QPushButton>("enrollMaterialButton");
  for (const char* file : {"sky.png", "old.png"}) {
    platform.openAnswers.push_back(folder / "elsewhere/" + file);
    platform.messageAnswers.push_back(MessageAnswer::Yes);
    QTest::mouseClick(enroll, Qt::LeftButton);
  }
  ASSERT_EQ(platform.messages.size(), 3u);
  EXPECT_EQ(platform.messages[0].rfind("sky.png を bgp フォルダにコピーして登録しますか？", 0), 0u);
  EXPECT_NE(platform.messages[2].find("old.png"), std::string::npos);  // why it was not copied
  EXPECT_EQ(folder.Read("bgp/sky.png"), "sky");
  EXPECT_EQ(folder.Read("bgp/old.png"), "old");
  auto* grid = Find<QTableWidget>("BGPMaterialGrid");
  EXPECT_EQ(grid->rowCount(), 2);
  EXPECT_EQ(grid->item(0, 1)->text(), "sky.png");
}

// Bytes that are no sound, named .mp3: the player finds out while decoding,
// and the status bar says so as for a file that cannot be read.
TEST_F(WindowTest, ASoundThePlayerCannotDecodeIsReported) {
  std::string noise;
  for (int i = 0; i < 4096; ++i) noise += static_cast<char>((i * 7919 + 13) % 251);
  folder.Write("bgm/noise.mp3", noise);
  AppendMaterial(MaterialKind::Bgm, form->project.EditMaterials().BGMMaterialGrid, "noise.mp3");
  form->materialTab.MaterialPage.UserSelect(2);
  form->materialTab.RefreshViews();
  form->materialTab.ViewOf(MaterialKind::Bgm).UserSelectCell(0, 0);
  QTRY_VERIFY_WITH_TIMEOUT(!StatusText().isEmpty(), 10000);
  EXPECT_TRUE(StatusText().startsWith("音声ファイルを読み込めませんでした。"))
      << StatusText().toStdString();
  EXPECT_TRUE(platform.messages.empty());
  for (const char* name : {"MediaPlayerPlay", "MediaPlayerPause"}) {
    EXPECT_FALSE(Find<QWidget>(name)->toolTip().isEmpty()) << name;
  }
}

// The project dialogs offer the folders of recent projects in their history
// and sidebar, and open in the folder asked for.
TEST(QtFileDialogs, OfferRecentProjectFolders) {
  TempFolder folder;
  folder.Write("a/one.kps", "");
  folder.Write("b/two.kps", "");
  folder.Write("start/x.kps", "");
  qt::QtPlatform platform;
  QStringList history;
  QList<QUrl> sidebar;
  QString directory;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    history = dialog->history();
    sidebar = dialog->sidebarUrls();
    directory = dialog->directory().absolutePath();
    dialog->reject();
  });
  FileDialogRequest request{
      "kpsファイル|*.kps", "", folder / "start", {folder / "b/two.kps", folder / "a/one.kps"}};
  EXPECT_EQ(platform.ShowOpenDialog(request), std::nullopt);
  const QString b = QFileInfo(ToQ(folder / "b")).absoluteFilePath();
  const QString a = QFileInfo(ToQ(folder / "a")).absoluteFilePath();
  EXPECT_TRUE(history.contains(b) && history.contains(a)) << history.join(",").toStdString();
  EXPECT_TRUE(sidebar.contains(QUrl::fromLocalFile(b)));
  EXPECT_EQ(directory, QFileInfo(ToQ(folder / "start")).absoluteFilePath());
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// Open at the window's first size, with its replace row, the find bar
// covers no control of the main tab, and every control stays whole on its
// page.
TEST_F(WindowTest, TheFindBarHidesNoControlOfTheMainTab) {
  window->resize(kWindowWidth, kWindowHeight);
  QApplication::processEvents();
  QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
  QApplication::processEvents();
  auto* bar = Find<QWidget>("findBar");
  ASSERT_TRUE(bar->isVisible());
  ASSERT_TRUE(Find<QWidget>("replaceRow")->isVisible());
  const QRect barRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
  EXPECT_TRUE(window->rect().contains(barRect));
  QWidget* page = window->MainPage()->widget(kMainSheet);
  for (QWidget* child : page->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!child->isVisible()) continue;
    const QRect shown(child->mapTo(window.get(), QPoint(0, 0)), child->size());
    EXPECT_FALSE(shown.intersects(barRect)) << child->objectName().toStdString();
    EXPECT_TRUE(page->rect().contains(child->geometry())) << child->objectName().toStdString();
  }
}

// The find bar at the window's smallest size: the replace row lies wholly
// inside the bar, which lies inside the window; Esc closes it; it belongs
// to the main tab, so another tab never has it over its controls.
TEST_F(WindowTest, TheFindBarFitsClosesWithEscAndStaysOnTheMainTab) {
  window->resize(window->minimumSizeHint().expandedTo(window->minimumSize()));
  QApplication::processEvents();
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  QTest::keyClick(window.get(), Qt::Key_H, Qt::ControlModifier);
  QApplication::processEvents();
  auto* bar = Find<QWidget>("findBar");
  auto* row = Find<QWidget>("replaceRow");
  ASSERT_TRUE(bar->isVisible());
  ASSERT_TRUE(row->isVisible());
  EXPECT_TRUE(bar->rect().contains(row->geometry())) << "the replace row is not clipped";
  for (const char* name : {"replaceEdit", "replaceButton", "replaceAllButton"}) {
    auto* widget = Find<QWidget>(name);
    EXPECT_TRUE(bar->rect().contains(QRect(widget->mapTo(bar, QPoint(0, 0)), widget->size())))
        << name;
  }
  EXPECT_TRUE(window->rect().contains(bar->geometry()));

  QTest::keyClick(Find<QLineEdit>("findEdit"), Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_FALSE(form->findBar.bar.Visible());

  // Opened from another tab, it takes the author to the main tab; leaving
  // the main tab closes it.
  window->MainPage()->setCurrentIndex(kOptionSheet);
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  EXPECT_EQ(window->MainPage()->currentIndex(), kMainSheet);
  EXPECT_TRUE(bar->isVisible());
  window->MainPage()->setCurrentIndex(kMaterialSheet);
  EXPECT_FALSE(bar->isVisible());
}

}  // namespace
}  // namespace kestrel::testing

namespace kestrel::testing {
namespace {

// F12 shows the preview but leaves the keys with the editor: Ctrl+Z right
// after it undoes the last edit; the preview names the project.
TEST_F(WindowTest, PublishingLeavesTheKeyboardWithTheEditor) {
  folder.Write("kpw.html", "<html><body>player</body></html>");
  auto* text = Find<QTextEdit>("MainTxt");
  text->setFocus();
  QTest::keyClicks(text, "words");
  ASSERT_EQ(form->editor.MainTxt.Text(), "words");
  QTest::keyClick(text, Qt::Key_F12);
  ASSERT_EQ(window->MainPage()->currentIndex(), kCheckSheet);
  const QWidget* web = platform.QtWeb().View();
  QWidget* focus = QApplication::focusWidget();
  EXPECT_FALSE(web && focus && (focus == web || web->isAncestorOf(focus)));
  EXPECT_EQ(Find<QLabel>("previewLabel")->text(), "動作確認: 無題");
  QTest::keyClick(focus ? focus : window.get(), Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->editor.MainTxt.Text(), "");
}

}  // namespace
}  // namespace kestrel::testing
