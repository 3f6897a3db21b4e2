// Thumbnails of the stage for the page overview: the scene of a page's
// first section painted small, with the decoded pictures kept in a cache,
// and the finished thumbnails kept per page until the scene changes.
#pragma once

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <string>

#include "editor/stage_scene.h"

namespace kestrel::qt {

// The stage's own geometry, in stage pixels (640 x 480): where the editor's
// stage widgets stand.
inline constexpr QSize kStageSize{640, 480};

// Paints `scene` into `target` (any size; the stage is scaled to it).
// `pictures` gives a decoded picture by path, null when it cannot be read.
class PictureSource {
 public:
  virtual ~PictureSource() = default;
  // The picture of `path` scaled to fit `size` (keeping its aspect), or a
  // null image for a file that cannot be read.
  virtual QImage Picture(const QString& path, QSize size) = 0;
};
void PaintStageScene(QPainter& painter, const QRect& target, const StageScene& scene,
                     const std::string& programFolder, PictureSource& pictures, bool tenLineText);

// Decoded pictures, scaled to the size asked, kept by path and size up to a
// number of pixels.
class PictureCache : public PictureSource {
 public:
  explicit PictureCache(int maxPixels = 64 * 1024 * 1024 / 4);
  QImage Picture(const QString& path, QSize size) override;
  void Clear() { cache_.clear(); }

 private:
  QCache<QString, QImage> cache_;
};

// At most `maxKept` thumbnails are kept (the pages scrolled past longest
// ago go first), so a story of 10,000 pages costs a screenful's memory.
class ThumbnailCache {
 public:
  explicit ThumbnailCache(QSize size, int maxKept = 600) : size_(size), kept_(maxKept) {}
  // The thumbnail of `page` when one for exactly this scene is kept.
  const QPixmap* Find(int page, const StageScene& scene) const;
  // Any thumbnail kept for the page, also of an older scene (shown until
  // the new one is drawn); null when none is.
  const QPixmap* Stale(int page) const;
  // Draws and keeps the thumbnail of the scene.
  const QPixmap& Draw(int page, const StageScene& scene, const std::string& programFolder,
                      bool tenLineText);
  void Clear();
  QSize Size() const { return size_; }
  int Count() const { return static_cast<int>(kept_.size()); }

 private:
  struct Entry {
    StageScene scene;
    QPixmap pixmap;
  };
  QSize size_;
  QCache<int, Entry> kept_;
  PictureCache pictures_;
};

}  // namespace kestrel::qt
