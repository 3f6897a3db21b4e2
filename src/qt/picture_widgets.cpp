// The image boxes and their binder.
#include "qt/picture_widgets.h"

#include <QPainter>
#include <algorithm>
#include <memory>

#include "qt/binders.h"
#include "qt/picture_cache.h"
#include "qt/qt_text.h"
#include "qt/stage_painter.h"

namespace kestrel::qt {

bool ScaledPicture::SetImage(QImage image) {
  image_ = std::move(image);
  Render();
  return true;
}

bool ScaledPicture::Resize(QSize box) {
  if (box_ == box) return false;
  box_ = box;
  Render();
  return true;
}

bool ScaledPicture::SetMissing(const QString& fileName) {
  if (missing_ == fileName) return false;
  missing_ = fileName;
  return true;
}

bool ScaledPicture::SetPending(bool pending) {
  if (pending_ == pending) return false;
  pending_ = pending;
  return true;
}

bool ScaledPicture::SetOpacity(int percent) {
  if (opacity_ == percent) return false;
  opacity_ = percent;
  return true;
}

void ScaledPicture::Render() {
  if (image_.isNull() || box_.width() <= 0 || box_.height() <= 0) {
    shown_ = QImage();
    return;
  }
  const Qt::AspectRatioMode mode =
      scale_ == Scale::Stretch ? Qt::IgnoreAspectRatio : Qt::KeepAspectRatio;
  // A picture of the box's own size (the usual background) is shown as it
  // is, sharing its pixels.
  if (image_.size() == box_) {
    shown_ = image_;
    return;
  }
  const qint64 from = image_.cacheKey();
  const auto kept = std::find_if(scaled_.begin(), scaled_.end(), [&](const ScaledCopy& copy) {
    return copy.from == from && copy.box == box_;
  });
  if (kept != scaled_.end()) {
    std::rotate(scaled_.begin(), kept, kept + 1);
  } else {
    if (scaled_.size() >= kKeptScaled) scaled_.pop_back();
    scaled_.insert(scaled_.begin(),
                   ScaledCopy{from, box_, image_.scaled(box_, mode, Qt::SmoothTransformation)});
  }
  shown_ = scaled_.front().image;
}

QPoint ScaledPicture::Origin(const QRect& box) const {
  return FittedOrigin(box, shown_.size(), scale_ == Scale::FitBottom);
}

QRect ScaledPicture::OpaqueBox(const QRect& box) const {
  // Pictures without transparency are made paintable without an alpha
  // channel.
  if (shown_.isNull() || shown_.hasAlphaChannel() || opacity_ < 100 || pending_ ||
      !missing_.isEmpty()) {
    return {};
  }
  return QRect(Origin(box), shown_.size());
}

void ScaledPicture::Paint(QPainter& painter, const QRect& box) const {
  if (!shown_.isNull()) {
    // Drawn straight from the image: no pixmap copy of it is made.
    const QPoint at = Origin(box);
    // Faded as it is drawn: the raster engine blends at a constant alpha
    // in the same pass, and no faded copy is made at each page.
    if (opacity_ < 100) painter.setOpacity(opacity_ / 100.0);
    painter.drawImage(at, shown_);
    painter.setOpacity(1.0);
  }
  if (!missing_.isEmpty()) {
    PaintMissingPicture(painter, box, missing_);
  } else if (pending_) {
    PaintPendingPicture(painter, box);
  }
}

PictureBox::PictureBox(QWidget* parent, Scale scale) : QLabel(parent), picture_(scale) {
  setAlignment(scale == Scale::FitBottom ? Qt::AlignHCenter | Qt::AlignBottom : Qt::AlignCenter);
}

void PictureBox::resizeEvent(QResizeEvent* event) {
  QLabel::resizeEvent(event);
  if (picture_.Resize(size())) update();
}

void PictureBox::paintEvent(QPaintEvent* event) {
  QLabel::paintEvent(event);
  QPainter painter(this);
  picture_.Paint(painter, rect());
}

void WatchPicture(QObject* owner, ImageBox& model, const PictureCache* cache,
                  ScaledPicture& picture, std::function<void()> changed) {
  auto shown = std::make_shared<std::shared_ptr<const Picture>>();
  Watch(owner, model, [&model, &picture, shown, cache, changed = std::move(changed)] {
    bool any = picture.SetMissing(ToQ(model.MissingFile()));
    any |= picture.SetPending(model.Pending());
    any |= picture.SetOpacity(model.Opacity());
    if (*shown != model.Image()) {
      *shown = model.Image();
      const Picture* p = shown->get();
      QImage image;
      if (p && cache) image = cache->Shown(p);
      if (p && image.isNull()) image = PaintableImage(*shown);
      any |= picture.SetImage(std::move(image));
    }
    if (any) changed();
  });
}

void BindImage(PictureBox* widget, ImageBox& model, const PictureCache* cache) {
  BindControl(widget, model);
  WatchPicture(widget, model, cache, widget->Scaled(), [widget] { widget->update(); });
}

}  // namespace kestrel::qt
