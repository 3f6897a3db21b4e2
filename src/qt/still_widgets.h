// Widgets that paint from kept pictures of their looks. A page move repaints
// everything that lies over the stage (the text box's scroll bar, the line
// buttons) and every choice list and caption whose value changes, although
// most of them look as on some page before; the style draws them with
// gradients and shaped text, which costs several times the copy of a kept
// picture.
#pragma once

#include <QByteArray>
#include <QComboBox>
#include <QFont>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <functional>
#include <list>
#include <type_traits>
#include <utility>

class QPainter;
class QStyle;

namespace kestrel::qt {

// What one look shows, as raw bytes: made and compared at every paint, so
// it costs no formatting.
class LookKey {
 public:
  template <class T>
  LookKey& operator<<(T value) {
    static_assert(std::is_trivially_copyable_v<T>);
    bytes_.append(reinterpret_cast<const char*>(&value), sizeof value);
    return *this;
  }
  LookKey& operator<<(const QString& text);
  const QByteArray& Bytes() const { return bytes_; }

 private:
  QByteArray bytes_;
};

// The last few looks of one widget, each drawn once, most recent first.
class KeptLooks {
 public:
  explicit KeptLooks(size_t capacity) : capacity_(capacity) {}
  // Paints the look kept for `key` on the widget, drawing it first with
  // `draw` (into a transparent picture of the widget's size) when none is.
  // The key says what the state shows; the style, the font, the size and
  // the pixel ratio, which hardly ever change, are checked here, and a
  // change of any of them forgets every look.
  void Paint(QWidget* widget, const LookKey& key, const std::function<void(QPainter&)>& draw);

 private:
  size_t capacity_;
  const QStyle* style_ = nullptr;
  QFont font_;
  QSize size_;
  qreal ratio_ = 0;
  std::list<std::pair<QByteArray, QImage>> looks_;
};

class StillScrollBar : public QScrollBar {
 public:
  explicit StillScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr)
      : QScrollBar(orientation, parent) {}

  // The text box asks at every change of its scroll range; the answer
  // depends only on the style, the font and the orientation.
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  mutable QSize hint_;  // invalid until asked, and after a change of looks
  // Pages of different lengths give the text box's scroll bar different
  // ranges.
  KeptLooks looks_{16};
};

class StillPushButton : public QPushButton {
 public:
  explicit StillPushButton(QWidget* parent = nullptr) : QPushButton(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  KeptLooks looks_{2};
};

// A choice list that is not editable (an editable one draws its line edit
// as a child, painted as Qt paints it).
class StillComboBox : public QComboBox {
 public:
  explicit StillComboBox(QWidget* parent = nullptr) : QComboBox(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  // The values of the pages around the current one.
  KeptLooks looks_{8};
};

// A caption of plain text without frame, indent, buddy or selectable text;
// any other label is painted as Qt paints it.
class StillLabel : public QLabel {
 public:
  explicit StillLabel(QWidget* parent = nullptr) : QLabel(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  KeptLooks looks_{8};
};

}  // namespace kestrel::qt
