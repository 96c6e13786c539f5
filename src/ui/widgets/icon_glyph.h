// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QColor>
#include <QLabel>

namespace talvorn {

// One glyph of the icon font shown as a picture. Its text is the ligature name
// ("search"), which means nothing when read aloud: assistive technology gets a
// graphic with the meaning given here, or no name at all.
class IconGlyph : public QLabel {
    Q_OBJECT
public:
    // An invalid colour: the muted text colour of the window's theme.
    IconGlyph(const QString& iconName, int pixelSize, const QColor& color = {}, QWidget* parent = nullptr);

    void setIconName(const QString& iconName);
    QString iconName() const { return text(); }
    void setColor(const QColor& color);
    // What the glyph stands for ("Sprechwunsch"); empty: decoration only.
    void setMeaning(const QString& meaning);
    QString meaning() const { return m_meaning; }

private:
    QString m_meaning;
};

} // namespace talvorn
