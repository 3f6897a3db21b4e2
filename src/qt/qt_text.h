// Conversions between the form's values and Qt's: UTF-8 text and byte
// offsets against QString's UTF-16, colour numbers, file-dialog filters.
#pragma once

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

namespace kestrel::qt {

inline QString ToQ(std::string_view text) {
  return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
inline std::string ToUtf8(const QString& text) { return text.toUtf8().toStdString(); }

// The UTF-8 byte offset of UTF-16 position `pos` in `text`.
size_t Utf8OffsetOf(const QString& text, qsizetype pos);
// The UTF-16 position of byte offset `offset` in the UTF-8 form of `text`;
// an offset inside a character counts as the start of that character.
qsizetype Utf16PositionOf(const QString& text, size_t offset);

// Colour numbers are red + 256 * green + 65536 * blue.
QColor ColorOf(int number);
int ColorNumberOf(const QColor& color);

// A custom colour slot "ColorX=BBGGRR" (blue first); invalid when the slot
// holds no such text.
QColor ColorOfSlot(const std::string& slot);

// "caption|*.a;*.b|caption2|*.c" into Qt's "caption (*.a *.b);;caption2 (*.c)".
// A pattern list repeated in parentheses at the end of a caption is dropped.
QString QtFileFilter(std::string_view filter);

}  // namespace kestrel::qt
