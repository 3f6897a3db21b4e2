// A scroll bar and a push button that paint a picture of their last look
// while nothing they show has changed. A page move repaints everything that
// lies over the stage (the text box's scroll bar, the line buttons) although
// it looks the same as before; the style draws these with gradients, which
// costs several times the copy of a kept picture.
#pragma once

#include <QImage>
#include <QPushButton>
#include <QScrollBar>
#include <QString>

namespace kestrel::qt {

class StillScrollBar : public QScrollBar {
 public:
  explicit StillScrollBar(Qt::Orientation orientation, QWidget* parent = nullptr)
      : QScrollBar(orientation, parent) {}

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QImage look_;
  QString key_;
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
