// Painting the stage small for the page overview.
#include "qt/overview_thumbnails.h"

#include <QFont>
#include <QPainter>

#include "imaging/picture.h"
#include "materials/material_lists.h"
#include "options/options_form.h"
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

// A picture that cannot be read: hatched, as the editor's stage shows it.
void PaintMissing(QPainter& painter, const QRect& box) {
  painter.fillRect(box, QColor(255, 255, 255, 200));
  painter.fillRect(box, QBrush(QColor(200, 0, 0), Qt::BDiagPattern));
}

}  // namespace

void PaintStageScene(QPainter& painter, const QRect& target, const StageScene& scene,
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

  if (!scene.background.empty()) {
    const QRect box = scaled(kBackgroundBox);
    const std::string path = MaterialPath(programFolder, MaterialKind::Bgp, scene.background);
    const QImage image = path.empty() ? QImage() : pictures.Picture(ToQ(path), box.size());
    if (image.isNull()) {
      PaintMissing(painter, box);
    } else {
      // The background is stretched over the stage.
      painter.drawImage(box, image);
    }
  }
  // Back to front as on the stage: centre, left, right.
  for (int i : {1, 0, 2}) {
    const StageScene::Figure& figure = scene.figures[i];
    if (figure.file.empty()) continue;
    const QRect box = scaled(kFigureBoxes[i]);
    const std::string path = MaterialPath(programFolder, MaterialKind::Cha, figure.file);
    const QImage image = path.empty() ? QImage() : pictures.Picture(ToQ(path), box.size());
    if (image.isNull()) {
      PaintMissing(painter, box);
      continue;
    }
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
}

PictureCache::PictureCache(int maxPixels) : cache_(maxPixels) {}

QImage PictureCache::Picture(const QString& path, QSize size) {
  const QString key = path + QChar('\n') + QString::number(size.width()) + 'x' +
                      QString::number(size.height());
  if (const QImage* kept = cache_.object(key)) return *kept;
  QImage image;
  const auto decoded = DecodePictureFile(ToUtf8(path));
  if (decoded && decoded->width > 0 && decoded->height > 0) {
    const QImage full(decoded->rgba.data(), decoded->width, decoded->height, decoded->width * 4,
                      QImage::Format_RGBA8888);
    // Scaled once to the size the thumbnails draw it at: the full picture
    // is not kept.
    image = full.scaled(size, Qt::KeepAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_ARGB32_Premultiplied);
  }
  // A picture that cannot be read is remembered too, so it is not read
  // again for every tile.
  const int cost = std::max<qsizetype>(1, image.width() * image.height());
  cache_.insert(key, new QImage(image), cost);
  return image;
}

const QPixmap* ThumbnailCache::Find(int page, const StageScene& scene) const {
  const Entry* entry = kept_.object(page);
  if (!entry || !(entry->scene == scene)) return nullptr;
  return &entry->pixmap;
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
  PaintStageScene(painter, QRect(QPoint(0, 0), size_), scene, programFolder, pictures_,
                  tenLineText);
  painter.end();
  auto* entry = new Entry{scene, QPixmap::fromImage(std::move(image))};
  kept_.insert(page, entry);
  return entry->pixmap;
}

void ThumbnailCache::Clear() {
  kept_.clear();
  pictures_.Clear();
}

}  // namespace kestrel::qt
