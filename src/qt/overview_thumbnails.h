// Thumbnails of the stage for the page overview: the scene of a page's
// first section painted small, with the decoded pictures kept in a cache,
// and the finished thumbnails kept per page until the scene changes.
#pragma once

#include <QCache>
#include <QImage>
#include <QPixmap>
#include <QSize>
#include <QString>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/materials/stage_scene.h"
#include "qt/picture_cache.h"
#include "qt/stage_painter.h"

namespace kestrel::qt {

// The pictures of the thumbnails: decoded by the editor's picture cache (on
// its workers, kept by file version), scaled down here once and kept small.
// Without a shared cache the pictures are decoded on the spot (benchmarks).
class ScaledPictures : public PictureSource {
 public:
  // `arrived` runs when a picture asked for has been decoded.
  ScaledPictures(PictureCache* shared, std::function<void()> arrived);
  Answer Picture(const std::string& path, QSize size, QImage& image) override;
  void Clear() { scaled_.clear(); }

 private:
  struct Small {
    QImage image;  // null: the file cannot be read
  };
  PictureCache* shared_;
  std::function<void()> arrived_;
  // By path, file version and size: a file replaced on disk is another.
  QCache<QString, Small> scaled_;
  // Asked of the shared cache, not answered yet.
  std::set<QString> pending_;
  // Answers that come after this is gone are dropped.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// At most `maxKept` thumbnails are kept (the pages scrolled past longest
// ago go first), so a story of 10,000 pages costs a screenful's memory.
class ThumbnailCache {
 public:
  // `arrived` runs when a picture a thumbnail waited for is decoded.
  ThumbnailCache(QSize size, PictureCache* shared, std::function<void()> arrived,
                 int maxKept = 600)
      : size_(size),
        kept_(maxKept),
        pictures_(shared, [this, arrived = std::move(arrived)] {
          ++arrivals_;
          if (arrived) arrived();
        }) {}
  // The thumbnail of `page` when one for exactly this scene is kept.
  const QPixmap* Find(int page, const StageScene& scene) const;
  // True while the page's thumbnail of this scene waits for a picture that
  // has not arrived since it was drawn: drawing it again would give the same.
  bool Waiting(int page, const StageScene& scene) const;
  // Any thumbnail kept for the page, also of an older scene (shown until
  // the new one is drawn); null when none is.
  const QPixmap* Stale(int page) const;
  // Draws and keeps the thumbnail of the scene; one still waiting for a
  // picture is kept as stale only, to be drawn again.
  const QPixmap& Draw(int page, const StageScene& scene, const std::string& programFolder,
                      bool tenLineText);
  void Clear();
  // Picture files on disk changed: every thumbnail is drawn again when
  // next shown (a file back in its folder is no longer hatched). Nothing
  // looks at the files while thumbnails are only painted.
  void FilesChanged() { ++filesGeneration_; }
  QSize Size() const { return size_; }
  int Count() const { return static_cast<int>(kept_.size()); }

 private:
  struct Entry {
    StageScene scene;
    QPixmap pixmap;
    bool complete = true;
    int arrivals = 0;  // pictures arrived before it was drawn
    int filesGeneration = 0;  // the picture files it was drawn from
  };
  QSize size_;
  int filesGeneration_ = 0;
  QCache<int, Entry> kept_;
  int arrivals_ = 0;
  ScaledPictures pictures_;
};

}  // namespace kestrel::qt
