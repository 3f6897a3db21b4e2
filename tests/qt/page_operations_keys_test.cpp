// The three page commands from their keys and the context menu, with the
// page-text box focused as it is while the author writes.
#include <QAction>
#include <QMenu>
#include <QTextEdit>

#include "qt/qt_fixture.h"
#include "qt/qt_text.h"
#include "core/scenario/page_operations_fixture.h"

namespace kestrel::testing {
namespace {

using Strings = std::vector<std::string>;

class PageKeysTest : public WindowTest {
 protected:
  void Load(const std::vector<int>& sections, int row) {
    form->project.EditPage() = PageTable(sections);
    form->project.EditPage().SetCell(col::kTxtType, 0, "0");  // 4 lines
    form->project.SetCursor({row, row});
    form->editor.SetMainDataToEdit();
    text = Find<QTextEdit>("MainTxt");
    text->setFocus();
    QApplication::processEvents();
  }
  Strings Pages() const { return SectionColumn(form->mainDataGrid, col::kPage); }
  QTextEdit* text = nullptr;
};

TEST_F(PageKeysTest, CtrlInsertAndCtrlDeleteInsertAndDeletePages) {
  Load({1, 1, 1}, 1);
  QTest::keyClick(text, Qt::Key_Insert, Qt::ControlModifier);
  EXPECT_EQ(Pages(), (Strings{"1", "2", "3", "4"}));
  EXPECT_EQ(SectionColumn(form->mainDataGrid, col::kBgp), (Strings{"p1s1", "", "p2s1", "p3s1"}));
  EXPECT_EQ(form->Row(), 1);

  form->project.SetCursor(AtPageTop(3));
  form->editor.SetMainDataToEdit();
  QTest::keyClick(text, Qt::Key_Delete, Qt::ControlModifier);
  EXPECT_EQ(SectionColumn(form->mainDataGrid, col::kBgp), (Strings{"p1s1", "", "p3s1"}));
  EXPECT_EQ(form->Row(), 3);
  EXPECT_EQ(text->toPlainText(), "text 3");
}

TEST_F(PageKeysTest, CtrlShiftInsertMovesTheOverflowLinesWithoutEditingTheText) {
  Load({1}, 1);
  form->editor.MainTxt.UserSetText("1\n2\n3\n4\n5\n6");
  QTest::keyClick(text, Qt::Key_Insert, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(Pages(), (Strings{"1", "2"}));
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 1), "1\\n2\\n3\\n4");
  EXPECT_EQ(form->mainDataGrid.Cell(col::kText, 2), "5\\n6");
  EXPECT_EQ(text->toPlainText(), "1\n2\n3\n4");
}

TEST_F(PageKeysTest, ContextMenuRunsTheSameCommands) {
  Load({1, 1}, 2);
  QAction* insert = nullptr;
  QAction* remove = nullptr;
  for (QAction* action : window->ContextMenu()->actions()) {
    if (action->text() == "次のページに挿入(&Ins)") insert = action;
    if (action->text() == "現在のページを削除(&Del)") remove = action;
  }
  ASSERT_NE(insert, nullptr);
  ASSERT_NE(remove, nullptr);
  insert->trigger();
  EXPECT_EQ(Pages(), (Strings{"1", "2", "3"}));
  remove->trigger();
  remove->trigger();
  EXPECT_EQ(Pages(), (Strings{"1"}));
  remove->trigger();  // the only page stays
  EXPECT_EQ(Pages(), (Strings{"1"}));
  EXPECT_TRUE(platform.messages.empty());
}

}  // namespace
}  // namespace kestrel::testing
