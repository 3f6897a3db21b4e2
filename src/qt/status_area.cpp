// The status bar's message area, bound to the form's status messages.
#include "qt/status_area.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

#include "core/text/files.h"
#include "qt/qt_text.h"
#include "ui/status_messages.h"

namespace kestrel::qt {
namespace {

// On one line, with paths as the system writes them.
QString OneLine(const std::string& text) {
  QString line = ToQ(NativePathsIn(text));
  line.replace("\r\n", " ");
  line.replace('\r', ' ');
  line.replace('\n', ' ');
  return line;
}

}  // namespace

StatusArea::StatusArea(QWidget* parent, StatusMessages& model)
    : QWidget(parent), model_(model), label_(new QLabel(this)), logButton_(new QToolButton(this)) {
  setObjectName("statusMessageArea");
  label_->setObjectName("statusMessage");
  // The label takes what room there is and never asks for more: a long
  // message is shortened, not allowed to push the fields aside.
  label_->setMinimumWidth(1);
  label_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  logButton_->setObjectName("statusLogButton");
  logButton_->setText("履歴");
  logButton_->setToolTip("最近のメッセージ");
  logButton_->setAutoRaise(true);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(logButton_);
  layout->addWidget(label_, 1);
  connect(logButton_, &QToolButton::clicked, this, [this] { ShowLog(); });
  subscription_ = model_.Subscribe([this] { ShowModel(); });
  ShowModel();
}

StatusArea::~StatusArea() { model_.Unsubscribe(subscription_); }

QString StatusArea::ShownText() const { return label_->text(); }

void StatusArea::ShowModel() {
  message_ = OneLine(model_.Text());
  label_->setToolTip(ToQ(NativePathsIn(model_.Detail())));
  logButton_->setEnabled(!model_.Log().empty());
  Elide();
}

void StatusArea::Elide() {
  const QString shown =
      label_->fontMetrics().elidedText(message_, Qt::ElideMiddle, std::max(label_->width(), 1));
  if (label_->text() != shown) label_->setText(shown);
}

void StatusArea::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  Elide();
}

void StatusArea::ShowLog() {
  QMenu menu(this);
  // Newest first.
  for (auto it = model_.Log().rbegin(); it != model_.Log().rend(); ++it) {
    menu.addAction(OneLine(*it))->setEnabled(false);
  }
  menu.exec(logButton_->mapToGlobal(QPoint(0, 0)) - QPoint(0, menu.sizeHint().height()));
}

}  // namespace kestrel::qt
