// The image boxes and their binder.
#include "qt/picture_widgets.h"

#include <QPainter>
#include <memory>

#include "qt/binders.h"
#include "qt/picture_cache.h"
#include "qt/qt_text.h"

namespace kestrel::qt {

PictureBox::PictureBox(QWidget* parent, Scale scale) : QLabel(parent), scale_(scale) {
  setAlignment(scale == Scale::FitBottom ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignCenter);
}

void PictureBox::SetImage(QImage image) {
  image_ = std::move(image);
  Render();
}

void PictureBox::SetMissing(const QString& fileName) {
  if (missing_ == fileName) return;
  missing_ = fileName;
  update();
}

void PictureBox::SetPending(bool pending) {
  if (pending_ == pending) return;
  pending_ = pending;
  update();
}

void PictureBox::SetOpacity(int percent) {
  if (opacity_ == percent) return;
  opacity_ = percent;
  update();
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  Render();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter painter(this);
  if (!shown_.isNull()) {
    // Drawn straight from the image: no pixmap copy of it is made.
    const QRect box = rect();
    int x = (box.width() - shown_.width()) / 2;
    int y = (box.height() - shown_.height()) / 2;
    if (scale_ == Scale::FitBottom) y = box.height() - shown_.height();
    // Faded as it is drawn: the raster engine blends at a constant alpha
    // in the same pass, and no faded copy is made at each page.
    if (opacity_ < 100) painter.setOpacity(opacity_ / 100.0);
    painter.drawImage(x, y, shown_);
    painter.setOpacity(1.0);
  }
  if (missing_.isEmpty() && !pending_) return;
  const QRect area = rect().adjusted(0, 0, -1, -1);
  if (missing_.isEmpty()) {
    // A picture still being decoded: a quiet hatch, no name.
    painter.fillRect(area, QBrush(QColor(160, 160, 160), Qt::BDiagPattern));
    return;
  }
  // A picture that could not be loaded: its name on a hatched area.
  painter.fillRect(area, QColor(255, 255, 255, 200));
  painter.fillRect(area, QBrush(QColor(200, 0, 0), Qt::BDiagPattern));
  painter.setPen(QPen(QColor(200, 0, 0), 2));
  painter.drawRect(area);
  QFont font = painter.font();
  font.setBold(true);
  painter.setFont(font);
  const QRect label = painter.fontMetrics()
                          .boundingRect(area, Qt::AlignCenter | Qt::TextWrapAnywhere, missing_)
                          .adjusted(-6, -4, 6, 4);
  painter.fillRect(label, Qt::white);
  painter.setPen(Qt::black);
  painter.drawText(area, Qt::AlignCenter | Qt::TextWrapAnywhere, missing_);
}

void PictureBox::Render() {
  if (image_.isNull() || width() <= 0 || height() <= 0) {
    if (!shown_.isNull()) {
      shown_ = QImage();
      update();
    }
    return;
  }
  const Qt::AspectRatioMode mode =
      scale_ == Scale::Stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio;
  // A picture of the box's own size (the usual background) is shown as it
  // is, sharing its pixels.
  shown_ = image_.size() == size() ? image_ : image_.scaled(size(), mode, Qt::SmoothTransformation);
  update();
}

void BindImage(PictureBox* widget, ImageBox& model, const PictureCache* cache) {
  BindControl(widget, model);
  auto shown = std::make_shared<std::shared_ptr<const Picture>>();
  Watch(widget, model, [widget, &model, shown, cache] {
    widget->SetMissing(ToQ(model.MissingFile()));
    widget->SetPending(model.Pending());
    widget->SetOpacity(model.Opacity());
    if (*shown == model.Image()) return;
    *shown = model.Image();
    const Picture* p = shown->get();
    if (!p) {
      widget->SetImage({});
      return;
    }
    if (cache) {
      if (QImage ready = cache->Shown(p); !ready.isNull()) {
        widget->SetImage(std::move(ready));
        return;
      }
    }
    widget->SetImage(PaintableImage(*p));
  });
}

}  // namespace kestrel::qt
