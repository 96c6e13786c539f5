// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QFont>
#include <QIcon>
#include <QString>

namespace talvorn {

// Icons from the Material icon font, addressed by ligature name
// ("local_fire_department", "warning").
namespace MaterialIcon {
QFont font(int pixelSize);
// A rendered icon for buttons and actions.
QIcon icon(const QString& name, const QColor& color, int pixelSize = 24);
} // namespace MaterialIcon

} // namespace talvorn
