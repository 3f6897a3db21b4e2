// Widgets painted from a kept picture of their look.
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

// `paint` drawn into a transparent picture of the widget's size.
template <class Paint>
QImage DrawLook(QWidget* widget, Paint paint) {
  const qreal ratio = widget->devicePixelRatioF();
  QImage look(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
  look.setDevicePixelRatio(ratio);
  look.fill(Qt::transparent);
  QPainter painter(&look);
  paint(painter);
  painter.end();
  return look;
}

// Copies the picture drawn for `wanted`, drawing it first when `key` is
// not the one it was drawn for.
template <class Paint>
void PaintKept(QWidget* widget, QImage& look, QString& key, const QString& wanted, Paint paint) {
  if (key != wanted || look.isNull()) {
    look = DrawLook(widget, paint);
    key = wanted;
  }
  QPainter(widget).drawImage(0, 0, look);
}

}  // namespace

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
  const QString wanted = CommonKey(this, option) + QString("|%1|%2|%3|%4|%5|%6|%7|%8")
                                                       .arg(option.minimum)
                                                       .arg(option.maximum)
                                                       .arg(option.sliderPosition)
                                                       .arg(option.sliderValue)
                                                       .arg(option.pageStep)
                                                       .arg(option.singleStep)
                                                       .arg(static_cast<int>(option.orientation))
                                                       .arg(option.upsideDown);
  auto kept = std::find_if(looks_.begin(), looks_.end(),
                           [&](const auto& look) { return look.first == wanted; });
  if (kept == looks_.end()) {
    looks_.emplace_front(wanted, DrawLook(this, [&](QPainter& painter) {
                           style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter,
                                                       this);
                         }));
    if (looks_.size() > kLooksKept) looks_.pop_back();
  } else {
    looks_.splice(looks_.begin(), looks_, kept);
  }
  QPainter(this).drawImage(0, 0, looks_.front().second);
}

void StillPushButton::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  const QString wanted = CommonKey(this, option) + QString("|%1|%2|%3|%4x%5")
                                                       .arg(option.text)
                                                       .arg(static_cast<int>(option.features))
                                                       .arg(option.icon.cacheKey())
                                                       .arg(option.iconSize.width())
                                                       .arg(option.iconSize.height());
  PaintKept(this, look_, key_, wanted, [&](QPainter& painter) {
    style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
  });
}

}  // namespace kestrel::qt
