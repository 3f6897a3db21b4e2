// The status bar's message area: the form's status message in a place of its
// own, left of the position and folder fields, which never cover it. A text
// too long for it is shortened in the middle (the ends of a path say most);
// the whole text is its tool tip, and the button beside it lists the latest
// messages.
#pragma once

#include <QWidget>

class QLabel;
class QToolButton;

namespace kestrel {
class StatusMessages;
}

namespace kestrel::qt {

class StatusArea : public QWidget {
 public:
  StatusArea(QWidget* parent, StatusMessages& model);
  ~StatusArea() override;
  // The whole message as shown (line breaks as spaces).
  QString Message() const { return message_; }
  // What the label shows of it.
  QString ShownText() const;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void ShowModel();
  void Elide();
  void ShowLog();
  StatusMessages& model_;
  int subscription_ = 0;
  QLabel* label_;
  QToolButton* logButton_;
  QString message_;
};

}  // namespace kestrel::qt
