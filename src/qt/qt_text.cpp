// Conversions between the form's values and Qt's.
#include "qt/qt_text.h"

#include <QStringList>
#include <algorithm>

namespace kestrel::qt {

size_t Utf8OffsetOf(const QString& text, qsizetype pos) {
  pos = std::clamp<qsizetype>(pos, 0, text.size());
  size_t bytes = 0;
  for (qsizetype i = 0; i < pos; ++i) {
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      bytes += 4;
      ++i;
    } else if (c < 0x80) {
      bytes += 1;
    } else if (c < 0x800) {
      bytes += 2;
    } else {
      bytes += 3;
    }
  }
  return bytes;
}

qsizetype Utf16PositionOf(const QString& text, size_t offset) {
  size_t bytes = 0;
  qsizetype i = 0;
  while (i < text.size()) {
    const char16_t c = text[i].unicode();
    size_t width = 3;
    qsizetype units = 1;
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
        QChar::isLowSurrogate(text[i + 1].unicode())) {
      width = 4;
      units = 2;
    } else if (c < 0x80) {
      width = 1;
    } else if (c < 0x800) {
      width = 2;
    }
    if (bytes + width > offset) break;
    bytes += width;
    i += units;
  }
  return i;
}

QColor ColorOf(int number) {
  return QColor(number & 0xFF, (number >> 8) & 0xFF, (number >> 16) & 0xFF);
}

int ColorNumberOf(const QColor& color) {
  return color.red() + 256 * color.green() + 65536 * color.blue();
}

QColor ColorOfSlot(const std::string& slot) {
  const auto equals = slot.find('=');
  if (equals == std::string::npos) return {};
  bool ok = false;
  const int number = ToQ(std::string_view(slot).substr(equals + 1)).toInt(&ok, 16);
  if (!ok || number < 0 || number > 0xFFFFFF) return {};
  return ColorOf(number);
}

QString QtFileFilter(std::string_view filter) {
  const QStringList parts = ToQ(filter).split(u'|');
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString caption = parts[i].trimmed();
    const QStringList patterns = parts[i + 1].split(u';', Qt::SkipEmptyParts);
    // "画像ファイル (*.png;*.jpg)" already names its patterns; Qt would read
    // the semicolon form as one pattern, so the caption keeps only its text.
    const qsizetype open = caption.lastIndexOf(u'(');
    if (open > 0 && caption.endsWith(u')')) caption = caption.left(open).trimmed();
    filters << caption + QStringLiteral(" (") + patterns.join(u' ') + u')';
  }
  return filters.join(QStringLiteral(";;"));
}

}  // namespace kestrel::qt
