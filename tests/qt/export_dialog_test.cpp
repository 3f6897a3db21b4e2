// The export dialog: it offers the title, the form and the target it is
// given, and hands back what the author set.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <functional>

#include "qt/export_dialog.h"
#include "qt/qt_text.h"

namespace kestrel::testing {
namespace {

using qt::ToQ;

// Runs the dialog, doing `act` on it once it shows.
std::optional<ExportDialogAnswer> RunDialog(const ExportDialogRequest& request,
                                            const std::function<void(QDialog&)>& act) {
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    ASSERT_EQ(dialog->objectName(), "exportDialog");
    act(*dialog);
  });
  return qt::RunExportDialog(nullptr, request);
}

TEST(ExportDialog, OffersWhatItIsGivenAndReturnsTheAuthorsChoice) {
  const ExportDialogRequest request{"森の館", "/games/forest", "/games", false};
  bool okWhenEmpty = true;
  const auto answer = RunDialog(request, [&](QDialog& d) {
    auto* title = d.findChild<QLineEdit*>("exportTitleEdit");
    auto* target = d.findChild<QLineEdit*>("exportTargetEdit");
    auto* ok = d.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok);
    EXPECT_EQ(title->text(), ToQ("森の館"));
    EXPECT_EQ(target->text(), "/games/forest");
    EXPECT_TRUE(d.findChild<QRadioButton*>("exportFolderRadio")->isChecked());
    target->setText("  ");
    okWhenEmpty = ok->isEnabled();
    title->setText("館の夜");
    d.findChild<QRadioButton*>("exportZipRadio")->setChecked(true);
    target->setText("/games/night.zip");
    ok->click();
  });
  EXPECT_FALSE(okWhenEmpty) << "no target, no export";
  ASSERT_TRUE(answer.has_value());
  EXPECT_EQ(answer->title, "館の夜");
  EXPECT_EQ(answer->target, "/games/night.zip");
  EXPECT_TRUE(answer->zip);

  EXPECT_FALSE(RunDialog(request, [](QDialog& d) { d.reject(); }).has_value());
  // The ZIP form offered first when it was chosen last.
  RunDialog({"", "", "", true}, [](QDialog& d) {
    EXPECT_TRUE(d.findChild<QRadioButton*>("exportZipRadio")->isChecked());
    d.reject();
  });
}

TEST(ExportDialog, SaysWhatABlankTitleBecomes) {
  const auto placeholder = [](const ExportDialogRequest& request) {
    QString shown;
    RunDialog(request, [&](QDialog& d) {
      shown = d.findChild<QLineEdit*>("exportTitleEdit")->placeholderText();
      d.reject();
    });
    return shown;
  };
  ExportDialogRequest saved{"館の夜", "", "", false};
  saved.blankTitle = "森の館";
  EXPECT_EQ(placeholder(saved), ToQ("空欄のときは「森の館」"));
  EXPECT_EQ(placeholder({"", "", "", false}), ToQ("空欄のときは書き出し先の名前"));
}

}  // namespace
}  // namespace kestrel::testing
