// The page overview in the window: F6, the tiles' keys, a drag, the
// clipboard keys, thumbnails (drawn anew for a replaced picture file), and
// the find bar.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>
#include <chrono>
#include <filesystem>

#include "qt/qt_text.h"
#include "support/tables.h"
#include "support/show_afresh.h"

#include "qt/overview_view.h"
#include "qt/qt_fixture.h"
#include "core/scenario/page_operations_fixture.h"

namespace kestrel {
namespace {

using testing::SectionColumn;
using Strings = std::vector<std::string>;
using Ints = std::vector<int>;

struct OverviewWindow : testing::WindowTest {
  void SetUp() override {
    WindowTest::SetUp();
    Grid t = testing::PageTable({1, 2, 1, 1});
    t.SetCell(col::kStageColor, 4, "255");  // page 3: a red stage
    form->project.EditPage() = t;
    form->project.StartFresh();
    testing::ShowAfresh(*form);
    QTest::keyClick(window.get(), Qt::Key_F6);
    view = window->Overview();
    ASSERT_NE(view, nullptr);
    QApplication::processEvents();
  }
  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(view, key, modifiers);
    QApplication::processEvents();
  }
  QPoint Centre(int page) const { return view->TileRect(page).center(); }
  Strings Backgrounds() const { return SectionColumn(form->mainDataGrid, col::kBgp); }
  qt::OverviewView* view = nullptr;
};

TEST_F(OverviewWindow, KeysSelectMoveCopyPasteAndOpen) {
  EXPECT_EQ(form->MainPage.Index(), kOverviewSheet);
  EXPECT_TRUE(view->hasFocus());
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Centre(2));
  EXPECT_EQ(form->overview.Selection(), Ints{2});
  Key(Qt::Key_Right);
  EXPECT_EQ(form->overview.Selection(), Ints{3});
  Key(Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(form->overview.Selection(), (Ints{3, 4}));

  Key(Qt::Key_Up, Qt::AltModifier);
  EXPECT_EQ(Backgrounds(), (Strings{"p1s1", "p3s1", "p4s1", "p2s1", "p2s2"}));
  EXPECT_EQ(form->overview.Selection(), (Ints{2, 3}));

  Key(Qt::Key_C, Qt::ControlModifier);
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Centre(4));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(Backgrounds(),
            (Strings{"p1s1", "p3s1", "p4s1", "p2s1", "p2s2", "p3s1", "p4s1"}));
  Key(Qt::Key_D, Qt::ControlModifier);
  EXPECT_EQ(form->overview.PageCount(), 8);
  Key(Qt::Key_X, Qt::ControlModifier);
  EXPECT_EQ(form->overview.PageCount(), 6);
  // Ctrl+Z takes back the cut.
  Key(Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(form->overview.PageCount(), 8);

  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Centre(2));
  Key(Qt::Key_Return);
  EXPECT_EQ(form->MainPage.Index(), kMainSheet);
  EXPECT_EQ(form->editor.MainTxt.Text(), "text 3");
}

TEST_F(OverviewWindow, ADragMovesTheSelectedPages) {
  QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, Centre(1));
  QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::ShiftModifier, Centre(2));
  ASSERT_EQ(form->overview.Selection(), (Ints{1, 2}));
  // Pressed on page 1, dropped on the right half of page 4.
  const QPoint from = Centre(1);
  const QPoint to = view->TileRect(4).center() + QPoint(qt::OverviewView::kTileWidth / 4, 0);
  QTest::mousePress(view->viewport(), Qt::LeftButton, {}, from);
  QMouseEvent move(QEvent::MouseMove, QPointF(to), QPointF(view->viewport()->mapToGlobal(to)),
                   Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(view->viewport(), &move);
  EXPECT_EQ(view->DropTarget(), std::optional<int>(5));
  QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, to);
  EXPECT_EQ(Backgrounds(), (Strings{"p3s1", "p4s1", "p1s1", "p2s1", "p2s2"}));
  EXPECT_EQ(form->overview.Selection(), (Ints{3, 4}));
  EXPECT_EQ(form->project.Journal().UndoSteps(), 1);
  EXPECT_FALSE(view->DropTarget());
}

TEST_F(OverviewWindow, ThumbnailsAreDrawnForTheTilesOnScreen) {
  // Page 3's background name is registered nowhere: its thumbnail is hatched.
  view->DrawPendingThumbnails();
  const QPixmap* hatched = view->Thumbnails().Stale(3);
  ASSERT_NE(hatched, nullptr);
  EXPECT_NE(hatched->toImage().pixelColor(2, 2), QColor(255, 0, 0));
  form->BeginEdit();
  form->project.EditPage().SetCell(col::kBgp, 4, "");
  form->EndEdit();
  view->DrawPendingThumbnails();
  EXPECT_EQ(view->Thumbnails().Count(), 4);
  const QPixmap* red = view->Thumbnails().Stale(3);
  ASSERT_NE(red, nullptr);
  EXPECT_EQ(red->size(), qt::OverviewView::kThumbnailSize);
  EXPECT_EQ(red->toImage().pixelColor(2, 2), QColor(255, 0, 0));
  // A changed stage is drawn again.
  form->BeginEdit();
  form->project.EditPage().SetCell(col::kStageColor, 4, "65280");
  form->EndEdit();
  view->DrawPendingThumbnails();
  EXPECT_EQ(view->Thumbnails().Stale(3)->toImage().pixelColor(2, 2), QColor(0, 255, 0));
}

// A picture file replaced on disk under the same name is drawn anew, not
// kept from its old version.
TEST_F(OverviewWindow, AThumbnailShowsTheNewVersionOfAReplacedPicture) {
  const std::string file = folder / "bgp/hall.png";
  const auto paint = [&](Qt::GlobalColor color) {
    QImage image(64, 48, QImage::Format_RGB32);
    image.fill(color);
    ASSERT_TRUE(image.save(qt::ToQ(file)));
  };
  paint(Qt::blue);
  form->BeginEdit();
  testing::AppendListRow(form->project.EditMaterials().BGPMaterialGrid, {"hall", "hall.png"});
  form->project.EditPage().SetCell(col::kBgp, 1, "hall");
  form->EndEdit();
  view->DrawPendingThumbnails();
  const QPoint middle(qt::OverviewView::kThumbnailSize.width() / 2,
                      qt::OverviewView::kThumbnailSize.height() / 4);
  ASSERT_NE(view->Thumbnails().Stale(1), nullptr);
  EXPECT_EQ(view->Thumbnails().Stale(1)->toImage().pixelColor(middle), QColor(Qt::blue));
  // The same size, a later time.
  paint(Qt::yellow);
  std::filesystem::last_write_time(
      file, std::filesystem::last_write_time(file) + std::chrono::seconds(2));
  QTRY_COMPARE_WITH_TIMEOUT(
      (view->DrawPendingThumbnails(), view->Thumbnails().Stale(1)->toImage().pixelColor(middle)),
      QColor(Qt::yellow), 5000);

  // Moved away, the picture is hatched; moved back with its old time
  // stamp, it is shown again.
  const std::string away = folder / "hall.png";
  std::filesystem::rename(file, away);
  QTRY_VERIFY_WITH_TIMEOUT(
      (view->DrawPendingThumbnails(),
       view->Thumbnails().Stale(1)->toImage().pixelColor(middle) != QColor(Qt::yellow)),
      5000);
  std::filesystem::rename(away, file);
  QTRY_COMPARE_WITH_TIMEOUT(
      (view->DrawPendingThumbnails(), view->Thumbnails().Stale(1)->toImage().pixelColor(middle)),
      QColor(Qt::yellow), 5000);
}

TEST_F(OverviewWindow, TheFindBarFindsAndSelectsTheMatchInThePageText) {
  QTest::keyClick(window.get(), Qt::Key_F, Qt::ControlModifier);
  auto* find = Find<QLineEdit>("findEdit");
  ASSERT_TRUE(find->isVisible());
  EXPECT_TRUE(find->hasFocus());
  QTest::keyClicks(find, "text 4");
  QTest::keyClick(find, Qt::Key_Return);
  EXPECT_EQ(form->MainPage.Index(), kMainSheet);
  EXPECT_EQ(form->PageTop(), 5);
  auto* page = Find<QTextEdit>("MainTxt");
  EXPECT_EQ(page->textCursor().selectedText(), "text 4");
  EXPECT_EQ(Find<QLabel>("findCountLabel")->text(), "1 / 1 件　4ページ 1セクション");
}

}  // namespace
}  // namespace kestrel
