// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/documents/pdf_canvas.h"

#include <QColor>

// Page geometry and grey levels shared by the printed documents.
namespace talvorn::DocumentStyle {

// Fixes the margins, the body area and the greys of the printed pages, in points measured from the
// top left corner of the page.
inline constexpr qreal kMargin = 32;
inline constexpr qreal kLeft = kMargin;
inline constexpr qreal kTop = kMargin;
inline constexpr qreal kWidth = PdfCanvas::kPageWidth - 2 * kMargin;
// A position counted from the top edge, not the height of the bottom margin.
inline constexpr qreal kBottom = PdfCanvas::kPageHeight - kMargin;
inline constexpr qreal kCellPadding = 5;

// The hex digits in each name are the level of all three channels.
inline const QColor kGrey42{0x42, 0x42, 0x42};
inline const QColor kGrey61{0x61, 0x61, 0x61};
inline const QColor kGrey75{0x75, 0x75, 0x75};
inline const QColor kGrey9E{0x9E, 0x9E, 0x9E};
inline const QColor kGreyBD{0xBD, 0xBD, 0xBD};
inline const QColor kGreyE0{0xE0, 0xE0, 0xE0};
inline const QColor kGreyEE{0xEE, 0xEE, 0xEE};
inline const QColor kGreyF5{0xF5, 0xF5, 0xF5};

} // namespace talvorn::DocumentStyle
