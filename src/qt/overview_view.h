// The page overview's tile view: one tile per page with its stage
// thumbnail, page number, sections and first line. Only the tiles on screen
// are painted; a thumbnail not drawn yet shows a placeholder and is drawn a
// few at a time between events, then kept. Clicks, keys and drags go to
// the form's overview, which holds the selection; the view only shows it.
#pragma once

#include <functional>

#include "ui/commands.h"

#include <QAbstractScrollArea>
#include <QTimer>
#include <deque>
#include <optional>

#include "qt/overview_thumbnails.h"

namespace kestrel {
class MainForm;
}

namespace kestrel::qt {

class OverviewView : public QAbstractScrollArea {
  Q_OBJECT
 public:
  // `pictures`: the editor's picture cache, which decodes on its workers;
  // null decodes on the spot.
  OverviewView(MainForm& form, PictureCache* pictures, QWidget* parent);
  ~OverviewView() override;
  // How the context menu's commands run (the window's command path).
  std::function<void(Command)> runCommand;

  static constexpr int kTileWidth = 176;
  static constexpr int kTileHeight = 170;
  static constexpr QSize kThumbnailSize{160, 120};

  // The page of the tile at a point of the viewport; 0 for none.
  int PageAt(const QPoint& point) const;
  // The tile of a page in viewport coordinates.
  QRect TileRect(int page) const;
  int Columns() const;
  // Scrolls so the page's tile is on screen.
  void EnsureVisible(int page);
  // Draws every thumbnail still waiting (tests, benchmarks).
  void DrawPendingThumbnails();
  const ThumbnailCache& Thumbnails() const { return thumbnails_; }
  // The page a drag would drop before, while one is under way.
  std::optional<int> DropTarget() const { return dropBefore_; }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void showEvent(QShowEvent* event) override;

 private:
  void UpdateScrollRange();
  // After a change of the document: the tiles are shown afresh.
  void Changed();
  // Draws waiting thumbnails for a few milliseconds.
  void DrawSome();
  int DropBeforeAt(const QPoint& point) const;
  // A tile on screen still lacks its finished thumbnail.
  bool StillWaiting() const;
  void MoveCurrent(int page, Qt::KeyboardModifiers modifiers);

  MainForm& f;
  ThumbnailCache thumbnails_;
  std::deque<int> waiting_;
  QTimer drawTimer_;
  int listenId_ = 0;
  int filesId_ = 0;
  // A press on a selected tile may start a drag.
  std::optional<QPoint> pressAt_;
  int pressedPage_ = 0;
  bool dragging_ = false;
  std::optional<int> dropBefore_;
};

}  // namespace kestrel::qt
