// The page overview's tiles.
#include "qt/overview_view.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include "ui/help.h"
#include "ui/main_model.h"
#include "qt/qt_text.h"
#include "core/text/numbers.h"

namespace kestrel::qt {
namespace {

constexpr int kMargin = 8;
// What DrawSome may take of one turn of the event loop.
constexpr int kDrawBudgetMs = 8;

}  // namespace

OverviewView::OverviewView(MainForm& form, PictureCache* pictures, QWidget* parent)
    : QAbstractScrollArea(parent),
      f(form),
      thumbnails_(kThumbnailSize, pictures, [this] { viewport()->update(); }) {
  setObjectName("overviewView");
  setToolTip(ToQ(OverviewKeysText()));
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(false);
  verticalScrollBar()->setSingleStep(kTileHeight / 4);
  drawTimer_.setInterval(0);
  connect(&drawTimer_, &QTimer::timeout, this, [this] { DrawSome(); });
  // The document tells what changed; the tiles read it when they paint.
  listenId_ = f.project.Listeners().Listen([this](const ProjectChanges&) { Changed(); });
  filesId_ = f.pictureFiles.Subscribe([this] {
    thumbnails_.FilesChanged();
    viewport()->update();
  });
}

OverviewView::~OverviewView() {
  f.project.Listeners().Forget(listenId_);
  f.pictureFiles.Unsubscribe(filesId_);
}

int OverviewView::Columns() const {
  return std::max(1, (viewport()->width() - kMargin) / kTileWidth);
}

QRect OverviewView::TileRect(int page) const {
  const int index = page - 1;
  const int columns = Columns();
  return QRect(kMargin + (index % columns) * kTileWidth,
               kMargin + (index / columns) * kTileHeight - verticalScrollBar()->value(),
               kTileWidth, kTileHeight);
}

int OverviewView::PageAt(const QPoint& point) const {
  const int x = point.x() - kMargin;
  const int y = point.y() - kMargin + verticalScrollBar()->value();
  if (x < 0 || y < 0) return 0;
  const int column = x / kTileWidth;
  if (column >= Columns()) return 0;
  const int page = (y / kTileHeight) * Columns() + column + 1;
  return page <= f.overview.PageCount() ? page : 0;
}

int OverviewView::DropBeforeAt(const QPoint& point) const {
  const int count = f.overview.PageCount();
  const int x = std::max(0, point.x() - kMargin);
  const int y = std::max(0, point.y() - kMargin + verticalScrollBar()->value());
  const int column = std::min(Columns() - 1, x / kTileWidth);
  int page = (y / kTileHeight) * Columns() + column + 1;
  // The right half of a tile drops after it.
  if (x % kTileWidth > kTileWidth / 2) ++page;
  return std::clamp(page, 1, count + 1);
}

void OverviewView::UpdateScrollRange() {
  const int rows = (f.overview.PageCount() + Columns() - 1) / Columns();
  const int height = rows * kTileHeight + 2 * kMargin;
  verticalScrollBar()->setPageStep(viewport()->height());
  verticalScrollBar()->setRange(0, std::max(0, height - viewport()->height()));
}

void OverviewView::EnsureVisible(int page) {
  const QRect tile = TileRect(page);
  QScrollBar* bar = verticalScrollBar();
  if (tile.top() < 0) bar->setValue(bar->value() + tile.top() - kMargin);
  if (tile.bottom() > viewport()->height()) {
    bar->setValue(bar->value() + tile.bottom() - viewport()->height() + kMargin);
  }
}

void OverviewView::showEvent(QShowEvent* event) {
  QAbstractScrollArea::showEvent(event);
  Changed();
}

void OverviewView::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  UpdateScrollRange();
}

void OverviewView::Changed() {
  if (!isVisible()) return;  // shown afresh when it appears
  UpdateScrollRange();
  EnsureVisible(f.overview.CurrentTile());
  viewport()->update();
}

void OverviewView::paintEvent(QPaintEvent*) {
  QPainter painter(viewport());
  painter.fillRect(viewport()->rect(), palette().base());
  const int count = f.overview.PageCount();
  if (count == 0) return;
  const int columns = Columns();
  const int scroll = verticalScrollBar()->value();
  const int firstRow = std::max(0, (scroll - kMargin) / kTileHeight);
  const int lastRow = (scroll + viewport()->height() - kMargin) / kTileHeight;
  const int windowLines = f.options.TextLines();
  const QFontMetrics metrics(font());
  waiting_.clear();
  for (int row = firstRow; row <= lastRow; ++row) {
    for (int column = 0; column < columns; ++column) {
      const int page = row * columns + column + 1;
      if (page > count) break;
      const QRect tile = TileRect(page);
      const PageOverview::Tile info = f.overview.TileOf(page);
      if (f.overview.IsSelected(page)) {
        painter.fillRect(tile.adjusted(2, 2, -2, -2), palette().highlight());
      }
      if (page == f.overview.CurrentTile() && hasFocus()) {
        painter.setPen(QPen(palette().highlight().color().darker(), 1, Qt::DotLine));
        painter.drawRect(tile.adjusted(3, 3, -4, -4));
      }
      const QRect thumb(tile.x() + (kTileWidth - kThumbnailSize.width()) / 2, tile.y() + 6,
                        kThumbnailSize.width(), kThumbnailSize.height());
      const StageScene scene =
          StageSceneOf(f.mainDataGrid, f.materials, info.topRow, windowLines);
      if (const QPixmap* ready = thumbnails_.Find(page, scene)) {
        painter.drawPixmap(thumb.topLeft(), *ready);
      } else if (thumbnails_.Waiting(page, scene)) {
        // Its pictures are being decoded; it is drawn again when they come.
        painter.drawPixmap(thumb.topLeft(), *thumbnails_.Stale(page));
      } else {
        // Drawn later; until then the old thumbnail, or the stage colour.
        if (const QPixmap* stale = thumbnails_.Stale(page)) {
          painter.drawPixmap(thumb.topLeft(), *stale);
        } else {
          painter.fillRect(thumb, ColorOf(scene.stageColor));
        }
        waiting_.push_back(page);
      }
      painter.setPen(palette().mid().color());
      painter.drawRect(thumb.adjusted(0, 0, -1, -1));
      const QPen text = f.overview.IsSelected(page) ? palette().highlightedText().color()
                                                    : palette().text().color();
      painter.setPen(text);
      const QRect caption(tile.x() + 8, thumb.bottom() + 4, kTileWidth - 16, metrics.height());
      painter.drawText(caption, Qt::AlignLeft | Qt::AlignVCenter,
                       ToQ(IntToText(page) + " ページ"));
      painter.drawText(caption, Qt::AlignRight | Qt::AlignVCenter,
                       ToQ(IntToText(info.sections) + " セクション"));
      const QRect line = caption.translated(0, metrics.height());
      painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter,
                       metrics.elidedText(ToQ(info.firstLine), Qt::ElideRight, line.width()));
    }
  }
  if (dropBefore_) {
    // Where the dragged pages would go: a bar at the left of that tile, or
    // at the right of the last one.
    const int before = *dropBefore_;
    const QRect tile = before <= count ? TileRect(before) : TileRect(count).translated(kTileWidth, 0);
    painter.fillRect(QRect(tile.x() - 2, tile.y() + 4, 4, tile.height() - 8),
                     palette().highlight().color().darker());
  }
  if (!waiting_.empty() && !drawTimer_.isActive()) drawTimer_.start();
}

void OverviewView::DrawSome() {
  QElapsedTimer clock;
  clock.start();
  const int windowLines = f.options.TextLines();
  const bool tenLine = f.options.TenLineText();
  bool drew = false;
  while (!waiting_.empty() && clock.elapsed() < kDrawBudgetMs) {
    const int page = waiting_.front();
    waiting_.pop_front();
    if (page > f.overview.PageCount()) continue;
    const StageScene scene =
        StageSceneOf(f.mainDataGrid, f.materials, f.overview.RowOf(page), windowLines);
    if (thumbnails_.Find(page, scene) || thumbnails_.Waiting(page, scene)) continue;
    thumbnails_.Draw(page, scene, f.programFolder, tenLine);
    drew = true;
  }
  if (waiting_.empty()) drawTimer_.stop();
  if (drew) viewport()->update();
}

void OverviewView::DrawPendingThumbnails() {
  // Until every thumbnail on screen is drawn with its pictures (they may
  // come from the picture cache's workers).
  for (int round = 0; round < 2000; ++round) {
    viewport()->repaint();
    while (!waiting_.empty()) DrawSome();
    QApplication::processEvents(QEventLoop::AllEvents, 5);
    viewport()->repaint();
    if (waiting_.empty() && !StillWaiting()) break;
  }
}

bool OverviewView::StillWaiting() const {
  const int count = f.overview.PageCount();
  const int windowLines = f.options.TextLines();
  for (int page = std::max(1, PageAt(QPoint(kMargin, kMargin))); page <= count; ++page) {
    if (TileRect(page).top() > viewport()->height()) break;
    const StageScene scene =
        StageSceneOf(f.mainDataGrid, f.materials, f.overview.RowOf(page), windowLines);
    if (!thumbnails_.Find(page, scene)) return true;
  }
  return false;
}

void OverviewView::MoveCurrent(int page, Qt::KeyboardModifiers modifiers) {
  const int count = f.overview.PageCount();
  if (count == 0) return;
  page = std::clamp(page, 1, count);
  f.overview.Click(page, modifiers & Qt::ShiftModifier ? PageOverview::Extend::Range
                                                        : PageOverview::Extend::None);
  EnsureVisible(page);
  viewport()->update();
}

void OverviewView::keyPressEvent(QKeyEvent* event) {
  const int current = f.overview.CurrentTile();
  const int columns = Columns();
  const int rowsPerScreen = std::max(1, viewport()->height() / kTileHeight);
  // Alt with an arrow is the window's: it moves the pages.
  if (event->modifiers() & Qt::AltModifier) {
    QAbstractScrollArea::keyPressEvent(event);
    return;
  }
  switch (event->key()) {
    case Qt::Key_Left: MoveCurrent(current - 1, event->modifiers()); break;
    case Qt::Key_Right: MoveCurrent(current + 1, event->modifiers()); break;
    case Qt::Key_Up: MoveCurrent(current - columns, event->modifiers()); break;
    case Qt::Key_Down: MoveCurrent(current + columns, event->modifiers()); break;
    case Qt::Key_PageUp: MoveCurrent(current - columns * rowsPerScreen, event->modifiers()); break;
    case Qt::Key_PageDown: MoveCurrent(current + columns * rowsPerScreen, event->modifiers()); break;
    case Qt::Key_Home: MoveCurrent(1, event->modifiers()); break;
    case Qt::Key_End: MoveCurrent(f.overview.PageCount(), event->modifiers()); break;
    case Qt::Key_Space:
      f.overview.Click(current, PageOverview::Extend::Toggle);
      viewport()->update();
      break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
      f.overview.OpenCurrent();
      break;
    default:
      QAbstractScrollArea::keyPressEvent(event);
  }
}

void OverviewView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  const int page = PageAt(event->position().toPoint());
  if (page == 0) return;
  const Qt::KeyboardModifiers mods = event->modifiers();
  if (mods & Qt::ControlModifier) {
    f.overview.Click(page, PageOverview::Extend::Toggle);
  } else if (mods & Qt::ShiftModifier) {
    f.overview.Click(page, PageOverview::Extend::Range);
  } else if (!f.overview.IsSelected(page)) {
    f.overview.Click(page);
  }
  // A press on a selected tile keeps the selection: it may start a drag,
  // and a release without one selects that tile alone.
  pressAt_ = event->position().toPoint();
  pressedPage_ = page;
  dragging_ = false;
  viewport()->update();
}

void OverviewView::mouseMoveEvent(QMouseEvent* event) {
  if (!pressAt_ || !(event->buttons() & Qt::LeftButton)) return;
  const QPoint at = event->position().toPoint();
  if (!dragging_ && (at - *pressAt_).manhattanLength() >= QApplication::startDragDistance() &&
      f.overview.IsSelected(pressedPage_)) {
    dragging_ = true;
  }
  if (!dragging_) return;
  dropBefore_ = DropBeforeAt(at);
  // Near the edges the view scrolls along.
  QScrollBar* bar = verticalScrollBar();
  if (at.y() < kMargin) bar->setValue(bar->value() - kTileHeight / 4);
  if (at.y() > viewport()->height() - kMargin) bar->setValue(bar->value() + kTileHeight / 4);
  viewport()->update();
}

void OverviewView::contextMenuEvent(QContextMenuEvent* event) {
  // A right click on a page that is not selected selects it alone, as a
  // left click would; on a selected one it keeps the selection.
  const int page = PageAt(viewport()->mapFromGlobal(event->globalPos()));
  if (page > 0 && !f.overview.IsSelected(page)) f.overview.Click(page);
  viewport()->update();
  QMenu menu(this);
  menu.setObjectName("overviewMenu");
  if (page > 0) {
    QAction* open = menu.addAction(QStringLiteral("開く(&O)"));
    open->setShortcut(QKeySequence(Qt::Key_Return));
    connect(open, &QAction::triggered, this, [this, page] { f.overview.OpenPage(page); });
    menu.addSeparator();
  }
  for (const MenuItem& item : OverviewMenuItems()) {
    if (item.caption.empty()) {
      menu.addSeparator();
      continue;
    }
    QAction* action = menu.addAction(ToQ(item.caption));
    const QString key = ToQ(KeyText(item.command));
    if (!key.isEmpty()) action->setShortcut(QKeySequence(key, QKeySequence::PortableText));
    const Command command = item.command;
    connect(action, &QAction::triggered, this, [this, command] {
      if (runCommand) runCommand(command);
      else f.Run(command);
      viewport()->update();
    });
  }
  menu.exec(event->globalPos());
}

void OverviewView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (dragging_ && dropBefore_) {
    const int before = *dropBefore_;
    dropBefore_.reset();
    dragging_ = false;
    pressAt_.reset();
    f.overview.DropBefore(before);
    viewport()->update();
    return;
  }
  if (pressAt_ && !(event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier)) &&
      pressedPage_ > 0) {
    f.overview.Click(pressedPage_);
  }
  pressAt_.reset();
  dragging_ = false;
  dropBefore_.reset();
  viewport()->update();
}

void OverviewView::mouseDoubleClickEvent(QMouseEvent* event) {
  const int page = PageAt(event->position().toPoint());
  if (page > 0) f.overview.OpenPage(page);
}

}  // namespace kestrel::qt
