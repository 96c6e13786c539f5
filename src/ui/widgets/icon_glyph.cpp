// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/icon_glyph.h"

#include "ui/widgets/material_icon.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <mutex>

namespace talvorn {

namespace {

// Shows an icon font glyph as a label and gives assistive technology a graphic in its place. The
// first glyph built installs a factory, which Qt then asks for an accessible object by class name.
// That object reads the meaning from the glyph at each query, so a later setMeaning needs no
// further step.
class IconGlyphAccessible : public QAccessibleWidget {
public:
    explicit IconGlyphAccessible(IconGlyph* glyph) : QAccessibleWidget(glyph, QAccessible::Graphic) {}

    QString text(QAccessible::Text t) const override {
        const auto* glyph = static_cast<const IconGlyph*>(widget());
        switch (t) {
        case QAccessible::Name:
            return glyph->meaning();
        // setMeaning also sets the tooltip, which Qt would offer as the description, so the
        // meaning would be read twice.
        case QAccessible::Description:
        case QAccessible::Value:
            return QString();
        default:
            return QAccessibleWidget::text(t);
        }
    }
};

QAccessibleInterface* glyphFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("talvorn::IconGlyph") && object && object->isWidgetType())
        return new IconGlyphAccessible(static_cast<IconGlyph*>(object));
    return nullptr;
}

} // namespace

IconGlyph::IconGlyph(const QString& iconName, int pixelSize, const QColor& color, QWidget* parent)
    : QLabel(iconName, parent) {
    // The factory list is global to the process, so a second install would be redundant.
    static std::once_flag once;
    std::call_once(once, [] { QAccessible::installFactory(glyphFactory); });
    setFont(MaterialIcon::font(pixelSize));
    setAlignment(Qt::AlignCenter);
    setTextFormat(Qt::PlainText);
    setColor(color);
}

void IconGlyph::setIconName(const QString& iconName) {
    setText(iconName);
}

void IconGlyph::setColor(const QColor& color) {
    if (color.isValid()) {
        setStyleSheet(QStringLiteral("color: %1;").arg(color.name(QColor::HexArgb)));
    } else {
        // A colour left in the style sheet would win over the palette role.
        setStyleSheet(QString());
        setForegroundRole(QPalette::PlaceholderText);
    }
}

void IconGlyph::setMeaning(const QString& meaning) {
    m_meaning = meaning;
    setToolTip(meaning);
}

} // namespace talvorn
