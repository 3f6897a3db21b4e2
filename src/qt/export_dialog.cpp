// The export dialog. It only gathers the author's choice; the form checks
// the target and asks before anything is replaced.
#include "qt/export_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "qt/qt_text.h"

namespace kestrel::qt {

std::optional<ExportDialogAnswer> RunExportDialog(QWidget* parent,
                                                  const ExportDialogRequest& request) {
  QDialog dialog(parent);
  dialog.setObjectName("exportDialog");
  dialog.setWindowTitle("ゲーム書き出し");
  auto* layout = new QVBoxLayout(&dialog);
  auto* fields = new QFormLayout;
  layout->addLayout(fields);

  auto* title = new QLineEdit(ToQ(request.title), &dialog);
  title->setObjectName("exportTitleEdit");
  title->setPlaceholderText(request.blankTitle.empty()
                                ? QString("空欄のときは書き出し先の名前")
                                : ToQ("空欄のときは「" + request.blankTitle + "」"));
  title->setToolTip("ブラウザのタブとタイトル画面に出るゲームの名前");
  fields->addRow("ゲームのタイトル:", title);

  auto* forms = new QHBoxLayout;
  auto* folder = new QRadioButton("フォルダ", &dialog);
  folder->setObjectName("exportFolderRadio");
  auto* zip = new QRadioButton("ZIP ファイル（ゲームの公開サイト向け）", &dialog);
  zip->setObjectName("exportZipRadio");
  (request.zip ? zip : folder)->setChecked(true);
  forms->addWidget(folder);
  forms->addWidget(zip);
  forms->addStretch();
  fields->addRow("書き出す形:", forms);

  auto* where = new QHBoxLayout;
  auto* target = new QLineEdit(ToQ(request.target), &dialog);
  target->setObjectName("exportTargetEdit");
  target->setMinimumWidth(360);
  auto* browse = new QPushButton("参照...", &dialog);
  browse->setObjectName("exportBrowseButton");
  where->addWidget(target);
  where->addWidget(browse);
  fields->addRow("書き出し先:", where);

  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
  buttons->button(QDialogButtonBox::Ok)->setText("書き出し");
  buttons->button(QDialogButtonBox::Cancel)->setText("キャンセル");
  layout->addWidget(buttons);
  QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
  const auto updateOk = [&] {
    buttons->button(QDialogButtonBox::Ok)->setEnabled(!target->text().trimmed().isEmpty());
  };
  QObject::connect(target, &QLineEdit::textChanged, &dialog, updateOk);
  updateOk();

  QObject::connect(browse, &QPushButton::clicked, &dialog, [&] {
    const QString start =
        !target->text().isEmpty() ? QFileInfo(target->text()).absolutePath() : ToQ(request.folder);
    QString chosen;
    if (zip->isChecked()) {
      // The form asks before it replaces a file.
      const QString name = title->text().isEmpty() ? QString("game") : title->text();
      chosen = QFileDialog::getSaveFileName(
          &dialog, QString(), QDir(start).filePath(name + ".zip"), "ZIP ファイル (*.zip)", nullptr,
          QFileDialog::DontConfirmOverwrite | QFileDialog::DontUseNativeDialog);
    } else {
      // Qt's own dialog, which can also make a new folder to export into.
      chosen = QFileDialog::getExistingDirectory(
          &dialog, QString(), !target->text().isEmpty() ? target->text() : start,
          QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
    }
    if (!chosen.isEmpty()) target->setText(QDir::toNativeSeparators(chosen));
  });

  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return ExportDialogAnswer{ToUtf8(title->text()), ToUtf8(target->text().trimmed()),
                            zip->isChecked()};
}

}  // namespace kestrel::qt
