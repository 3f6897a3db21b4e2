// Widgets painted from kept pictures of their looks.
#include "qt/still_widgets.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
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

void StillComboBox::paintEvent(QPaintEvent* event) {
  if (isEditable()) {
    QComboBox::paintEvent(event);
    return;
  }
  QStyleOptionComboBox option;
  initStyleOption(&option);
  const bool placeholder = currentIndex() < 0 && !placeholderText().isEmpty();
  const QString key = CommonKey(this, option) + QString("|%1|%2|%3x%4|%5|%6|%7|%8|%9")
                                                    .arg(placeholder ? placeholderText()
                                                                     : option.currentText)
                                                    .arg(option.currentIcon.cacheKey())
                                                    .arg(option.iconSize.width())
                                                    .arg(option.iconSize.height())
                                                    .arg(option.frame)
                                                    .arg(static_cast<int>(option.subControls))
                                                    .arg(static_cast<int>(option.activeSubControls))
                                                    .arg(static_cast<int>(option.textAlignment))
                                                    .arg(placeholder);
  looks_.Paint(this, key, [&](QPainter& painter) {
    // As QComboBox paints itself: the frame and arrow, then the value.
    painter.setPen(palette().color(QPalette::Text));
    style()->drawComplexControl(QStyle::CC_ComboBox, &option, &painter, this);
    if (placeholder) {
      option.palette.setBrush(QPalette::ButtonText, option.palette.placeholderText());
      option.currentText = placeholderText();
    }
    style()->drawControl(QStyle::CE_ComboBoxLabel, &option, &painter, this);
  });
}

void StillLabel::paintEvent(QPaintEvent* event) {
  const QString shown = text();
  const bool plain = textFormat() == Qt::PlainText ||
                     (textFormat() == Qt::AutoText && !Qt::mightBeRichText(shown));
  const bool selectable = textInteractionFlags() & (Qt::TextSelectableByMouse |
                                                    Qt::TextSelectableByKeyboard | Qt::TextEditable);
  if (!plain || selectable || !pixmap().isNull() || movie() != nullptr || buddy() != nullptr ||
      frameWidth() != 0 || indent() >= 0) {
    QLabel::paintEvent(event);
    return;
  }
  QStyleOption option;
  option.initFrom(this);
  const Qt::LayoutDirection direction =
      shown.isRightToLeft() ? Qt::RightToLeft : Qt::LeftToRight;
  int flags = static_cast<int>(QStyle::visualAlignment(direction, alignment())) |
              (direction == Qt::LeftToRight ? Qt::TextForceLeftToRight
                                            : Qt::TextForceRightToLeft);
  if (wordWrap()) flags |= Qt::TextWordWrap;
  const QRect area = contentsRect().adjusted(margin(), margin(), -margin(), -margin());
  const QString key = CommonKey(this, option) + QString("|%1|%2|%3,%4,%5x%6|%7")
                                                    .arg(flags)
                                                    .arg(static_cast<int>(foregroundRole()))
                                                    .arg(area.x())
                                                    .arg(area.y())
                                                    .arg(area.width())
                                                    .arg(area.height())
                                                    .arg(shown);
  looks_.Paint(this, key, [&](QPainter& painter) {
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), shown,
                          foregroundRole());
  });
}

}  // namespace kestrel::qt
