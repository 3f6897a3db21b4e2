// The page overview's thumbnails and their pictures.
#include "qt/overview_thumbnails.h"

#include <QPainter>
#include <utility>

#include "core/imaging/picture.h"
#include "qt/qt_text.h"

namespace kestrel::qt {
namespace {

QImage SmallImage(std::shared_ptr<const Picture> picture, QSize size) {
  const QImage full = PaintableImage(std::move(picture));
  if (full.isNull()) return {};
  return full.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

}  // namespace

// Small pictures are few bytes each: a few thousand of them.
ScaledPictures::ScaledPictures(PictureCache* shared, std::function<void()> arrived)
    : shared_(shared), arrived_(std::move(arrived)), scaled_(16 << 20) {}

PictureSource::Answer ScaledPictures::Picture(const std::string& path, QSize size, QImage& image) {
  const std::string version = PictureCache::VersionKey(path);
  const QString key = ToQ(path) + QChar('\n') + ToQ(version) + QChar('\n') +
                      QString::number(size.width()) + 'x' + QString::number(size.height());
  if (const Small* kept = scaled_.object(key)) {
    image = kept->image;
    return image.isNull() ? Answer::Missing : Answer::Ready;
  }
  const auto keep = [this, key, size](const Result<std::shared_ptr<const kestrel::Picture>>& decoded) {
    QImage small;
    if (decoded && *decoded) small = SmallImage(*decoded, size);
    const int cost = std::max<qsizetype>(1, small.width() * small.height() * 4);
    scaled_.insert(key, new Small{small}, cost);
  };
  if (!shared_) {
    auto decoded = DecodePictureFile(path, {}, PixelLayout::kPremultipliedArgb);
    if (decoded) {
      keep(Result<std::shared_ptr<const kestrel::Picture>>::Ok(
          std::make_shared<const kestrel::Picture>(std::move(*decoded))));
    } else {
      keep(Result<std::shared_ptr<const kestrel::Picture>>::Fail(decoded.AsStatus()));
    }
    return Picture(path, size, image);
  }
  // The shared cache answers at once for a picture it holds, else later
  // from its worker; either way the small form is kept here.
  if (pending_.count(key) > 0) return Answer::Pending;
  pending_.insert(key);
  auto atOnce = std::make_shared<bool>(true);
  shared_->Request(path, [this, keep, key, atOnce, alive = std::weak_ptr<bool>(alive_)](
                             PictureCache::Decoded decoded) {
    if (alive.expired()) return;
    pending_.erase(key);
    keep(decoded);
    if (!*atOnce && arrived_) arrived_();
  });
  *atOnce = false;
  if (const Small* kept = scaled_.object(key)) {
    image = kept->image;
    return image.isNull() ? Answer::Missing : Answer::Ready;
  }
  return Answer::Pending;
}

const QPixmap* ThumbnailCache::Find(int page, const StageScene& scene) const {
  const Entry* entry = kept_.object(page);
  if (!entry || !entry->complete || !(entry->scene == scene) ||
      entry->filesGeneration != filesGeneration_) {
    return nullptr;
  }
  return &entry->pixmap;
}

bool ThumbnailCache::Waiting(int page, const StageScene& scene) const {
  const Entry* entry = kept_.object(page);
  return entry && !entry->complete && entry->arrivals == arrivals_ && entry->scene == scene &&
         entry->filesGeneration == filesGeneration_;
}

const QPixmap* ThumbnailCache::Stale(int page) const {
  const Entry* entry = kept_.object(page);
  return entry ? &entry->pixmap : nullptr;
}

const QPixmap& ThumbnailCache::Draw(int page, const StageScene& scene,
                                    const std::string& programFolder, bool tenLineText) {
  QImage image(size_, QImage::Format_ARGB32_Premultiplied);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  const bool complete = PaintStageScene(painter, QRect(QPoint(0, 0), size_), scene, programFolder,
                                        pictures_, tenLineText);
  painter.end();
  auto* entry =
      new Entry{scene, QPixmap::fromImage(std::move(image)), complete, arrivals_, filesGeneration_};
  kept_.insert(page, entry);
  return entry->pixmap;
}

void ThumbnailCache::Clear() {
  kept_.clear();
  pictures_.Clear();
}

}  // namespace kestrel::qt
