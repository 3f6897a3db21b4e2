// The binders between control models and widgets.
#include "qt/binders.h"

#include <QAbstractButton>
#include <QAbstractSlider>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QProgressBar>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStringList>
#include <QTabWidget>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cstdint>
#include <limits>
#include <list>

#include "qt/page_text_layout.h"
#include "qt/qt_text.h"

namespace kestrel::qt {
namespace {

// Ends the subscription when its owner goes.
class ModelLink : public QObject {
 public:
  ModelLink(QObject* owner, Observable& model, int id) : QObject(owner), model_(model), id_(id) {}
  ~ModelLink() override { model_.Unsubscribe(id_); }

 private:
  Observable& model_;
  int id_;
};

// The geometry a widget had when it was bound, given back when the model
// drops a geometry it had set.
QRect FallbackGeometry(QWidget* widget) {
  const QVariant stored = widget->property("kestrelGeometry");
  if (stored.isValid()) return stored.toRect();
  widget->setProperty("kestrelGeometry", widget->geometry());
  return widget->geometry();
}

void MirrorControl(QWidget* widget, const Control& control) {
  widget->setEnabled(control.Enabled());
  // A model without a geometry leaves the widget where the window or its
  // layout put it: a tab page or a laid-out widget must not be pinned to
  // the size it happened to have when it was bound.
  const Rect& g = control.Geometry();
  const bool modelPlaces = g.width > 0 || g.height > 0;
  // Dynamic properties are looked up by name: once per call, and written
  // only when they change.
  const bool modelPlaced = widget->property("kestrelPlaced").toBool();
  if (modelPlaces || modelPlaced) {
    const QRect wanted = modelPlaces ? ToQRect(g) : FallbackGeometry(widget);
    if (widget->geometry() != wanted) widget->setGeometry(wanted);
    if (modelPlaced != modelPlaces) widget->setProperty("kestrelPlaced", modelPlaces);
  }
  // isHidden() is the widget's own state, also on a page not shown yet.
  if (widget->isHidden() == control.Visible()) widget->setVisible(control.Visible());
  const QString tip = ToQ(control.ToolTip());
  if (widget->toolTip() != tip) widget->setToolTip(tip);
  // Requests only ever grow from none.
  if (control.FocusRequests() != 0 &&
      widget->property("kestrelFocusRequests").toInt() != control.FocusRequests()) {
    widget->setProperty("kestrelFocusRequests", control.FocusRequests());
    widget->setFocus(Qt::OtherFocusReason);
  }
}

}  // namespace

QRect ToQRect(const Rect& r) { return QRect(r.x, r.y, r.width, r.height); }

void Watch(QObject* owner, Observable& model, std::function<void()> mirror) {
  mirror();
  new ModelLink(owner, model, model.Subscribe(std::move(mirror)));
}

void BindControl(QWidget* widget, Control& control) {
  FallbackGeometry(widget);
  Watch(widget, control, [widget, &control] { MirrorControl(widget, control); });
}

void BindComboBox(QComboBox* widget, ComboBox& model) {
  widget->setEditable(false);
  FallbackGeometry(widget);
  // The version of the list the widget shows; none at first.
  auto shown = std::make_shared<std::uint64_t>(std::numeric_limits<std::uint64_t>::max());
  Watch(widget, model, [widget, &model, shown] {
    const QSignalBlocker block(widget);
    MirrorControl(widget, model);
    if (*shown != model.ItemsVersion()) {
      QStringList items;
      items.reserve(static_cast<qsizetype>(model.Items().size()));
      for (const auto& item : model.Items()) items.push_back(ToQ(item));
      widget->clear();
      widget->addItems(items);
      *shown = model.ItemsVersion();
    }
    if (widget->currentIndex() != model.ItemIndex()) widget->setCurrentIndex(model.ItemIndex());
  });
  // `activated` comes from the user only.
  QObject::connect(widget, &QComboBox::activated, widget,
                   [&model](int index) { model.UserSelect(index); });
}

void BindTrackBar(QAbstractSlider* widget, TrackBar& model) {
  FallbackGeometry(widget);
  Watch(widget, model, [widget, &model] {
    const QSignalBlocker block(widget);
    MirrorControl(widget, model);
    widget->setRange(model.Min(), model.Max());
    widget->setPageStep(model.PageStep());
    widget->setValue(model.Position());
  });
  QObject::connect(widget, &QAbstractSlider::valueChanged, widget, [widget, &model](int value) {
    model.UserSetPosition(value);
    // The model may have refused or clamped the value.
    if (widget->value() != model.Position()) {
      const QSignalBlocker block(widget);
      widget->setValue(model.Position());
    }
  });
}

void BindCheckBox(QCheckBox* widget, CheckBox& model) {
  FallbackGeometry(widget);
  Watch(widget, model, [widget, &model] {
    const QSignalBlocker block(widget);
    MirrorControl(widget, model);
    widget->setText(ToQ(model.Caption()));
    widget->setChecked(model.Checked());
  });
  QObject::connect(widget, &QCheckBox::clicked, widget, [widget, &model](bool checked) {
    if (checked != model.Checked()) model.UserToggle();
    const QSignalBlocker block(widget);
    widget->setChecked(model.Checked());
  });
}

namespace {

// Checks the model's button only; with no choice (-1) none is checked,
// which an exclusive group would not allow.
void ShowChoice(QButtonGroup* group, const RadioGroup& model) {
  group->setExclusive(false);
  for (QAbstractButton* button : group->buttons()) {
    button->setChecked(group->id(button) == model.ItemIndex());
  }
  group->setExclusive(true);
}

}  // namespace

void BindRadioGroup(QGroupBox* widget, RadioGroup& model) {
  FallbackGeometry(widget);
  auto* group = new QButtonGroup(widget);
  auto* layout = new QVBoxLayout(widget);
  layout->setContentsMargins(8, 4, 8, 4);
  layout->setSpacing(2);
  auto shown = std::make_shared<std::vector<std::string>>();
  Watch(widget, model, [widget, group, layout, &model, shown] {
    const QSignalBlocker block(group);
    MirrorControl(widget, model);
    widget->setTitle(ToQ(model.Caption()));
    if (*shown != model.Items()) {
      for (QAbstractButton* button : group->buttons()) {
        group->removeButton(button);
        delete button;
      }
      int id = 0;
      for (const auto& item : model.Items()) {
        auto* button = new QRadioButton(ToQ(item), widget);
        layout->addWidget(button);
        group->addButton(button, id++);
      }
      *shown = model.Items();
    }
    ShowChoice(group, model);
  });
  QObject::connect(group, &QButtonGroup::idClicked, widget, [group, &model](int id) {
    model.UserSelect(id);
    // A refused choice leaves the model's choice shown.
    const QSignalBlocker block(group);
    ShowChoice(group, model);
  });
}

namespace {

// Gives every block the fixed line height. Called after the text was set
// by the program (no undo step) or edited by the user (joined to the user's
// undo step, so undo never strips the format alone).
void KeepLineHeight(QTextEdit* widget, int height, bool joinUndo) {
  QTextDocument* doc = widget->document();
  bool missing = false;
  for (QTextBlock b = doc->begin(); b.isValid(); b = b.next()) {
    const QTextBlockFormat format = b.blockFormat();
    if (format.lineHeightType() != QTextBlockFormat::FixedHeight || format.lineHeight() != height) {
      missing = true;
      break;
    }
  }
  if (!missing) return;
  QTextBlockFormat format;
  format.setLineHeight(height, QTextBlockFormat::FixedHeight);
  QTextCursor cursor(doc);
  const bool undoKept = doc->isUndoRedoEnabled();
  if (joinUndo && undoKept) {
    cursor.joinPreviousEditBlock();
  } else {
    doc->setUndoRedoEnabled(false);
  }
  cursor.select(QTextCursor::Document);
  cursor.mergeBlockFormat(format);
  if (joinUndo && undoKept) {
    cursor.endEditBlock();
  } else {
    doc->setUndoRedoEnabled(undoKept);
  }
}

// The program's text, every block at the fixed line height, laid out once:
// setPlainText would lay it out, and giving the height afterwards again.
// Like setPlainText it leaves no undo step and forgets the undo history.
void SetTextAtLineHeight(QTextDocument* doc, const QString& text, int height) {
  const bool undoKept = doc->isUndoRedoEnabled();
  doc->setUndoRedoEnabled(false);
  QTextCursor cursor(doc);
  cursor.beginEditBlock();
  cursor.select(QTextCursor::Document);
  cursor.removeSelectedText();
  cursor.setCharFormat(QTextCharFormat());
  QTextBlockFormat format;
  format.setLineHeight(height, QTextBlockFormat::FixedHeight);
  cursor.setBlockFormat(format);
  // New blocks take the current block's format.
  cursor.insertText(text);
  // The glyphs shaped for the layout are kept for painting, which would
  // otherwise shape every line again.
  for (QTextBlock block = doc->begin(); block.isValid(); block = block.next()) {
    block.layout()->setCacheEnabled(true);
  }
  cursor.endEditBlock();
  doc->setUndoRedoEnabled(undoKept);
}

void SetDocumentText(QTextDocument* doc, const QString& text, int fixedLineHeight) {
  if (fixedLineHeight > 0) {
    SetTextAtLineHeight(doc, text, fixedLineHeight);
  } else {
    doc->setPlainText(text);
  }
}

// The laid-out documents of the last texts a text box showed, the shown one
// among them. Each is made with the settings and the kind of layout of the
// box's document and keeps its text while another is shown.
class KeptDocuments {
 public:
  // At least two: the one shown and one kept.
  KeptDocuments(QTextEdit* widget, size_t capacity)
      : widget_(widget), capacity_(std::max<size_t>(capacity, 2)) {}

  void Show(const QString& text, int fixedLineHeight) {
    QTextDocument* shown = widget_->document();
    QTextDocument* next = nullptr;
    const auto match = std::find_if(kept_.begin(), kept_.end(),
                                    [&text](const Kept& kept) { return kept.text == text; });
    if (match != kept_.end()) {
      next = match->doc;
      kept_.erase(match);
      Adopt(next, shown);
    } else {
      if (kept_.size() + 1 < capacity_) {
        next = NewDocument(shown);
      } else {
        next = kept_.back().doc;
        kept_.pop_back();
      }
      Adopt(next, shown);
      SetDocumentText(next, text, fixedLineHeight);
    }
    // The box's own first document is deleted by the box when replaced;
    // the ones made here are kept.
    if (shown->parent() == widget_) kept_.push_front({shown, widget_->toPlainText()});
    widget_->setDocument(next);
  }

 private:
  struct Kept {
    QTextDocument* doc;
    QString text;
  };

  QTextDocument* NewDocument(const QTextDocument* model) {
    auto* doc = new QTextDocument(widget_);
    if (dynamic_cast<const PageTextLayout*>(model->documentLayout()) != nullptr) {
      new PageTextLayout(doc);
    }
    return doc;
  }
  // What the box set on its document. Settings that did not change lay
  // nothing out again under a layout that keeps its lines.
  static void Adopt(QTextDocument* doc, const QTextDocument* model) {
    doc->setUndoRedoEnabled(model->isUndoRedoEnabled());
    if (doc->defaultFont() != model->defaultFont()) doc->setDefaultFont(model->defaultFont());
    if (!SameTextOption(doc->defaultTextOption(), model->defaultTextOption())) {
      doc->setDefaultTextOption(model->defaultTextOption());
    }
    if (doc->documentMargin() != model->documentMargin()) {
      doc->setDocumentMargin(model->documentMargin());
    }
    if (doc->pageSize() != model->pageSize()) doc->setPageSize(model->pageSize());
  }

  QTextEdit* widget_;
  size_t capacity_;
  std::list<Kept> kept_;  // most recently shown first
};

// Reports keyboard focus to the model.
class FocusFilter : public QObject {
 public:
  FocusFilter(QWidget* widget, TextBox& model) : QObject(widget), model_(model) {
    widget->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::FocusIn) model_.SetFocused(true);
    // The context menu takes the focus for a moment: its commands still
    // belong to the box it was opened on.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
      model_.SetFocused(false);
    }
    return false;
  }

 private:
  TextBox& model_;
};

struct TextEditState {
  QString synced;     // the text widget and model last agreed on
  bool busy = false;  // inside a mirror or a format fix
  // Inside the widget's own edit signal: the widget is still in the middle
  // of its edit (a key press inserting text), so what the model says back
  // is shown once that is done, never from inside it.
  bool inEdit = false;
  bool mirrorQueued = false;
};

// Mirrors the model now, or, while the widget is inside its own edit, once
// the event loop is back.
void MirrorWhenIdle(QWidget* widget, const std::shared_ptr<TextEditState>& state,
                    const std::function<void()>& mirror) {
  if (!state->inEdit) {
    mirror();
    return;
  }
  if (state->mirrorQueued) return;
  state->mirrorQueued = true;
  QTimer::singleShot(0, widget, [state, mirror] {
    state->mirrorQueued = false;
    mirror();
  });
}

// Hands the widget's text to the model as the user's edit.
void UserEdit(QWidget* widget, TextBox& model, const std::shared_ptr<TextEditState>& state,
              const QString& text, const std::function<void()>& mirror) {
  state->inEdit = true;
  model.UserSetText(ToUtf8(text));
  state->inEdit = false;
  // A refused or rewritten edit is shown as the model holds it.
  if (ToQ(model.Text()) == text) {
    state->synced = text;
  } else {
    state->inEdit = true;
    MirrorWhenIdle(widget, state, mirror);
    state->inEdit = false;
  }
}

// Where the caret belongs when the program replaces `before` by `after`.
// When `after` is `before` with one piece taken out (the page text dropping
// a typed backslash and n), the caret moves back with the text after the
// piece; any other new text keeps the caret's position as far as it goes.
int CaretAfterChange(const QString& before, const QString& after, int caret) {
  qsizetype prefix = 0;
  const qsizetype shorter = std::min(before.size(), after.size());
  while (prefix < shorter && before[prefix] == after[prefix]) ++prefix;
  qsizetype suffix = 0;
  while (suffix < shorter - prefix &&
         before[before.size() - 1 - suffix] == after[after.size() - 1 - suffix]) {
    ++suffix;
  }
  const bool pieceTakenOut = after.size() < before.size() && prefix + suffix == after.size();
  if (pieceTakenOut && caret >= before.size() - suffix) {
    caret -= static_cast<int>(before.size() - after.size());
  } else if (pieceTakenOut && caret > prefix) {
    caret = static_cast<int>(prefix);
  }
  return std::clamp<int>(caret, 0, static_cast<int>(after.size()));
}

QString ShownText(const QTextEdit* widget) { return widget->toPlainText(); }
QString ShownText(const QLineEdit* widget) { return widget->text(); }

template <class Widget>
void ReportSelection(Widget* widget, TextBox& model, const TextEditState& state, qsizetype start,
                     qsizetype length) {
  if (state.busy || state.synced != ShownText(widget)) return;
  const size_t byteStart = Utf8OffsetOf(state.synced, start);
  const size_t byteEnd = Utf8OffsetOf(state.synced, start + length);
  model.SetSelection(byteStart, byteEnd - byteStart);
}

}  // namespace

void BindTextEdit(QTextEdit* widget, TextBox& model, int fixedLineHeight, int keptDocuments) {
  widget->setAcceptRichText(false);
  FallbackGeometry(widget);
  new FocusFilter(widget, model);
  auto state = std::make_shared<TextEditState>();
  std::shared_ptr<KeptDocuments> kept;
  if (keptDocuments > 1) kept = std::make_shared<KeptDocuments>(widget, keptDocuments);
  const auto reportSelection = [widget, &model, state] {
    const QTextCursor c = widget->textCursor();
    ReportSelection(widget, model, *state, c.selectionStart(),
                    c.selectionEnd() - c.selectionStart());
  };
  const std::function<void()> mirror = [widget, &model, state, kept, fixedLineHeight,
                                        reportSelection] {
    MirrorControl(widget, model);
    const QColor ink = ColorOf(model.TextColor());
    if (model.HasTextColor() && widget->palette().color(QPalette::Text) != ink) {
      QPalette palette = widget->palette();
      palette.setColor(QPalette::Text, ink);
      widget->setPalette(palette);
    }
    const QString text = ToQ(model.Text());
    if (widget->toPlainText() != text) {
      const QSignalBlocker block(widget);
      state->busy = true;
      const int caret =
          CaretAfterChange(widget->toPlainText(), text, widget->textCursor().position());
      if (kept) {
        kept->Show(text, fixedLineHeight);
      } else if (fixedLineHeight > 0) {
        SetTextAtLineHeight(widget->document(), text, fixedLineHeight);
      } else {
        widget->setPlainText(text);
      }
      QTextCursor cursor = widget->textCursor();
      cursor.setPosition(caret);
      widget->setTextCursor(cursor);
      state->busy = false;
    }
    state->synced = text;
    reportSelection();
  };
  Watch(widget, model, [widget, state, mirror] { MirrorWhenIdle(widget, state, mirror); });
  QObject::connect(widget, &QTextEdit::textChanged, widget,
                   [widget, &model, state, fixedLineHeight, reportSelection, mirror] {
                     if (state->busy) return;
                     if (fixedLineHeight > 0) {
                       state->busy = true;
                       KeepLineHeight(widget, fixedLineHeight, true);
                       state->busy = false;
                     }
                     const QString text = widget->toPlainText();
                     if (text == state->synced) return;  // a format change only
                     UserEdit(widget, model, state, text, mirror);
                     reportSelection();
                   });
  QObject::connect(widget, &QTextEdit::cursorPositionChanged, widget, reportSelection);
  QObject::connect(widget, &QTextEdit::selectionChanged, widget, reportSelection);
  QObject::connect(widget->verticalScrollBar(), &QScrollBar::valueChanged, widget,
                   [&model, fixedLineHeight](int value) {
                     model.SetFirstVisibleLine(fixedLineHeight > 0 ? value / fixedLineHeight : 0);
                   });
}

void BindLineEdit(QLineEdit* widget, TextBox& model) {
  FallbackGeometry(widget);
  new FocusFilter(widget, model);
  auto state = std::make_shared<TextEditState>();
  const auto reportSelection = [widget, &model, state] {
    if (widget->hasSelectedText()) {
      ReportSelection(widget, model, *state, widget->selectionStart(),
                      widget->selectedText().size());
    } else {
      ReportSelection(widget, model, *state, widget->cursorPosition(), 0);
    }
  };
  const std::function<void()> mirror = [widget, &model, state, reportSelection] {
    MirrorControl(widget, model);
    const QString text = ToQ(model.Text());
    if (widget->text() != text) {
      const QSignalBlocker block(widget);
      const int caret = CaretAfterChange(widget->text(), text, widget->cursorPosition());
      widget->setText(text);
      widget->setCursorPosition(caret);
    }
    state->synced = text;
    reportSelection();
  };
  Watch(widget, model, [widget, state, mirror] { MirrorWhenIdle(widget, state, mirror); });
  QObject::connect(widget, &QLineEdit::returnPressed, widget, [&model] { model.UserEnter(); });
  QObject::connect(widget, &QLineEdit::textEdited, widget,
                   [widget, &model, state, reportSelection, mirror](const QString& text) {
                     if (text == state->synced) return;
                     UserEdit(widget, model, state, text, mirror);
                     reportSelection();
                   });
  QObject::connect(widget, &QLineEdit::cursorPositionChanged, widget, reportSelection);
  QObject::connect(widget, &QLineEdit::selectionChanged, widget, reportSelection);
}

void BindLabel(QLabel* widget, Label& model) {
  FallbackGeometry(widget);
  Watch(widget, model, [widget, &model] {
    MirrorControl(widget, model);
    const QString caption = ToQ(model.Caption());
    if (widget->text() != caption) widget->setText(caption);
    // An unchanged palette set again still repaints the label.
    const QColor ink = ColorOf(model.Color());
    if (widget->palette().color(QPalette::WindowText) != ink) {
      QPalette palette = widget->palette();
      palette.setColor(QPalette::WindowText, ink);
      widget->setPalette(palette);
    }
  });
}

void BindButton(QAbstractButton* widget, Button& model) {
  FallbackGeometry(widget);
  Watch(widget, model, [widget, &model] {
    MirrorControl(widget, model);
    widget->setText(ToQ(model.Caption()));
  });
  QObject::connect(widget, &QAbstractButton::clicked, widget, [&model] { model.Click(); });
}

void BindProgressBar(QProgressBar* widget, ProgressBar& model) {
  widget->setRange(0, 100);
  FallbackGeometry(widget);
  Watch(widget, model, [widget, &model] {
    MirrorControl(widget, model);
    widget->setValue(model.Position());
  });
}

void BindTabs(QTabWidget* widget, TabControl& model) {
  FallbackGeometry(widget);
  Watch(widget, model, [widget, &model] {
    const QSignalBlocker block(widget);
    MirrorControl(widget, model);
    const auto& captions = model.Captions();
    for (int i = 0; i < widget->count() && i < static_cast<int>(captions.size()); ++i) {
      widget->setTabText(i, ToQ(captions[i]));
    }
    if (model.Index() >= 0 && model.Index() < widget->count()) {
      widget->setCurrentIndex(model.Index());
    }
  });
  QObject::connect(widget, &QTabWidget::currentChanged, widget, [widget, &model](int index) {
    model.UserSelect(index);
    if (widget->currentIndex() != model.Index() && model.Index() >= 0 &&
        model.Index() < widget->count()) {
      const QSignalBlocker block(widget);
      widget->setCurrentIndex(model.Index());
    }
  });
}

void BindTimer(QTimer* timer, TimerModel& model) {
  Watch(timer, model, [timer, &model] {
    timer->setInterval(model.Interval());
    if (model.Enabled() && !timer->isActive()) timer->start();
    if (!model.Enabled() && timer->isActive()) timer->stop();
  });
  QObject::connect(timer, &QTimer::timeout, timer, [&model] {
    if (model.Enabled()) model.Tick();
  });
}

namespace {

// Tells whether a mouse press landed on the cell that was already current:
// such a click changes no cell but is still the user's choice of it.
class RepeatClickFilter : public QObject {
 public:
  RepeatClickFilter(QTableWidget* table) : QObject(table), table_(table) {}
  bool onCurrent = false;

 protected:
  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonPress) {
      const auto* mouse = static_cast<QMouseEvent*>(event);
      const QModelIndex index = table_->indexAt(mouse->position().toPoint());
      onCurrent = index.isValid() && index == table_->currentIndex();
    }
    return false;
  }

 private:
  QTableWidget* table_;
};

}  // namespace

void BindGrid(QTableWidget* widget, GridView& model, const Grid& grid) {
  widget->setEditTriggers(QAbstractItemView::NoEditTriggers);
  widget->setSelectionMode(QAbstractItemView::SingleSelection);
  widget->setSelectionBehavior(QAbstractItemView::SelectItems);
  widget->horizontalHeader()->setVisible(!model.headers.empty());
  QStringList headers;
  for (const std::string& header : model.headers) headers << ToQ(header);
  widget->verticalHeader()->setVisible(false);
  widget->verticalHeader()->setDefaultSectionSize(22);
  widget->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
  FallbackGeometry(widget);
  Watch(widget, model, [widget, &model, &grid, headers] {
    const QSignalBlocker block(widget);
    MirrorControl(widget, model);
    if (widget->columnCount() != grid.ColumnCount()) {
      widget->setColumnCount(grid.ColumnCount());
      widget->setHorizontalHeaderLabels(headers);
    }
    if (widget->rowCount() != grid.RowCount()) widget->setRowCount(grid.RowCount());
    for (int row = 0; row < grid.RowCount(); ++row) {
      for (int col = 0; col < grid.ColumnCount(); ++col) {
        const QString text = ToQ(grid.Cell(col, row));
        QTableWidgetItem* item = widget->item(row, col);
        if (!item) {
          item = new QTableWidgetItem(text);
          item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
          widget->setItem(row, col, item);
        } else if (item->text() != text) {
          item->setText(text);
        }
      }
    }
    if (model.Row() < grid.RowCount() && model.Col() < grid.ColumnCount()) {
      widget->setCurrentCell(model.Row(), model.Col());
    }
  });
  auto* repeat = new RepeatClickFilter(widget);
  widget->viewport()->installEventFilter(repeat);
  QObject::connect(widget, &QTableWidget::currentCellChanged, widget,
                   [&model](int row, int col, int, int) {
                     if (row >= 0 && col >= 0) model.UserSelectCell(col, row);
                   });
  QObject::connect(widget, &QTableWidget::cellClicked, widget, [&model, repeat](int row, int col) {
    if (repeat->onCurrent) model.UserSelectCell(col, row);
    repeat->onCurrent = false;
  });
}

SwatchWidget::SwatchWidget(QWidget* parent, bool framed, bool overlay)
    : QFrame(parent), overlay_(overlay) {
  if (framed) setFrameStyle(QFrame::Panel | QFrame::Sunken);
}

void SwatchWidget::paintEvent(QPaintEvent*) {
  // One painter for the colour and the frame: starting a painter on a
  // widget costs more than the fill of a small panel.
  QPainter painter(this);
  if (color_.isValid()) painter.fillRect(rect(), color_);
  drawFrame(&painter);
}

void SwatchWidget::SetColor(const QColor& color) {
  if (color_ == color) return;  // no repaint for the same colour
  color_ = color;
  // A panel of an opaque colour covers what lies below it, and only it is
  // drawn when it changes. A line over the stage never counts as opaque:
  // the widgets below it keep plain rectangles to paint.
  setAttribute(Qt::WA_OpaquePaintEvent, !overlay_ && color.alpha() == 255);
  update();
}

void SwatchWidget::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
  QFrame::mousePressEvent(event);
}

void SwatchWidget::mouseReleaseEvent(QMouseEvent* event) {
  const bool click =
      pressed_ && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint());
  pressed_ = false;
  QFrame::mouseReleaseEvent(event);
  if (click) Q_EMIT clicked();
}

void BindSwatch(SwatchWidget* widget, ColorSwatch& model) {
  FallbackGeometry(widget);
  Watch(widget, model, [widget, &model] {
    MirrorControl(widget, model);
    QColor color = ColorOf(model.Color());
    color.setAlpha(model.Opacity() * 255 / 100);
    widget->SetColor(color);
  });
  QObject::connect(widget, &SwatchWidget::clicked, widget, [&model] { model.Click(); });
}

}  // namespace kestrel::qt
