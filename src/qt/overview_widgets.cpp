// The find bar and the material report.
#include "qt/overview_widgets.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QResizeEvent>
#include <QShortcut>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>
#include <algorithm>

#include "ui/main_model.h"
#include "qt/binders.h"
#include "qt/qt_text.h"

namespace kestrel::qt {
namespace {

// A widget of the bar or the dialog: named for tests and styles, and
// bound to its model.
template <class Widget, class Model, class Bind>
Widget* Bound(QWidget* parent, const char* name, Model& model, Bind bind) {
  auto* widget = new Widget(parent);
  widget->setObjectName(name);
  bind(widget, model);
  return widget;
}

}  // namespace

FindBarWidget::FindBarWidget(MainForm& form, QMenuBar* menuBar, QTextEdit* pageText)
    : QFrame(menuBar), f(form), pageText_(pageText) {
  setObjectName("findBar");
  FindBar& b = f.findBar;
  // One row as high as the menus beside it, so the menu bar keeps its
  // height and the pages below keep theirs.
  const QSize menus = menuBar->sizeHint();  // the menus alone, with the bar's margins
  menusWidth_ = menus.width();
  const int height = std::max(menus.height(), fontMetrics().height() + 4);
  auto* line = new QHBoxLayout(this);
  line->setContentsMargins(4, 0, 4, 0);
  line->setSpacing(4);
  const auto add = [line, height](QHBoxLayout* to, QWidget* widget, int stretch = 0) {
    widget->setFixedHeight(height);
    (to ? to : line)->addWidget(widget, stretch);
  };
  // Fields for about nine characters, buttons as wide as their words.
  const int field = fontMetrics().horizontalAdvance(QString(9, QChar(0x3042)));
  const auto compact = [](QPushButton* button) {
    button->setAutoDefault(false);
    button->setMaximumWidth(button->fontMetrics().horizontalAdvance(button->text()) + 16);
  };
  auto* find = Bound<QLineEdit>(this, "findEdit", b.findEdit, BindLineEdit);
  find->setPlaceholderText("検索");
  find->setFixedWidth(field);
  auto* previous = Bound<QPushButton>(this, "findPreviousButton", b.previousButton, BindButton);
  auto* next = Bound<QPushButton>(this, "findNextButton", b.nextButton, BindButton);
  // The count takes the room the row leaves; a place cut short is whole in
  // the tool tip (and the editor's position in the status bar).
  auto* count = Bound<QLabel>(this, "findCountLabel", b.countLabel, BindLabel);
  count->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  count->setMinimumWidth(fontMetrics().horizontalAdvance(QStringLiteral("見つかりません")));
  Watch(count, b.countLabel, [count] { count->setToolTip(count->text()); });
  auto* fold = Bound<QCheckBox>(this, "foldCheckBox", b.foldCheckBox, BindCheckBox);
  auto* close = Bound<QPushButton>(this, "findCloseButton", b.closeButton, BindButton);
  for (QPushButton* button : {previous, next, close}) compact(button);
  add(nullptr, find);
  add(nullptr, previous);
  add(nullptr, next);
  add(nullptr, count, 1);
  add(nullptr, fold);

  auto* replaceRow = new QWidget(this);
  replaceRow->setObjectName("replaceRow");
  auto* row = new QHBoxLayout(replaceRow);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(4);
  auto* replace = Bound<QLineEdit>(replaceRow, "replaceEdit", b.replaceEdit, BindLineEdit);
  replace->setPlaceholderText("置換後の文字列");
  replace->setFixedWidth(field);
  auto* one = Bound<QPushButton>(replaceRow, "replaceButton", b.replaceButton, BindButton);
  auto* all = Bound<QPushButton>(replaceRow, "replaceAllButton", b.replaceAllButton, BindButton);
  for (QPushButton* button : {one, all}) compact(button);
  add(row, replace);
  add(row, one);
  add(row, all);
  line->addWidget(replaceRow);
  add(nullptr, close);
  BindControl(replaceRow, b.replaceRow);
  BindControl(this, b.bar);

  // After the form moved to a match: select it in the page text.
  for (QPushButton* button : {previous, next, one}) {
    connect(button, &QPushButton::clicked, this, [this] { ShowMatch(); });
  }
  connect(find, &QLineEdit::returnPressed, this, [this] { ShowMatch(); });
  // Esc closes the bar wherever in it the keys are.
  auto* escape = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  escape->setContext(Qt::WidgetWithChildrenShortcut);
  connect(escape, &QShortcut::activated, this, [this] {
    f.findBar.Close();
    if (pageText_) pageText_->setFocus();
  });
  Watch(this, b.replaceRow, [this] {
    if (f.findBar.bar.Visible()) Place();
  });
  // Opening the bar puts the keys into its text.
  Watch(this, b.bar, [this, find] {
    if (f.findBar.bar.Visible()) {
      Place();
      find->setFocus();
      find->selectAll();
    } else {
      window()->setMinimumWidth(0);
    }
  });
}

void FindBarWidget::Place() {
  // The replace row may just have been shown or hidden: the menu bar lays
  // out its corner again, so the bar is as wide as its row.
  if (layout()) layout()->activate();
  // A window narrower than the menus and the row widens while the bar is
  // open, so no part of the bar is cut off.
  window()->setMinimumWidth(
      std::min(menusWidth_ + QFrame::sizeHint().width(), window()->maximumWidth()));
  QWidget* menuBar = parentWidget();
  QResizeEvent relayout(menuBar->size(), menuBar->size());
  QCoreApplication::sendEvent(menuBar, &relayout);
}

QSize FindBarWidget::sizeHint() const {
  const QSize wanted = QFrame::sizeHint();
  return {std::max(wanted.width(), parentWidget()->width() - menusWidth_), wanted.height()};
}

void FindBarWidget::ShowMatch() {
  const TextBox& box = f.editor.MainTxt;
  const int index = f.findBar.CurrentIndex();
  QList<QTextEdit::ExtraSelection> marks;
  if (index >= 0 && box.SelLength() > 0) {
    const QString text = pageText_->toPlainText();
    QTextCursor cursor(pageText_->document());
    cursor.setPosition(static_cast<int>(Utf16PositionOf(text, box.SelStart())));
    cursor.setPosition(static_cast<int>(Utf16PositionOf(text, box.SelStart() + box.SelLength())),
                       QTextCursor::KeepAnchor);
    pageText_->setTextCursor(cursor);
    pageText_->ensureCursorVisible();
    QTextEdit::ExtraSelection mark;
    mark.cursor = cursor;
    mark.format.setBackground(QColor(255, 230, 0));
    marks.push_back(mark);
  }
  pageText_->setExtraSelections(marks);
}

MaterialReportDialog::MaterialReportDialog(MainForm& form, QWidget* parent)
    : QDialog(parent), f(form) {
  setObjectName("materialReportDialog");
  setWindowTitle("素材レポート");
  resize(720, 480);
  MaterialReportView& view = f.materialReport;
  auto* layout = new QVBoxLayout(this);
  auto* summary = Bound<QLabel>(this, "materialReportSummary", view.summaryLabel, BindLabel);
  layout->addWidget(summary);
  table_ = new QTableWidget(this);
  table_->setObjectName("materialReportTable");
  table_->setColumnCount(4);
  table_->setHorizontalHeaderLabels({"種類", "名前", "ファイル", "使用"});
  table_->horizontalHeader()->setStretchLastSection(true);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  layout->addWidget(table_);
  auto* buttons = new QHBoxLayout;
  auto* refresh = new QPushButton(this);
  BindButton(refresh, view.refreshButton);
  auto* selectUnused = new QPushButton("未使用の素材を選択", this);
  selectUnused->setObjectName("selectUnusedButton");
  auto* remove =
      Bound<QPushButton>(this, "deleteUnusedButton", view.deleteUnusedButton, BindButton);
  buttons->addWidget(refresh);
  buttons->addWidget(selectUnused);
  buttons->addStretch();
  buttons->addWidget(remove);
  layout->addLayout(buttons);

  // The table's selection is the author's: it is handed to the form as it
  // changes, and the form's selection is shown after it selects.
  connect(table_, &QTableWidget::itemSelectionChanged, this, [this] {
    std::vector<int> rows;
    for (const QModelIndex& index : table_->selectionModel()->selectedRows()) {
      rows.push_back(index.row());
    }
    std::sort(rows.begin(), rows.end());
    f.materialReport.selection = rows;
  });
  connect(selectUnused, &QPushButton::clicked, this, [this] {
    f.materialReport.SelectUnused();
    const QSignalBlocker block(table_);
    table_->clearSelection();
    for (int row : f.materialReport.selection) table_->selectRow(row);
  });
  connect(table_, &QTableWidget::cellDoubleClicked, this,
          [this](int row, int) { f.materialReport.OpenFirstUse(row); });
  Watch(this, view.summaryLabel, [this] { Fill(); });
}

void MaterialReportDialog::Fill() {
  const auto& lines = f.materialReport.Lines();
  const QSignalBlocker block(table_);
  table_->setRowCount(static_cast<int>(lines.size()));
  for (int r = 0; r < static_cast<int>(lines.size()); ++r) {
    const auto& line = lines[r];
    const QString cells[] = {ToQ(line.kind), ToQ(line.name), ToQ(line.file), ToQ(line.uses)};
    for (int c = 0; c < 4; ++c) {
      auto* item = new QTableWidgetItem(cells[c]);
      if (line.missing || line.unregistered) item->setForeground(QColor(200, 0, 0));
      if (line.unused) item->setBackground(QColor(240, 240, 240));
      table_->setItem(r, c, item);
    }
  }
  table_->clearSelection();
  f.materialReport.selection.clear();
}

}  // namespace kestrel::qt
