// A scroll bar and a push button that paint from kept pictures of their
// looks. A page move repaints everything that lies over the stage (the text
// box's scroll bar, the line buttons) although it mostly looks as on some
// page before; the style draws these with gradients, which costs several
// times the copy of a kept picture.
#pragma once

#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <functional>
#include <list>
#include <utility>

class QPainter;

namespace kestrel::qt {

// The last few looks of one widget, each drawn once, most recent first.
class KeptLooks {
 public:
  explicit KeptLooks(size_t capacity) : capacity_(capacity) {}
  // Paints the look kept for `key` on the widget, drawing it first with
  // `draw` (into a transparent picture of the widget's size) when none is.
  void Paint(QWidget* widget, const QString& key, const std::function<void(QPainter&)>& draw);

 private:
  size_t capacity_;
  std::list<std::pair<QString, QImage>> looks_;
};

class StillScrollBar : public QScrollBar {
 public:
  explicit StillScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr)
      : QScrollBar(orientation, parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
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

}  // namespace kestrel::qt
