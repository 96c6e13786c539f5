// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/switch_row.h"

#include "ui/theme/app_themes.h"
#include "ui/widgets/row_highlight.h"

#include <QPainter>
#include <QPainterPath>

namespace talvorn {

namespace {
// Draws a check box as a settings row: the text on the left, a pill-shaped switch on the right.
// QCheckBox keeps the checked state, the keyboard handling and the signals; the code here replaces
// its size, its click area and its painting. The size hints and paintEvent() share the constants
// below, so a change to the padding or the track width must suit both.
const int kTrackWidth = 40;
const int kTrackHeight = 22;
const int kPad = 8;
} // namespace

SwitchRow::SwitchRow(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

QSize SwitchRow::sizeHint() const {
    const QFontMetrics fm(font());
    // 72 pixels beyond the text: 16 before it, 8 between text and track, 40 for the track and 8
    // after it, matching the positions in paintEvent().
    return QSize(fm.horizontalAdvance(text()) + kTrackWidth + 4 * kPad, 44);
}

QSize SwitchRow::minimumSizeHint() const {
    return QSize(kTrackWidth + 4 * kPad + 80, 44);
}

// The base class decides by the areas its style gives the box and label; taking the whole
// rectangle lets a click on the empty middle or on the painted track toggle too.
bool SwitchRow::hitButton(const QPoint& pos) const {
    return rect().contains(pos);
}

// The base paintEvent() is not called, so the style's own box and label are never drawn under the
// switch.
void SwitchRow::paintEvent(QPaintEvent*) {
    const ThemeColors c = AppThemes::of(this);
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    paintRowHighlight(p, *this, c);

    const QRectF track(width() - kPad - kTrackWidth, (height() - kTrackHeight) / 2.0, kTrackWidth,
                       kTrackHeight);
    QPainterPath trackPath;
    trackPath.addRoundedRect(track, kTrackHeight / 2.0, kTrackHeight / 2.0);
    const QColor off = c.dark ? QColor(0xFF5A5A5A) : QColor(0xFFBDBDBD);
    p.fillPath(trackPath, isChecked() ? c.primary : off);
    const qreal knob = kTrackHeight - 6;
    // The knob keeps 3 pixels from the track's edge. In a row 300 wide the track spans 252 to 292,
    // so the 16-pixel knob starts at 255 when off and at 273 when on.
    const qreal x = isChecked() ? track.right() - 3 - knob : track.left() + 3;
    p.setPen(Qt::NoPen);
    p.setBrush(isEnabled() ? QColor(Qt::white) : QColor(0xFFE0E0E0));
    p.drawEllipse(QRectF(x, track.top() + 3, knob, knob));

    p.setPen(isEnabled() ? c.text : c.mutedText);
    p.setFont(font());
    p.drawText(QRect(kPad + 8, 0, int(track.left()) - 2 * kPad - 8, height()),
               Qt::AlignVCenter | Qt::AlignLeft, text());
}

} // namespace talvorn
