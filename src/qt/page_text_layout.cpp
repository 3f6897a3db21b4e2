// The page text's document layout.
#include "qt/page_text_layout.h"

#include <QImage>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextDocument>
#include <QTextLayout>
#include <QTransform>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <list>
#include <vector>

namespace kestrel::qt {
namespace {

// Qt's text layout works in 1/64 pixels.
qint64 Fixed(qreal value) { return static_cast<qint64>(std::lround(value * 64)); }

// The lines of some layout, as they stand.
quint64 NextGeneration() {
  static quint64 last = 0;
  return ++last;
}

// What one drawing depended on, and what it made of the pixels under it.
struct Drawing {
  quint64 generation = 0;  // of the lines
  QRectF clip;
  QRect area;  // on the image
  QTransform transform;
  int cursor = -1;
  int cursorWidth = 1;
  QRgb ink = 0;
  std::vector<int> marks;  // start, end and position of each
  std::vector<QTextCharFormat> markFormats;
  QImage under;
  QImage drawn;
};

// The last drawings of all page texts (they are drawn on the window's
// thread only): the pages around the current one, each perhaps with and
// without its caret. Their pictures are reused, not allocated again.
std::list<Drawing>& LastDrawings() {
  static std::list<Drawing> drawings;
  return drawings;
}
constexpr size_t kKeptDrawings = 6;
// A caret blinking repaints a sliver: not worth keeping.
constexpr int kSmallestKept = 32;

}  // namespace

PageTextLayout::PageTextLayout(QTextDocument* document) : QAbstractTextDocumentLayout(document) {
  connect(document, &QTextDocument::contentsChange, this, [this] { textChanged_ = true; });
  document->setDocumentLayout(this);
}

PageTextLayout::Shape PageTextLayout::CurrentShape() const {
  const QTextDocument* doc = document();
  Shape shape;
  shape.width = doc->pageSize().width();
  shape.margin = doc->documentMargin();
  shape.font = doc->defaultFont();
  shape.option = doc->defaultTextOption();
  shape.dpi = paintDevice() ? paintDevice()->logicalDpiY() : 0;
  return shape;
}

bool SameTextOption(const QTextOption& a, const QTextOption& b) {
  return a.alignment() == b.alignment() && a.wrapMode() == b.wrapMode() && a.flags() == b.flags() &&
         a.textDirection() == b.textDirection() && a.tabStopDistance() == b.tabStopDistance() &&
         a.tabs() == b.tabs() && a.useDesignMetrics() == b.useDesignMetrics();
}

bool PageTextLayout::SameShape(const Shape& a, const Shape& b) {
  // The option carries the document's design metrics too.
  return a.width == b.width && a.margin == b.margin && a.font == b.font && a.dpi == b.dpi &&
         SameTextOption(a.option, b.option);
}

void PageTextLayout::documentChanged(int from, int charsRemoved, int charsAdded) {
  const QTextDocument* doc = document();
  const Shape shape = CurrentShape();
  const bool reshape = !SameShape(shape, laidOut_);
  // Asked to lay the whole document out again (a new width, font or text
  // option, or another text box showing it): the lines still stand when
  // none of that changed and the text is as it was.
  const bool wholeAgain = from == 0 && charsRemoved == 0 && charsAdded == doc->characterCount();
  if (wholeAgain && !reshape && !textChanged_) {
    // Shown anew perhaps (a text box given this document): drawn again all
    // the same.
    Q_EMIT update(QRectF(0, 0, 1e9, 1e9));
    return;
  }
  textChanged_ = false;
  laidOut_ = shape;
  generation_ = NextGeneration();

  const qreal width = shape.width < 0 ? -1 : std::max<qreal>(0, shape.width - 2 * shape.margin);
  const int changedEnd = from + charsAdded;
  qreal top = shape.margin;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    QTextLayout* layout = block.layout();
    const bool changed = block.position() <= changedEnd && block.position() + block.length() > from;
    if (reshape || changed || layout->lineCount() == 0) {
      LayOutBlock(block, top, width);
    } else {
      layout->setPosition(QPointF(shape.margin, top));
    }
    const QTextBlockFormat format = block.blockFormat();
    for (int i = 0; i < layout->lineCount(); ++i) {
      top += format.lineHeightType() == QTextBlockFormat::FixedHeight
                 ? format.lineHeight()
                 : layout->lineAt(i).height();
    }
  }
  const QSizeF size(std::max<qreal>(shape.width, 0), top + shape.margin);
  if (size != size_) {
    size_ = size;
    Q_EMIT documentSizeChanged(size_);
  }
  Q_EMIT update(QRectF(0, 0, 1e9, 1e9));
}

void PageTextLayout::LayOutBlock(const QTextBlock& block, qreal top, qreal width) {
  QTextLayout* layout = block.layout();
  const QTextBlockFormat format = block.blockFormat();
  QTextOption option = document()->defaultTextOption();
  const Qt::LayoutDirection direction = block.textDirection();
  option.setTextDirection(direction);
  option.setAlignment(QStyle::visualAlignment(direction, format.alignment()));
  if (format.nonBreakableLines() || width < 0) option.setWrapMode(QTextOption::ManualWrap);
  layout->setTextOption(option);
  // The glyphs shaped here are kept for painting, which would otherwise
  // shape every line again.
  layout->setCacheEnabled(true);
  layout->setPosition(QPointF(laidOut_.margin, top));
  const bool fixed = format.lineHeightType() == QTextBlockFormat::FixedHeight;
  const qint64 height = Fixed(format.lineHeight());
  qint64 y = 0;
  layout->beginLayout();
  for (;;) {
    QTextLine line = layout->createLine();
    if (!line.isValid()) break;
    line.setLeadingIncluded(true);
    if (width >= 0) line.setLineWidth(width);
    if (fixed) {
      // In a fixed height the baseline lies at four fifths of it.
      const qint64 adjust =
          Fixed(line.ascent()) + Fixed(std::max<qreal>(line.leading(), 0)) - height * 4 / 5;
      line.setPosition(QPointF(0, static_cast<qreal>(y - adjust) / 64));
      y += height;
    } else {
      line.setPosition(QPointF(0, static_cast<qreal>(y) / 64));
      y += Fixed(line.height());
    }
  }
  layout->endLayout();
  ++shaped_;
}

QRectF PageTextLayout::blockBoundingRect(const QTextBlock& block) const {
  if (!block.isValid()) return {};
  const QTextLayout* layout = block.layout();
  QRectF rect = layout->boundingRect();
  rect.moveTopLeft(layout->position());
  return rect;
}

QRectF PageTextLayout::frameBoundingRect(QTextFrame*) const { return QRectF(QPointF(), size_); }

int PageTextLayout::hitTest(const QPointF& point, Qt::HitTestAccuracy accuracy) const {
  const QTextDocument* doc = document();
  int position = 0;
  bool exact = false;
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    const QRectF box = blockBoundingRect(block);
    if (point.y() < box.top()) {
      position = block.position();
      break;
    }
    if (point.y() > box.bottom()) {
      position = block.position() + block.length() - 1;
      continue;
    }
    const QPointF inside = point - layout->position();
    int offset = 0;
    for (int i = 0; i < layout->lineCount(); ++i) {
      const QTextLine line = layout->lineAt(i);
      const QRectF lineBox = line.naturalTextRect();
      if (lineBox.top() > inside.y()) {
        offset = std::min(offset, line.textStart());
      } else if (lineBox.bottom() <= inside.y()) {
        offset = std::max(offset, line.textStart() + line.textLength());
      } else {
        exact = lineBox.left() <= inside.x() && lineBox.right() >= inside.x();
        offset = line.xToCursor(inside.x(), accuracy == Qt::ExactHit
                                                 ? QTextLine::CursorOnCharacter
                                                 : QTextLine::CursorBetweenCharacters);
        break;
      }
    }
    position = block.position() + offset;
    break;
  }
  if (accuracy == Qt::ExactHit && !exact) return -1;
  return position;
}

void PageTextLayout::draw(QPainter* painter, const PaintContext& context) {
  bool widthKnown = false;
  int cursorWidth = property("cursorWidth").toInt(&widthKnown);
  if (!widthKnown) cursorWidth = 1;
  QRect area;
  const QImage* target = context.clip.isValid() ? Target(painter, context.clip, &area) : nullptr;
  if (target == nullptr || area.width() < kSmallestKept || area.height() < kSmallestKept) {
    DrawText(painter, context, cursorWidth);
    return;
  }
  Drawing now;
  now.generation = generation_;
  now.clip = context.clip;
  now.area = area;
  now.transform = painter->deviceTransform();
  now.cursor = context.cursorPosition;
  now.cursorWidth = cursorWidth;
  now.ink = context.palette.color(QPalette::Text).rgba();
  for (const Selection& selection : context.selections) {
    if (selection.cursor.document() != document()) continue;
    now.marks.insert(now.marks.end(), {selection.cursor.selectionStart(),
                                       selection.cursor.selectionEnd(),
                                       selection.cursor.position()});
    now.markFormats.push_back(selection.format);
  }
  const auto same = [&now](const Drawing& d) {
    return d.generation == now.generation && d.clip == now.clip && d.area == now.area &&
           d.transform == now.transform && d.cursor == now.cursor &&
           d.cursorWidth == now.cursorWidth && d.ink == now.ink && d.marks == now.marks &&
           d.markFormats == now.markFormats;
  };
  std::list<Drawing>& drawings = LastDrawings();
  for (auto kept = drawings.begin(); kept != drawings.end(); ++kept) {
    if (!same(*kept) || !SamePixels(*target, area, kept->under)) continue;
    drawings.splice(drawings.begin(), drawings, kept);
    painter->save();
    painter->setCompositionMode(QPainter::CompositionMode_Source);
    painter->drawImage(painter->deviceTransform().inverted().mapRect(QRectF(area)),
                       drawings.front().drawn);
    painter->restore();
    ++keptDrawings_;
    return;
  }
  // The oldest drawing's pictures are written over rather than allocated
  // again: a new allocation costs the window's thread its page faults.
  if (drawings.size() >= kKeptDrawings) {
    now.under = std::move(drawings.back().under);
    now.drawn = std::move(drawings.back().drawn);
    drawings.pop_back();
  }
  CopyPixels(*target, area, &now.under);
  DrawText(painter, context, cursorWidth);
  CopyPixels(*target, area, &now.drawn);
  drawings.push_front(std::move(now));
}

const QImage* PageTextLayout::Target(QPainter* painter, const QRectF& clip, QRect* area) {
  const QPaintEngine* engine = painter->paintEngine();
  const QPaintDevice* device = engine != nullptr ? engine->paintDevice() : nullptr;
  if (device == nullptr || device->devType() != QInternal::Image) return nullptr;
  const auto* image = static_cast<const QImage*>(device);
  const QTransform& transform = painter->deviceTransform();
  if (image->depth() != 32 || transform.type() > QTransform::TxScale ||
      painter->opacity() != 1.0 ||
      painter->compositionMode() != QPainter::CompositionMode_SourceOver) {
    return nullptr;
  }
  const QRectF mapped = transform.mapRect(clip);
  const QRect aligned = mapped.toAlignedRect();
  // Only a drawing of whole pixels can be put back pixel for pixel.
  if (QRectF(aligned) != mapped) return nullptr;
  *area = aligned & image->rect();
  return area->isEmpty() ? nullptr : image;
}

bool PageTextLayout::SamePixels(const QImage& image, const QRect& area, const QImage& kept) {
  if (kept.size() != area.size() || kept.format() != image.format()) return false;
  const size_t bytes = static_cast<size_t>(area.width()) * 4;
  for (int y = 0; y < area.height(); ++y) {
    if (std::memcmp(image.constScanLine(area.y() + y) + area.x() * 4, kept.constScanLine(y),
                    bytes) != 0) {
      return false;
    }
  }
  return true;
}

void PageTextLayout::CopyPixels(const QImage& image, const QRect& area, QImage* copy) {
  if (copy->size() != area.size() || copy->format() != image.format()) {
    *copy = QImage(area.size(), image.format());
  }
  const size_t bytes = static_cast<size_t>(area.width()) * 4;
  for (int y = 0; y < area.height(); ++y) {
    std::memcpy(copy->scanLine(y), image.constScanLine(area.y() + y) + area.x() * 4, bytes);
  }
}

void PageTextLayout::DrawText(QPainter* painter, const PaintContext& context, int cursorWidth) {
  const QTextDocument* doc = document();
  const QRectF clip = context.clip;
  painter->save();
  painter->setPen(context.palette.color(QPalette::Text));
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    const QTextLayout* layout = block.layout();
    QRectF box = layout->boundingRect();
    box.translate(layout->position());
    if (!block.isVisible() || (clip.isValid() && (box.bottom() < clip.y() || box.top() > clip.bottom()))) {
      continue;
    }
    const int start = block.position();
    const int length = block.length();
    QList<QTextLayout::FormatRange> ranges;
    for (const Selection& selection : context.selections) {
      // Marks left from another document this one replaced mean nothing here.
      if (selection.cursor.document() != doc) continue;
      const int from = selection.cursor.selectionStart() - start;
      const int to = selection.cursor.selectionEnd() - start;
      if (from < length && to > 0 && to > from) {
        ranges.append({from, to - from, selection.format});
      } else if (!selection.cursor.hasSelection() &&
                 selection.format.hasProperty(QTextFormat::FullWidthSelection) &&
                 block.contains(selection.cursor.position())) {
        // A full-width mark needs no selection: its position names the line.
        const QTextLine line = layout->lineForTextPosition(selection.cursor.position() - start);
        QTextLayout::FormatRange range{line.textStart(), line.textLength(), selection.format};
        if (range.start + range.length == length - 1) ++range.length;  // the line break too
        ranges.append(range);
      }
    }
    layout->draw(painter, QPointF(), ranges, clip);
    const int cursor = context.cursorPosition;
    if ((cursor >= start && cursor < start + length) ||
        (cursor < -1 && !layout->preeditAreaText().isEmpty())) {
      // Below -1 the caret is inside the text being composed.
      const int at = cursor < -1 ? layout->preeditAreaPosition() - (cursor + 2) : cursor - start;
      layout->drawCursor(painter, QPointF(), at, cursorWidth);
    }
  }
  painter->restore();
}

}  // namespace kestrel::qt
