// The stage widget and its layers.
#include "qt/stage_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <algorithm>

#include "qt/binders.h"
#include "qt/qt_text.h"
#include "qt/stage_painter.h"

namespace kestrel::qt {

StageLayer::StageLayer(QWidget* stage, const QString& name) : QObject(stage), stage_(stage) {
  setObjectName(name);
}

void StageLayer::Place(bool visible, const QRect& box) {
  if (visible == visible_ && box == box_) return;
  Changed();
  visible_ = visible;
  box_ = box;
  Changed();
}

void StageLayer::Changed() const {
  if (visible_) stage_->update(box_);
}

void StageLayer::AppendKey(std::vector<qint64>& key) const {
  key.insert(key.end(), {visible_, box_.x(), box_.y(), box_.width(), box_.height()});
}

StagePicture::StagePicture(QWidget* stage, const QString& name, ScaledPicture::Scale scale)
    : StageLayer(stage, name), picture_(scale) {}

void StagePicture::Paint(QPainter& painter) const { picture_.Paint(painter, Box()); }

void StagePicture::AppendKey(std::vector<qint64>& key) const {
  StageLayer::AppendKey(key);
  // The image given, not the one scaled from it, which is made again each
  // time the picture is shown. The window's pictures come from the cache,
  // which hands over the same image for a picture as long as it holds it.
  key.insert(key.end(), {picture_.Image().cacheKey(), picture_.Opacity(), picture_.Pending(),
                         picture_.Missing().size()});
  for (const QChar c : picture_.Missing()) key.push_back(c.unicode());
}

StageMark::StageMark(QWidget* stage, const QString& name) : StageLayer(stage, name) {}

void StageMark::Paint(QPainter& painter) const { painter.fillRect(Box(), color_); }

void StageMark::AppendKey(std::vector<qint64>& key) const {
  StageLayer::AppendKey(key);
  key.push_back(color_.rgba());
}

StageView::StageView(QWidget* parent, const QRect& geometry, ColorSwatch& stageColor)
    : QWidget(parent) {
  setGeometry(geometry);
  // Every pixel is drawn by the stage itself: nothing below it is painted.
  setAttribute(Qt::WA_OpaquePaintEvent);
  BindControl(this, stageColor);
  Watch(this, stageColor, [this, &stageColor] {
    const QColor color = ColorOf(stageColor.Color());
    if (color == color_) return;
    color_ = color;
    update();
  });
}

StagePicture* StageView::AddPicture(const QString& name, ImageBox& model,
                                    ScaledPicture::Scale scale, const QRect& box,
                                    const PictureCache* cache) {
  auto* layer = new StagePicture(this, name, scale);
  layers_.push_back(layer);
  layer->picture_.Resize(box.size());
  Watch(layer, model, [layer, &model, box] { layer->Place(model.Visible(), box); });
  WatchPicture(layer, model, cache, layer->picture_, [layer] { layer->Changed(); });
  return layer;
}

StageMark* StageView::AddMark(const QString& name, ColorSwatch& model, const QRect& onSheet) {
  auto* layer = new StageMark(this, name);
  layers_.push_back(layer);
  Watch(layer, model, [this, layer, &model, onSheet] {
    const QColor color = PanelColor(model.Color(), model.Opacity());
    if (color != layer->color_) {
      layer->color_ = color;
      layer->Changed();
    }
    const Rect& g = model.Geometry();
    const QRect placed = g.width > 0 || g.height > 0 ? ToQRect(g) : onSheet;
    layer->Place(model.Visible(), placed.translated(-pos()));
  });
  return layer;
}

void StageView::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QRect dirty = event->rect();
  bool pending = false;
  std::vector<qint64> key{width(), height(), color_.rgb()};
  for (const StageLayer* layer : layers_) {
    layer->AppendKey(key);
    pending |= layer->Visible() && layer->Waiting();
  }
  // A stage with a picture on its way changes again soon: drawn, not kept.
  if (pending) {
    Compose(painter, dirty);
    return;
  }
  auto kept = std::find_if(frames_.begin(), frames_.end(),
                           [&key](const Frame& frame) { return frame.key == key; });
  if (kept == frames_.end()) {
    // The oldest frame's pixels are drawn over rather than given back and
    // allocated again: both would cost the window's thread page faults.
    Frame frame;
    if (frames_.size() >= kKeptFrames) {
      frame = std::move(frames_.back());
      frames_.pop_back();
    }
    frame.key = std::move(key);
    if (frame.image.size() != size()) frame.image = QImage(size(), QImage::Format_RGB32);
    QPainter onFrame(&frame.image);
    Compose(onFrame, rect());
    onFrame.end();
    kept = frames_.insert(frames_.begin(), std::move(frame));
  } else if (kept != frames_.begin()) {
    std::rotate(frames_.begin(), kept, kept + 1);
    kept = frames_.begin();
  }
  painter.drawImage(dirty.topLeft(), kept->image, dirty);
}

void StageView::Compose(QPainter& painter, const QRect& area) const {
  // The stage colour only where no opaque picture covers it (the usual
  // background covers all of it).
  QRegion bare(area);
  for (const StageLayer* layer : layers_) {
    if (layer->Visible()) bare -= layer->OpaqueBox();
  }
  for (const QRect& r : bare) painter.fillRect(r, QColor(color_.rgb()));
  for (const StageLayer* layer : layers_) {
    if (layer->Visible() && layer->Box().intersects(area)) layer->Paint(painter);
  }
}

}  // namespace kestrel::qt
