// The page-text boxes (the editor's page text and the import view): a font
// and a text layout under which the widget breaks lines exactly where the
// display-line rule of core/text/display_lines.h does.
//
// IPA Gothic at 20 px draws every single-byte CP932 character 10 px wide and
// every double-byte one 20 px wide, so 52 cells are 520 px; the wrap width is
// 521 px because box-drawing glyphs overhang by 1 px and would wrap early at
// 520. Font merging is off so that a character without a glyph keeps the
// font's empty box (20 px) instead of a wider fallback glyph.
#pragma once

#include <QFont>

#include "core/materials/stage_geometry.h"

class QTextEdit;

namespace kestrel::qt {

inline constexpr int kPageTextPixelSize = 20;
inline constexpr int kPageTextWrapWidth = 521;
inline constexpr int kPageTextLineHeight = kStageTextLineHeight;
inline constexpr int kPageTextTabStop = 10;

// IPA Gothic loaded from its file; a family of that name otherwise.
QFont PageTextFont();

// Font, wrapping, margins and tab stop of a page-text box. The fixed line
// height is kept by BindTextEdit(..., kPageTextLineHeight).
void ConfigurePageTextEdit(QTextEdit* edit);

}  // namespace kestrel::qt
