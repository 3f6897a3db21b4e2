// The stage's strokes, and a stage scene painted with them.
#include "qt/stage_painter.h"

#include <QFont>
#include <QPainter>
#include <algorithm>

#include "core/imaging/picture.h"
#include "core/materials/material_lists.h"
#include "qt/page_text.h"
#include "qt/qt_text.h"

namespace kestrel::qt {

QPoint FittedOrigin(const QRect& box, QSize shown, bool onBottom) {
  const int x = box.x() + (box.width() - shown.width()) / 2;
  if (onBottom) return {x, box.bottom() + 1 - shown.height()};
  return {x, box.y() + (box.height() - shown.height()) / 2};
}

void PaintMissingPicture(QPainter& painter, const QRect& box, const QString& name, double scale) {
  const QRect area = box.adjusted(0, 0, -1, -1);
  painter.save();
  painter.fillRect(area, QColor(255, 255, 255, 200));
  painter.fillRect(area, QBrush(QColor(200, 0, 0), Qt::BDiagPattern));
  painter.setPen(QPen(QColor(200, 0, 0), std::max(1, qRound(2 * scale))));
  painter.drawRect(area);
  if (!name.isEmpty()) {
    QFont font = painter.font();
    font.setBold(true);
    // The widget's own font on the editor's stage; on a small one, what
    // fits a dozen lines into the box.
    if (scale < 1) font.setPixelSize(std::max(6, box.height() / 12));
    painter.setFont(font);
    const int across = std::max(1, qRound(6 * scale)), down = std::max(1, qRound(4 * scale));
    const QRect label = painter.fontMetrics()
                            .boundingRect(area, Qt::AlignCenter | Qt::TextWrapAnywhere, name)
                            .adjusted(-across, -down, across, down);
    painter.fillRect(label, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(area, Qt::AlignCenter | Qt::TextWrapAnywhere, name);
  }
  painter.restore();
}

void PaintPendingPicture(QPainter& painter, const QRect& box) {
  painter.fillRect(box.adjusted(0, 0, -1, -1), QBrush(QColor(160, 160, 160), Qt::BDiagPattern));
}

QColor PanelColor(int color, int opacity) {
  QColor panel = ColorOf(color);
  panel.setAlpha(opacity * 255 / 100);
  return panel;
}

bool PaintStageScene(QPainter& painter, const QRect& target, const StageScene& scene,
                     const std::string& programFolder, PictureSource& pictures, bool tenLineText) {
  painter.save();
  painter.setClipRect(target);
  painter.translate(target.topLeft());
  const double sx = static_cast<double>(target.width()) / kStageSize.width();
  const double sy = static_cast<double>(target.height()) / kStageSize.height();
  const double scale = std::min(sx, sy);
  const auto scaled = [&](const StageRect& r) {
    return QRect(qRound(r.x * sx), qRound(r.y * sy), qRound(r.width * sx), qRound(r.height * sy));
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
  const auto missing = [&](const QRect& box, const std::string& name) {
    PaintMissingPicture(painter, box, ToQ(name), scale);
  };

  const QRect background = scaled(kStageBackgroundBox);
  if (!scene.unregisteredBackground.empty()) {
    missing(background, scene.unregisteredBackground);
  } else if (!scene.background.empty()) {
    QImage image;
    switch (picture(MaterialKind::Bgp, scene.background, background.size(), image)) {
      case PictureSource::Answer::Missing: missing(background, scene.background); break;
      // The background is stretched over the stage.
      case PictureSource::Answer::Ready: painter.drawImage(background, image); break;
      case PictureSource::Answer::Pending: break;
    }
  }
  for (const int i : kStageFigureOrder) {
    const StageScene::Figure& figure = scene.figures[i];
    const QRect box = scaled(kStageFigureBoxes[i]);
    if (!figure.unregistered.empty()) missing(box, figure.unregistered);
    if (figure.file.empty()) continue;
    QImage image;
    const PictureSource::Answer answer = picture(MaterialKind::Cha, figure.file, box.size(), image);
    if (answer == PictureSource::Answer::Missing) missing(box, figure.file);
    if (answer != PictureSource::Answer::Ready) continue;
    // Kept in proportion, standing on the bottom of its box.
    const QSize size = image.size().scaled(box.size(), Qt::KeepAspectRatio);
    painter.setOpacity(figure.opacity / 100.0);
    painter.drawImage(QRect(FittedOrigin(box, size, true), size), image);
    painter.setOpacity(1.0);
  }
  const QRect window = scaled(StageWindowBox(tenLineText));
  if (scene.windowShown) painter.fillRect(window, PanelColor(scene.windowColor, scene.windowOpacity));
  if (!scene.lines.empty()) {
    QFont font = painter.font();
    font.setPixelSize(std::max(1, qRound(kPageTextPixelSize * sy)));
    painter.setFont(font);
    painter.setPen(scene.darkText ? Qt::black : Qt::white);
    const double lineHeight = kStageTextLineHeight * sy;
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

}  // namespace kestrel::qt
