// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMargins>
#include <QRect>

namespace talvorn {

// Where a window goes so that all of it can be seen on the screen's free area.
// frame is the outer frame's corner and the content's size; decoration is what
// the window manager draws around the content. A frame that fits stays as
// asked; a larger one shrinks to the free area, decoration included, and moves
// inside it. A frame of exactly the free area's size is a full-screen frame
// and keeps its size.
QRect fitFrameToScreen(const QRect& frame, const QRect& available, const QMargins& decoration);

} // namespace talvorn
