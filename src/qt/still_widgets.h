// A scroll bar and a push button that paint from kept pictures of their
// looks. A page move repaints everything that lies over the stage (the text
// box's scroll bar, the line buttons) although it mostly looks as on some
// page before; the style draws these with gradients, which costs several
// times the copy of a kept picture. The scroll bar keeps a few looks: pages
// of different lengths give it different ranges.
#pragma once

#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QString>
#include <list>
#include <utility>

namespace kestrel::qt {

class StillScrollBar : public QScrollBar {
 public:
  explicit StillScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr)
      : QScrollBar(orientation, parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  static constexpr size_t kLooksKept = 16;
  // Most recently painted first.
  std::list<std::pair<QString, QImage>> looks_;
};

class StillPushButton : public QPushButton {
 public:
  explicit StillPushButton(QWidget* parent = nullptr) : QPushButton(parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage look_;
  QString key_;
};

}  // namespace kestrel::qt
