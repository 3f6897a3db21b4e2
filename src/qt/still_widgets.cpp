// Widgets painted from kept pictures of their looks.
#include "qt/still_widgets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionSlider>
#include <algorithm>

namespace kestrel::qt {
namespace {

// What every look depends on: the style, the size on screen, the colours,
// the font, and the state (enabled, focused, pointer over it, pressed).
QString CommonKey(const QWidget* widget, const QStyleOption& option) {
  return QString("%1|%2x%3@%4|%5|%6|%7|%8")
      .arg(reinterpret_cast<quintptr>(widget->style()))
      .arg(option.rect.width())
      .arg(option.rect.height())
      .arg(widget->devicePixelRatioF())
      .arg(option.palette.cacheKey())
      .arg(widget->font().key())
      .arg(static_cast<int>(option.state))
      .arg(static_cast<int>(option.direction));
}

}  // namespace

void KeptLooks::Paint(QWidget* widget, const QString& key,
                      const std::function<void(QPainter&)>& draw) {
  auto kept = std::find_if(looks_.begin(), looks_.end(),
                           [&](const auto& look) { return look.first == key; });
  if (kept != looks_.end()) {
    looks_.splice(looks_.begin(), looks_, kept);
  } else {
    const qreal ratio = widget->devicePixelRatioF();
    QImage look(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
    look.setDevicePixelRatio(ratio);
    look.fill(Qt::transparent);
    QPainter painter(&look);
    draw(painter);
    painter.end();
    looks_.emplace_front(key, std::move(look));
    if (looks_.size() > capacity_) looks_.pop_back();
  }
  QPainter(widget).drawImage(0, 0, looks_.front().second);
}

void StillScrollBar::paintEvent(QPaintEvent* event) {
  // Which part the pointer is over or presses is the scroll bar's own
  // secret: under the pointer it is painted as Qt paints it.
  if (underMouse() || isSliderDown()) {
    QScrollBar::paintEvent(event);
    return;
  }
  QStyleOptionSlider option;
  initStyleOption(&option);
  option.subControls = QStyle::SC_All;
  option.activeSubControls = QStyle::SC_None;
  const QString key = CommonKey(this, option) + QString("|%1|%2|%3|%4|%5|%6|%7|%8")
                                                    .arg(option.minimum)
                                                    .arg(option.maximum)
                                                    .arg(option.sliderPosition)
                                                    .arg(option.sliderValue)
                                                    .arg(option.pageStep)
                                                    .arg(option.singleStep)
                                                    .arg(static_cast<int>(option.orientation))
                                                    .arg(option.upsideDown);
  looks_.Paint(this, key, [&](QPainter& painter) {
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
  });
}

void StillPushButton::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString key = CommonKey(this, option) + QString("|%1|%2|%3|%4x%5")
                                                    .arg(option.text)
                                                    .arg(static_cast<int>(option.features))
                                                    .arg(option.icon.cacheKey())
                                                    .arg(option.iconSize.width())
                                                    .arg(option.iconSize.height());
  looks_.Paint(this, key, [&](QPainter& painter) {
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
  });
}

}  // namespace kestrel::qt
