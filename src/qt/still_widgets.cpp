// Widgets painted from kept pictures of their looks.
#include "qt/still_widgets.h"

#include <QEvent>
#include <QPainter>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSlider>
#include <algorithm>

namespace kestrel::qt {
namespace {

// What every look depends on besides what KeptLooks checks: the colours and
// the state (enabled, focused, pointer over it, pressed).
LookKey CommonKey(const QStyleOption& option) {
  LookKey key;
  key << option.palette.cacheKey() << static_cast<int>(option.state)
      << static_cast<int>(option.direction) << option.rect.width() << option.rect.height();
  return key;
}

}  // namespace

LookKey& LookKey::operator<<(const QString& text) {
  *this << text.size();
  bytes_.append(reinterpret_cast<const char*>(text.constData()), text.size() * sizeof(QChar));
  return *this;
}

void KeptLooks::Paint(QWidget* widget, const LookKey& lookKey,
                      const std::function<void(QPainter&)>& draw) {
  const qreal ratio = widget->devicePixelRatioF();
  if (widget->style() != style_ || widget->size() != size_ || ratio != ratio_ ||
      widget->font() != font_) {
    looks_.clear();
    style_ = widget->style();
    size_ = widget->size();
    ratio_ = ratio;
    font_ = widget->font();
  }
  const QByteArray& key = lookKey.Bytes();
  auto kept = std::find_if(looks_.begin(), looks_.end(),
                           [&](const auto& look) { return look.first == key; });
  if (kept != looks_.end()) {
    looks_.splice(looks_.begin(), looks_, kept);
  } else {
    // The oldest look's picture is drawn over rather than allocated again
    // (all looks have the widget's size).
    QImage look;
    if (looks_.size() >= capacity_) {
      look = std::move(looks_.back().second);
      looks_.pop_back();
    } else {
      look = QImage(widget->size() * ratio, QImage::Format_ARGB32_Premultiplied);
      look.setDevicePixelRatio(ratio);
    }
    look.fill(Qt::transparent);
    QPainter painter(&look);
    // As a painter begun on the widget itself starts.
    painter.setFont(widget->font());
    painter.setPen(widget->palette().color(widget->foregroundRole()));
    painter.setBackground(widget->palette().brush(widget->backgroundRole()));
    draw(painter);
    painter.end();
    looks_.emplace_front(key, std::move(look));
  }
  QPainter(widget).drawImage(0, 0, looks_.front().second);
}

QSize StillScrollBar::sizeHint() const {
  if (!hint_.isValid()) hint_ = QScrollBar::sizeHint();
  return hint_;
}

void StillScrollBar::changeEvent(QEvent* event) {
  if (event->type() == QEvent::StyleChange || event->type() == QEvent::FontChange) {
    hint_ = QSize();
  }
  QScrollBar::changeEvent(event);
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
  LookKey key = CommonKey(option);
  key << option.minimum << option.maximum << option.sliderPosition << option.sliderValue
      << option.pageStep << option.singleStep << static_cast<int>(option.orientation)
      << option.upsideDown;
  looks_.Paint(this, key, [&](QPainter& painter) {
    style()->drawComplexControl(QStyle::CC_ScrollBar, &option, &painter, this);
  });
}

void StillPushButton::paintEvent(QPaintEvent*) {
  QStyleOptionButton option;
  initStyleOption(&option);
  LookKey key = CommonKey(option);
  key << static_cast<int>(option.features) << option.icon.cacheKey() << option.iconSize.width()
      << option.iconSize.height() << option.text;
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
  LookKey key = CommonKey(option);
  key << option.currentIcon.cacheKey() << option.iconSize.width() << option.iconSize.height()
      << option.frame << static_cast<int>(option.subControls)
      << static_cast<int>(option.activeSubControls) << static_cast<int>(option.textAlignment)
      << placeholder << (placeholder ? placeholderText() : option.currentText);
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
  LookKey key = CommonKey(option);
  key << flags << static_cast<int>(foregroundRole()) << area.x() << area.y() << area.width()
      << area.height() << shown;
  looks_.Paint(this, key, [&](QPainter& painter) {
    style()->drawItemText(&painter, area, flags, option.palette, isEnabled(), shown,
                          foregroundRole());
  });
}

}  // namespace kestrel::qt
