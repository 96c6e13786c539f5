// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/material_icon.h"

#include "core/platform/app_paths.h"

#include <QFontDatabase>
#include <QPainter>
#include <QPixmap>

namespace talvorn::MaterialIcon {

namespace {
// Draws icons as text in an icon font, where a ligature name such as "warning" becomes one glyph.
// icon() takes its font from font(), which asks family() for the name found on the first call.
QString family() {
    // The font is registered once for the process; it is a read-only resource.
    static const QString name = [] {
        int id = QFontDatabase::addApplicationFont(
            AppPaths::assetPath(QStringLiteral("fonts/MaterialIcons-Regular.ttf")));
        // A negative id means the file could not be loaded. If both fail, the plain family name is
        // left to Qt's font matching.
        if (id < 0)
            id = QFontDatabase::addApplicationFont(QStringLiteral(
                "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"));
        const QStringList families = id >= 0 ? QFontDatabase::applicationFontFamilies(id) : QStringList();
        return families.isEmpty() ? QStringLiteral("Material Icons") : families.first();
    }();
    return name;
}
} // namespace

QFont font(int pixelSize) {
    QFont f(family());
    f.setPixelSize(pixelSize);
    f.setStyleStrategy(QFont::NoFontMerging);
    return f;
}

QIcon icon(const QString& name, const QColor& color, int pixelSize) {
    // Size 24 gives 48 by 48 pixels, still painted in coordinates 0 to 24.
    QPixmap pm(pixelSize * 2, pixelSize * 2);
    pm.setDevicePixelRatio(2.0);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font(pixelSize));
    p.setPen(color);
    p.drawText(QRect(0, 0, pixelSize, pixelSize), Qt::AlignCenter, name);
    return QIcon(pm);
}

} // namespace talvorn::MaterialIcon
