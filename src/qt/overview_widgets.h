// The Qt parts of the page overview that live outside its tab: the find
// bar over the window, and the material report opened from the material
// tab. Each is bound to its model in the form.
#pragma once

#include <QDialog>
#include <QFrame>

class QTableWidget;
class QTextEdit;

namespace kestrel {
class MainForm;
}

namespace kestrel::qt {

// The find bar: a panel at the top right of the window, shown by Ctrl+F
// and Ctrl+H. The match the form stands on is selected and highlighted in
// the page text.
class FindBarWidget : public QFrame {
  Q_OBJECT
 public:
  FindBarWidget(MainForm& form, QWidget* window, QTextEdit* pageText);
  // Puts the bar at the top right of its window.
  void Place();

 private:
  void ShowMatch();
  MainForm& f;
  QTextEdit* pageText_;
};

// The material report: every material with its uses, the unused ones, the
// missing files.
class MaterialReportDialog : public QDialog {
  Q_OBJECT
 public:
  MaterialReportDialog(MainForm& form, QWidget* parent);
  void Fill();

 private:
  MainForm& f;
  QTableWidget* table_;
};

}  // namespace kestrel::qt
