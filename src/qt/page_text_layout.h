// The page text's document layout: plain text in blocks of lines of one
// fixed height, each block wrapped at the document's width with the
// document's text option, placed and drawn as Qt's own layout places and
// draws such a text.
//
// Unlike Qt's own layout it keeps its lines when the document is only asked
// to be laid out again: when neither the text nor anything that shapes the
// lines (the width, the text option, the font, the margin) has changed
// since. Qt's layout shapes the whole text again each time, and a text box
// given another document is always asked. This is what lets the editor keep
// the laid-out documents of the last few pages and show one again without
// shaping its text again.
//
// It also keeps what its last drawings made of the pixels under them: drawn
// again over the same pixels with the same text, marks and caret, the text
// box gets the kept pixels instead of every glyph blended again. Only a
// drawing straight onto an image (the window's backing store) is kept.
#pragma once

#include <QAbstractTextDocumentLayout>
#include <QFont>
#include <QRect>
#include <QSizeF>
#include <QTextOption>

class QImage;
class QTextDocument;

namespace kestrel::qt {

// Whether two text options would lay a text out alike (QTextOption has no
// comparison of its own).
bool SameTextOption(const QTextOption& a, const QTextOption& b);

class PageTextLayout : public QAbstractTextDocumentLayout {
 public:
  // Installs itself as the layout of `document`, which owns it. A block of
  // a fixed line height has its lines that far apart, with the baseline
  // where Qt puts it; any other block has lines of the font's height.
  explicit PageTextLayout(QTextDocument* document);

  void draw(QPainter* painter, const PaintContext& context) override;
  int hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const override;
  int pageCount() const override { return 1; }
  QSizeF documentSize() const override { return size_; }
  QRectF frameBoundingRect(QTextFrame* frame) const override;
  QRectF blockBoundingRect(const QTextBlock& block) const override;

  // How many blocks were shaped, and how many drawings came from kept
  // pixels, since the layout was made.
  int ShapedBlocks() const { return shaped_; }
  int KeptDrawings() const { return keptDrawings_; }

 protected:
  void documentChanged(int from, int charsRemoved, int charsAdded) override;

 private:
  // What the lines of every block depend on besides its own text.
  struct Shape {
    qreal width = -1;
    qreal margin = 0;
    QFont font;
    QTextOption option;
    int dpi = 0;
  };
  Shape CurrentShape() const;
  static bool SameShape(const Shape& a, const Shape& b);
  // Shapes and breaks one block into lines starting at `top`.
  void LayOutBlock(const QTextBlock& block, qreal top, qreal width);

  void DrawText(QPainter* painter, const PaintContext& context, int cursorWidth);
  // The image the painter paints on and the part of it `context` covers.
  static const QImage* Target(QPainter* painter, const QRectF& clip, QRect* area);
  static bool SamePixels(const QImage& image, const QRect& area, const QImage& kept);
  static void CopyPixels(const QImage& image, const QRect& area, QImage* copy);

  Shape laidOut_;
  // Unique among all layouts: a drawing kept for one layout's lines never
  // answers for another's.
  quint64 generation_ = 0;
  int keptDrawings_ = 0;
  bool textChanged_ = true;
  QSizeF size_;
  int shaped_ = 0;
};

}  // namespace kestrel::qt
