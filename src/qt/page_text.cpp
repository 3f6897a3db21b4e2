// The page-text box configuration.
#include "qt/page_text.h"

#include <QCoreApplication>
#include <QFile>
#include <QFontDatabase>
#include <QStringList>
#include <QTextEdit>
#include <QTextOption>

namespace kestrel::qt {

QFont PageTextFont() {
  static const QString family = [] {
    const QStringList candidates = {
        // Shipped with the program where the system has no such font
        // (Windows).
        QCoreApplication::applicationDirPath() + "/fonts/ipag.ttf",
        "/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf",
        "/usr/share/fonts/truetype/ipafont-gothic/ipag.ttf",
        "/usr/share/fonts/opentype/ipafont/ipag.ttf",
        "/usr/share/fonts/truetype/fonts-japanese-gothic.ttf",
    };
    for (const QString& path : candidates) {
      if (!QFile::exists(path)) continue;
      const int id = QFontDatabase::addApplicationFont(path);
      const QStringList families = QFontDatabase::applicationFontFamilies(id);
      if (!families.isEmpty()) return families.first();
    }
    return QString("IPAGothic");
  }();
  QFont font(family);
  font.setPixelSize(kPageTextPixelSize);
  font.setStyleStrategy(QFont::NoFontMerging);
  return font;
}

void ConfigurePageTextEdit(QTextEdit* edit) {
  edit->setFont(PageTextFont());
  edit->setAcceptRichText(false);
  edit->document()->setDocumentMargin(0);
  edit->setLineWrapMode(QTextEdit::FixedPixelWidth);
  edit->setLineWrapColumnOrWidth(kPageTextWrapWidth);
  edit->setWordWrapMode(QTextOption::WrapAnywhere);
  edit->setTabStopDistance(kPageTextTabStop);
  edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
}

}  // namespace kestrel::qt
