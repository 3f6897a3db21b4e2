// Painting the stage small for the page overview.
#include "qt/overview_thumbnails.h"

#include <QFont>
#include <QPainter>
#include <utility>

#include "core/imaging/picture.h"
#include "core/materials/material_lists.h"
#include "ui/views/options_view.h"
#include "qt/qt_text.h"

namespace kestrel::qt {
namespace {

// Where the editor's stage widgets stand, in stage pixels.
constexpr QRect kBackgroundBox{0, 0, 640, 480};
constexpr QRect kFigureBoxes[3] = {{0, 0, 300, 480}, {176, 0, 300, 480}, {340, 0, 300, 480}};
// The editor's page-text box over the stage (its position on the tab less
// the stage's).
constexpr int kStageLeft = 8, kStageTop = 16;
QRect WindowBox(bool tenLineText) {
  const Rect g = tenLineText ? kMainTxt10LineGeometry : kMainTxt4LineGeometry;
  return QRect(g.x - kStageLeft, g.y - kStageTop, g.width, g.height);
}

// A picture that cannot be read: hatched, as the editor's stage shows it,
// with the name when there is one to show.
void PaintMissing(QPainter& painter, const QRect& box, const std::string& label = {}) {
  painter.fillRect(box, QColor(255, 255, 255, 200));
  painter.fillRect(box, QBrush(QColor(200, 0, 0), Qt::BDiagPattern));
  if (label.empty()) return;
  painter.save();
  QFont font = painter.font();
  font.setPixelSize(std::max(6, box.height() / 12));
  painter.setFont(font);
  painter.setPen(QColor(160, 0, 0));
  painter.drawText(box, Qt::AlignCenter | Qt::TextWrapAnywhere, ToQ(label));
  painter.restore();
}

}  // namespace

bool PaintStageScene(QPainter& painter, const QRect& target, const StageScene& scene,
                     const std::string& programFolder, PictureSource& pictures, bool tenLineText) {
  painter.save();
  painter.setClipRect(target);
  painter.translate(target.topLeft());
  const double sx = static_cast<double>(target.width()) / kStageSize.width();
  const double sy = static_cast<double>(target.height()) / kStageSize.height();
  const auto scaled = [&](const QRect& r) {
    return QRect(qRound(r.x() * sx), qRound(r.y() * sy), qRound(r.width() * sx),
                 qRound(r.height() * sy));
  };
  painter.fillRect(QRect(QPoint(0, 0), target.size()), ColorOf(scene.stageColor));
  bool complete = true;
  // The picture of a material, or why there is none.
  const auto picture = [&](MaterialKind kind, const std::string& file, QSize size, QImage& image) {
    const std::string path = MaterialPath(programFolder, kind, file);
    // A link out of the kind's folder is never followed.
    if (path.empty() || MaterialFileState(programFolder, kind, file) != FileInFolder::Regular) {
      return PictureSource::Answer::Missing;
    }
    const PictureSource::Answer answer = pictures.Picture(path, size, image);
    if (answer == PictureSource::Answer::Pending) complete = false;
    return answer;
  };

  if (!scene.unregisteredBackground.empty()) {
    PaintMissing(painter, scaled(kBackgroundBox), scene.unregisteredBackground);
  } else if (!scene.background.empty()) {
    const QRect box = scaled(kBackgroundBox);
    QImage image;
    switch (picture(MaterialKind::Bgp, scene.background, box.size(), image)) {
      case PictureSource::Answer::Missing: PaintMissing(painter, box); break;
      // The background is stretched over the stage.
      case PictureSource::Answer::Ready: painter.drawImage(box, image); break;
      case PictureSource::Answer::Pending: break;
    }
  }
  // Back to front as on the stage: centre, left, right.
  for (int i : {1, 0, 2}) {
    const StageScene::Figure& figure = scene.figures[i];
    const QRect box = scaled(kFigureBoxes[i]);
    if (!figure.unregistered.empty()) PaintMissing(painter, box, figure.unregistered);
    if (figure.file.empty()) continue;
    QImage image;
    const PictureSource::Answer answer = picture(MaterialKind::Cha, figure.file, box.size(), image);
    if (answer == PictureSource::Answer::Missing) PaintMissing(painter, box);
    if (answer != PictureSource::Answer::Ready) continue;
    // Kept in proportion, standing on the bottom of its box.
    const QSize size = image.size().scaled(box.size(), Qt::KeepAspectRatio);
    const QRect at(box.x() + (box.width() - size.width()) / 2, box.bottom() + 1 - size.height(),
                   size.width(), size.height());
    painter.setOpacity(figure.opacity / 100.0);
    painter.drawImage(at, image);
    painter.setOpacity(1.0);
  }
  const QRect window = scaled(WindowBox(tenLineText));
  if (scene.windowShown) {
    QColor color = ColorOf(scene.windowColor);
    color.setAlphaF(scene.windowOpacity / 100.0);
    painter.fillRect(window, color);
  }
  if (!scene.lines.empty()) {
    QFont font = painter.font();
    // The page text's 20-pixel characters on 21-pixel lines, scaled.
    font.setPixelSize(std::max(1, qRound(20 * sy)));
    painter.setFont(font);
    painter.setPen(scene.darkText ? Qt::black : Qt::white);
    const double lineHeight = 21 * sy;
    for (size_t i = 0; i < scene.lines.size(); ++i) {
      const QRectF line(window.x(), window.y() + i * lineHeight, window.width(), lineHeight);
      if (line.top() >= window.bottom()) break;
      painter.drawText(line, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                       ToQ(scene.lines[i]));
    }
  }
  painter.restore();
  return complete;
}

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
