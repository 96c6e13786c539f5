// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/frame_fit.h"

#include <algorithm>

namespace talvorn {

// Shrinks the content only where it and its decoration exceed the free area, then clamps the outer
// corner into that area; an invalid area returns the frame unchanged.
QRect fitFrameToScreen(const QRect& frame, const QRect& available, const QMargins& decoration) {
    if (!available.isValid())
        return frame;
    const QSize deco(decoration.left() + decoration.right(), decoration.top() + decoration.bottom());
    QSize content = frame.size();
    // A frame of the screen's size means the whole screen: it stays as asked.
    if (content != available.size()) {
        content.setWidth(std::max(1, std::min(content.width(), available.width() - deco.width())));
        content.setHeight(std::max(1, std::min(content.height(), available.height() - deco.height())));
    }
    const QSize outer = content + deco;
    const auto place = [](int at, int first, int last, int length) {
        // right() and bottom() of a QRect are inclusive, hence the + 1: in 0 to 1919 a length of
        // 800 may start at 1120 at most. The max keeps clamp's bounds in order when the outer
        // frame is longer than the area.
        return std::clamp(at, first, std::max(first, last + 1 - length));
    };
    return QRect(QPoint(place(frame.x(), available.left(), available.right(), outer.width()),
                        place(frame.y(), available.top(), available.bottom(), outer.height())),
                 content);
}

} // namespace talvorn
