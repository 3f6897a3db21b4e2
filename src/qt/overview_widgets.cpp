// The find bar and the material report.
#include "qt/overview_widgets.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableWidget>
#include <QTextEdit>
#include <QVBoxLayout>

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

FindBarWidget::FindBarWidget(MainForm& form, QWidget* window, QTextEdit* pageText)
    : QFrame(window), f(form), pageText_(pageText) {
  setObjectName("findBar");
  setFrameShape(QFrame::StyledPanel);
  setAutoFillBackground(true);
  FindBar& b = f.findBar;
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(6, 4, 6, 4);
  auto* find = Bound<QLineEdit>(this, "findEdit", b.findEdit, BindLineEdit);
  find->setPlaceholderText("検索");
  auto* previous = Bound<QPushButton>(this, "findPreviousButton", b.previousButton, BindButton);
  auto* next = Bound<QPushButton>(this, "findNextButton", b.nextButton, BindButton);
  auto* close = Bound<QPushButton>(this, "findCloseButton", b.closeButton, BindButton);
  auto* count = Bound<QLabel>(this, "findCountLabel", b.countLabel, BindLabel);
  auto* fold = Bound<QCheckBox>(this, "foldCheckBox", b.foldCheckBox, BindCheckBox);
  grid->addWidget(find, 0, 0);
  grid->addWidget(previous, 0, 1);
  grid->addWidget(next, 0, 2);
  grid->addWidget(close, 0, 3);
  grid->addWidget(count, 1, 0);
  grid->addWidget(fold, 1, 1, 1, 3);

  auto* replaceRow = new QWidget(this);
  replaceRow->setObjectName("replaceRow");
  auto* row = new QHBoxLayout(replaceRow);
  row->setContentsMargins(0, 0, 0, 0);
  auto* replace = Bound<QLineEdit>(replaceRow, "replaceEdit", b.replaceEdit, BindLineEdit);
  replace->setPlaceholderText("置換後の文字列");
  auto* one = Bound<QPushButton>(replaceRow, "replaceButton", b.replaceButton, BindButton);
  auto* all = Bound<QPushButton>(replaceRow, "replaceAllButton", b.replaceAllButton, BindButton);
  row->addWidget(replace);
  row->addWidget(one);
  row->addWidget(all);
  grid->addWidget(replaceRow, 2, 0, 1, 4);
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
      raise();
      find->setFocus();
      find->selectAll();
    }
  });
}

void FindBarWidget::Place() {
  // The replace row may just have been shown or hidden: the layout is asked
  // again, so the bar is as tall as its rows and never clips one.
  if (layout()) layout()->activate();
  const QWidget* window = parentWidget();
  const int width = std::min(std::max(sizeHint().width(), 460), std::max(window->width() - 24, 0));
  const int height = std::max(sizeHint().height(), minimumSizeHint().height());
  setGeometry(std::max(window->width() - width - 12, 12), 28, width, height);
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
