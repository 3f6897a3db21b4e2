// One small binder per control model: the widget mirrors the model (with
// its signals blocked, so mirroring never looks like a user's change), and
// the user's changes go to the model's User* calls, which run the handlers.
// Nothing here decides anything about the behaviour.
#pragma once

#include <QFrame>
#include <QLabel>
#include <functional>

#include "ui/controls.h"
#include "qt/picture_widgets.h"
#include "core/scenario/grid.h"

class QAbstractButton;
class QAbstractSlider;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QProgressBar;
class QTabWidget;
class QTableWidget;
class QTextEdit;
class QTimer;

namespace kestrel::qt {

QRect ToQRect(const Rect& r);

// Runs `mirror` now and after every change of `model`, for as long as
// `owner` lives.
void Watch(QObject* owner, Observable& model, std::function<void()> mirror);

// Visible, enabled and geometry of `control` onto `widget`. The model's
// geometry wins when it is set; otherwise the widget keeps the geometry it
// had when it was bound.
void BindControl(QWidget* widget, Control& control);

void BindComboBox(QComboBox* widget, ComboBox& model);
// A QSlider or a QScrollBar.
void BindTrackBar(QAbstractSlider* widget, TrackBar& model);
void BindCheckBox(QCheckBox* widget, CheckBox& model);
// The group's title is the caption, one radio button per item.
void BindRadioGroup(QGroupBox* widget, RadioGroup& model);
// `fixedLineHeight` > 0 keeps every block of the text at that line height
// (the page-text boxes). `keptDocuments` > 1 keeps the laid-out documents of
// that many texts the box showed last (the one shown among them), so that a
// text shown a moment ago comes back without being laid out again; this
// pays only with a layout that keeps its lines (qt/page_text_layout.h).
void BindTextEdit(QTextEdit* widget, TextBox& model, int fixedLineHeight = 0,
                  int keptDocuments = 0);
void BindLineEdit(QLineEdit* widget, TextBox& model);
void BindLabel(QLabel* widget, Label& model);
void BindButton(QAbstractButton* widget, Button& model);
void BindProgressBar(QProgressBar* widget, ProgressBar& model);
void BindTabs(QTabWidget* widget, TabControl& model);
void BindTimer(QTimer* timer, TimerModel& model);
// A material list: the grid's cells, the focused cell reported back.
void BindGrid(QTableWidget* widget, GridView& model, const Grid& grid);

// A coloured panel or a marker line; a click is reported.
class SwatchWidget : public QFrame {
  Q_OBJECT
 public:
  // An overlay (a line drawn over the stage) never counts as opaque, so
  // the widgets below it keep plain rectangles to paint: a hole cut by a
  // one-pixel line makes every picture under it take the raster engine's
  // slow path.
  explicit SwatchWidget(QWidget* parent, bool framed = true, bool overlay = false);
  // Set as it is, without the palette: a palette change goes out to the
  // widget's children and lays out its style again.
  void SetColor(const QColor& color);
  const QColor& Color() const { return color_; }

 Q_SIGNALS:
  void clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  bool overlay_ = false;
  bool pressed_ = false;
  QColor color_;  // none until the first SetColor
};
void BindSwatch(SwatchWidget* widget, ColorSwatch& model);


}  // namespace kestrel::qt
