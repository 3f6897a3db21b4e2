// The page text's own layout places, draws and hit-tests a text exactly as
// Qt's layout does, and keeps its lines when only asked to lay out again.
#include <gtest/gtest.h>

#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStyleHints>
#include <QTest>
#include <QTextBlock>
#include <QTextEdit>
#include <QTextLayout>
#include <string>

#include "ui/controls.h"
#include "qt/binders.h"
#include "qt/page_text.h"
#include "qt/page_text_layout.h"
#include "qt/qt_text.h"

namespace kestrel::testing {
namespace {

using qt::ToQ;

// Two page-text boxes side by side in one window: one with Qt's layout, one
// with the page text's.
class PageTextLayoutTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QGuiApplication::styleHints()->setCursorFlashTime(0);  // the caret never blinks off
    window.resize(1200, 500);
    for (int i = 0; i < 2; ++i) {
      edits[i] = new QTextEdit(&window);
      edits[i]->setGeometry(i * 600, 0, 573, 90);
      qt::ConfigurePageTextEdit(edits[i]);
      qt::BindTextEdit(edits[i], models[i], qt::kPageTextLineHeight);
    }
    ours = new qt::PageTextLayout(edits[1]->document());
    window.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.setFocus();  // neither box shows a caret until a test gives it the focus
  }
  void TearDown() override { QGuiApplication::styleHints()->setCursorFlashTime(1000); }

  void SetText(const std::string& text) {
    for (TextBox& model : models) model.SetText(text);
  }
  QImage Look(int i) { return edits[i]->viewport()->grab().toImage(); }
  // Both boxes drawn in turn with the keyboard focus (and so the caret).
  void ExpectSameLook(const std::string& what) {
    EXPECT_EQ(Look(0), Look(1)) << what;
    for (QTextEdit* edit : edits) {
      edit->setFocus();
      ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    }
    edits[1]->setFocus();
    const QImage focused1 = Look(1);
    edits[0]->setFocus();
    EXPECT_EQ(Look(0), focused1) << what << " (focused)";
    window.setFocus();
  }
  void ExpectSameGeometry(const std::string& what) {
    QTextDocument* docs[] = {edits[0]->document(), edits[1]->document()};
    ASSERT_EQ(docs[0]->blockCount(), docs[1]->blockCount()) << what;
    EXPECT_EQ(docs[0]->size(), docs[1]->size()) << what;
    for (QTextBlock a = docs[0]->begin(), b = docs[1]->begin(); a.isValid();
         a = a.next(), b = b.next()) {
      EXPECT_EQ(docs[0]->documentLayout()->blockBoundingRect(a),
                docs[1]->documentLayout()->blockBoundingRect(b))
          << what << " block " << a.blockNumber();
      ASSERT_EQ(a.layout()->lineCount(), b.layout()->lineCount()) << what;
      for (int i = 0; i < a.layout()->lineCount(); ++i) {
        EXPECT_EQ(a.layout()->lineAt(i).y(), b.layout()->lineAt(i).y()) << what;
        EXPECT_EQ(a.layout()->lineAt(i).textStart(), b.layout()->lineAt(i).textStart()) << what;
      }
    }
    EXPECT_EQ(edits[0]->verticalScrollBar()->maximum(), edits[1]->verticalScrollBar()->maximum())
        << what;
    for (int y = -5; y < 200; y += 7) {
      for (int x = -5; x < 600; x += 37) {
        EXPECT_EQ(edits[0]->cursorForPosition(QPoint(x, y)).position(),
                  edits[1]->cursorForPosition(QPoint(x, y)).position())
            << what << " at " << x << "," << y;
      }
    }
    const int end = docs[0]->characterCount() - 1;
    for (int at : {0, 1, end / 2, end}) {
      QTextCursor c0(docs[0]), c1(docs[1]);
      c0.setPosition(at);
      c1.setPosition(at);
      EXPECT_EQ(edits[0]->cursorRect(c0), edits[1]->cursorRect(c1)) << what << " caret " << at;
    }
  }

  TextBox models[2];  // outlive the boxes bound to them
  QWidget window;
  QTextEdit* edits[2] = {};
  qt::PageTextLayout* ours = nullptr;
};

TEST_F(PageTextLayoutTest, PlacesDrawsAndHitsAsQtsLayout) {
  const struct {
    const char* what;
    std::string text;
  } cases[] = {
      {"empty", ""},
      {"one line", "こんにちは、世界。"},
      {"several lines", "「おはよう」\n彼女はそう言って、\n窓の外を見た。"},
      {"a wrapped line", std::string(60, 'a') + "あいうえおかきくけこさしすせそたちつてとなにぬねの"},
      {"empty lines and a final break", "a\n\n\nb\n"},
      {"half-width kana and marks", "ｱｲｳｴｵｶﾞｷﾞ ﾞa\tタブ\t\tの後"},
      {"no glyph and user-defined", "∑∑\uE000\uE001─│┌┐"},
      {"longer than the box", "一\n二\n三\n四\n五\n六\n七\n八\n九\n十"},
  };
  for (const auto& c : cases) {
    SetText(c.text);
    ExpectSameGeometry(c.what);
    ExpectSameLook(c.what);
    for (QTextEdit* edit : edits) {
      QTextCursor cursor = edit->textCursor();
      cursor.setPosition(std::min(2, edit->document()->characterCount() - 1));
      cursor.movePosition(QTextCursor::End, QTextCursor::KeepAnchor);
      edit->setTextCursor(cursor);
    }
    ExpectSameLook(std::string(c.what) + ", selected");
    for (QTextEdit* edit : edits) {
      QTextEdit::ExtraSelection mark;
      mark.cursor = QTextCursor(edit->document());
      mark.cursor.setPosition(std::min(1, edit->document()->characterCount() - 1));
      mark.cursor.movePosition(QTextCursor::NextCharacter, QTextCursor::KeepAnchor, 2);
      mark.format.setBackground(Qt::yellow);
      edit->setExtraSelections({mark});
      edit->moveCursor(QTextCursor::End);
      edit->verticalScrollBar()->setValue(edit->verticalScrollBar()->maximum());
    }
    ExpectSameLook(std::string(c.what) + ", marked and scrolled");
    for (QTextEdit* edit : edits) {
      edit->setExtraSelections({});
      edit->verticalScrollBar()->setValue(0);
    }
  }
}

TEST_F(PageTextLayoutTest, TypingAndMovingTheCaretFollowQtsLayout) {
  SetText("一行目\n二行目は少し長い");
  for (QTextEdit* edit : edits) {
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_Down);
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, "abc");
    QTest::keyClick(edit, Qt::Key_Return);
    QTest::keyClicks(edit, std::string(70, 'x').c_str());
    QTest::keyClick(edit, Qt::Key_Up);
    QTest::keyClick(edit, Qt::Key_Backspace);
  }
  EXPECT_EQ(edits[0]->toPlainText(), edits[1]->toPlainText());
  EXPECT_EQ(edits[0]->textCursor().position(), edits[1]->textCursor().position());
  ExpectSameGeometry("typed");
  window.setFocus();
  ExpectSameLook("typed");
}

TEST_F(PageTextLayoutTest, ADocumentShownAgainIsNotShapedAgain) {
  SetText("ページの本文\n二行目");
  auto* kept = new QTextDocument(edits[1]);
  kept->setDefaultFont(edits[1]->document()->defaultFont());
  kept->setDefaultTextOption(edits[1]->document()->defaultTextOption());
  kept->setDocumentMargin(0);
  kept->setPageSize(edits[1]->document()->pageSize());
  auto* keptLayout = new qt::PageTextLayout(kept);
  QTextCursor cursor(kept);
  QTextBlockFormat height;
  height.setLineHeight(qt::kPageTextLineHeight, QTextBlockFormat::FixedHeight);
  cursor.setBlockFormat(height);
  cursor.insertText("別のページ\nもう一行");
  const int shaped = keptLayout->ShapedBlocks();
  int redraws = 0;
  QObject::connect(keptLayout, &QAbstractTextDocumentLayout::update, [&redraws] { ++redraws; });
  edits[1]->setDocument(kept);
  EXPECT_EQ(keptLayout->ShapedBlocks(), shaped);
  EXPECT_GT(redraws, 0) << "the box is asked to draw it";
  EXPECT_EQ(edits[1]->toPlainText(), "別のページ\nもう一行");
  // A change of width does lay it out again.
  kept->setPageSize(QSizeF(100, -1));
  EXPECT_GT(keptLayout->ShapedBlocks(), shaped);
}

TEST_F(PageTextLayoutTest, DrawingOverTheSamePixelsAgainPutsBackWhatItDrew) {
  for (QTextEdit* edit : edits) edit->viewport()->setAutoFillBackground(false);
  // What a box draws over a stage of `under`, as the window's backing store
  // gets it: straight onto an image.
  const auto drawOver = [this](int i, const QColor& under) {
    QImage image(edits[i]->viewport()->size(), QImage::Format_RGB32);
    image.fill(under);
    QPainter(&image).fillRect(0, 30, 200, 20, Qt::darkBlue);
    edits[i]->viewport()->render(&image, QPoint(), QRegion(), QWidget::RenderFlags());
    return image;
  };
  const auto expectSame = [&](const QColor& under, const std::string& what) {
    EXPECT_EQ(drawOver(1, under), drawOver(0, under)) << what;
  };
  SetText("一行目の本文\n二行目は青い帯の上");
  expectSame(Qt::cyan, "first");
  const int kept = ours->KeptDrawings();
  expectSame(Qt::cyan, "again");
  EXPECT_EQ(ours->KeptDrawings(), kept + 1);
  expectSame(Qt::magenta, "other pixels under it");
  EXPECT_EQ(ours->KeptDrawings(), kept + 1);
  for (QTextEdit* edit : edits) {
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(1);
    cursor.setPosition(8, QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
  }
  expectSame(Qt::cyan, "a selection");
  SetText("別のページ");
  expectSame(Qt::cyan, "another text");
  edits[1]->setFocus();
  const QImage focused = drawOver(1, Qt::cyan);
  edits[0]->setFocus();
  EXPECT_EQ(focused, drawOver(0, Qt::cyan)) << "with the caret";
  window.setFocus();
  SetText("一行目の本文\n二行目は青い帯の上");
  expectSame(Qt::cyan, "the first text again");
  EXPECT_EQ(ours->KeptDrawings(), kept + 1);
}

}  // namespace
}  // namespace kestrel::testing
