// The widgets painted from kept pictures look as Qt paints them, and follow
// every change of what they show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "qt/still_widgets.h"

namespace kestrel::qt {
namespace {

QImage Look(QWidget& widget) { return widget.grab().toImage(); }

TEST(StillWidgets, LookAsQtPaintsThemThroughEveryChange) {
  QWidget window;
  window.resize(200, 200);
  StillPushButton still(&window);
  QPushButton plain(&window);
  StillScrollBar stillBar(Qt::Vertical, &window);
  QScrollBar plainBar(Qt::Vertical, &window);
  for (QWidget* w : {static_cast<QWidget*>(&still), static_cast<QWidget*>(&plain)}) w->resize(40, 24);
  for (QWidget* w : {static_cast<QWidget*>(&stillBar), static_cast<QWidget*>(&plainBar)}) {
    w->resize(14, 150);
  }
  window.show();

  struct Step {
    const char* name;
    void (*change)(QPushButton&, QScrollBar&);
  };
  const Step steps[] = {
      {"first", [](QPushButton& b, QScrollBar& s) {
         b.setText("→");
         s.setRange(0, 10);
       }},
      {"text", [](QPushButton& b, QScrollBar&) { b.setText("Set"); }},
      {"disabled", [](QPushButton& b, QScrollBar& s) {
         b.setEnabled(false);
         s.setEnabled(false);
       }},
      {"enabled", [](QPushButton& b, QScrollBar& s) {
         b.setEnabled(true);
         s.setEnabled(true);
       }},
      {"pressed", [](QPushButton& b, QScrollBar&) { b.setDown(true); }},
      {"released", [](QPushButton& b, QScrollBar&) { b.setDown(false); }},
      {"value", [](QPushButton&, QScrollBar& s) { s.setValue(7); }},
      {"range", [](QPushButton&, QScrollBar& s) { s.setRange(0, 100); }},
      {"page step", [](QPushButton&, QScrollBar& s) { s.setPageStep(50); }},
      {"font", [](QPushButton& b, QScrollBar&) {
         QFont font = b.font();
         font.setPixelSize(17);
         b.setFont(font);
       }},
      {"an earlier look", [](QPushButton& b, QScrollBar& s) {
         b.setText("→");
         s.setRange(0, 10);
         s.setPageStep(10);
         s.setValue(0);
       }},
  };
  for (const Step& step : steps) {
    step.change(still, stillBar);
    step.change(plain, plainBar);
    EXPECT_EQ(Look(still), Look(plain)) << step.name;
    EXPECT_EQ(Look(stillBar), Look(plainBar)) << step.name;
  }
}

TEST(StillWidgets, ChoiceListsAndCaptionsLookAsQtPaintsThem) {
  QWidget window;
  window.resize(300, 200);
  StillComboBox still(&window);
  QComboBox plain(&window);
  StillLabel stillLabel(&window);
  QLabel plainLabel(&window);
  for (QWidget* w : {static_cast<QWidget*>(&still), static_cast<QWidget*>(&plain)}) {
    w->resize(145, 22);
  }
  for (QWidget* w : {static_cast<QWidget*>(&stillLabel), static_cast<QWidget*>(&plainLabel)}) {
    w->resize(120, 40);
  }
  window.show();

  struct Step {
    const char* name;
    void (*change)(QComboBox&, QLabel&);
  };
  const Step steps[] = {
      {"first", [](QComboBox& c, QLabel& l) {
         c.addItems({"(なし)", "背景・教室", "背景・廊下"});
         l.setText("1");
       }},
      {"another value", [](QComboBox& c, QLabel& l) {
         c.setCurrentIndex(2);
         l.setText("10000 / 10000");
       }},
      {"no value", [](QComboBox& c, QLabel& l) {
         c.setCurrentIndex(-1);
         l.setText("");
       }},
      {"placeholder", [](QComboBox& c, QLabel&) { c.setPlaceholderText("選択してください"); }},
      {"disabled", [](QComboBox& c, QLabel& l) {
         c.setCurrentIndex(1);
         c.setEnabled(false);
         l.setText("フェード");
         l.setEnabled(false);
       }},
      {"enabled", [](QComboBox& c, QLabel& l) {
         c.setEnabled(true);
         l.setEnabled(true);
       }},
      {"alignment", [](QComboBox&, QLabel& l) { l.setAlignment(Qt::AlignRight | Qt::AlignBottom); }},
      {"colour", [](QComboBox&, QLabel& l) {
         QPalette palette = l.palette();
         palette.setColor(QPalette::WindowText, Qt::red);
         l.setPalette(palette);
       }},
      {"margin", [](QComboBox&, QLabel& l) { l.setMargin(3); }},
      {"font", [](QComboBox& c, QLabel& l) {
         QFont font = c.font();
         font.setPixelSize(17);
         c.setFont(font);
         l.setFont(font);
       }},
      {"word wrap", [](QComboBox&, QLabel& l) {
         l.setWordWrap(true);
         l.setText("長い見出しは幅で折り返して二行になる");
       }},
      {"rich text, as Qt paints it", [](QComboBox&, QLabel& l) { l.setText("<b>太字</b>"); }},
      {"framed, as Qt paints it", [](QComboBox&, QLabel& l) {
         l.setText("枠");
         l.setFrameShape(QFrame::Box);
       }},
      {"editable, as Qt paints it", [](QComboBox& c, QLabel&) { c.setEditable(true); }},
      {"an earlier look", [](QComboBox& c, QLabel& l) {
         c.setEditable(false);
         c.setCurrentIndex(2);
         l.setFrameShape(QFrame::NoFrame);
         l.setWordWrap(false);
         l.setMargin(0);
         l.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
         l.setText("10000 / 10000");
       }},
  };
  for (const Step& step : steps) {
    step.change(still, stillLabel);
    step.change(plain, plainLabel);
    EXPECT_EQ(Look(still), Look(plain)) << step.name;
    EXPECT_EQ(Look(stillLabel), Look(plainLabel)) << step.name;
  }
}

}  // namespace
}  // namespace kestrel::qt
