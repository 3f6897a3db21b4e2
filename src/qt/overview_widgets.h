// The Qt parts of the page overview that live outside its tab: the find
// bar in the menu bar, and the material report opened from the material
// tab. Each is bound to its model in the form.
#pragma once

#include <QDialog>
#include <QFrame>

class QMenuBar;
class QTableWidget;
class QTextEdit;

namespace kestrel {
class MainForm;
}

namespace kestrel::qt {

// The find bar: one row in the menu bar's right corner, beside the menus,
// shown by Ctrl+F and Ctrl+H. It covers nothing of a page. The match the
// form stands on is selected and highlighted in the page text.
class FindBarWidget : public QFrame {
  Q_OBJECT
 public:
  FindBarWidget(MainForm& form, QMenuBar* menuBar, QTextEdit* pageText);
  // Lays the menu bar out again for the bar's width.
  void Place();
  // The room right of the menus, or what the row needs when that is less.
  QSize sizeHint() const override;

 private:
  void ShowMatch();
  MainForm& f;
  QTextEdit* pageText_;
  int menusWidth_ = 0;  // what the menus left of the bar take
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
