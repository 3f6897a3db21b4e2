// The scroll bar and the push button painted from kept pictures look as
// Qt paints them, and follow every change of what they show.
#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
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

}  // namespace
}  // namespace kestrel::qt
