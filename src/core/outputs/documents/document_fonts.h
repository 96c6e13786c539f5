// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QFont>
#include <QString>

namespace talvorn {

// The four Roboto faces every printed document uses, loaded from the assets
// and embedded by the PDF writer.
class DocumentFonts {
public:
    // Throws std::runtime_error naming the file when a face is missing or
    // cannot be loaded. Each file is registered with the font database once.
    static DocumentFonts load(const QString& fontDir = {});

    QFont regular(qreal points) const { return make(points, false, false); }
    QFont bold(qreal points) const { return make(points, true, false); }
    QFont italic(qreal points) const { return make(points, false, true); }
    QFont boldItalic(qreal points) const { return make(points, true, true); }

    QString family() const { return m_family; }

private:
    explicit DocumentFonts(QString family) : m_family(std::move(family)) {}
    QFont make(qreal points, bool bold, bool italic) const;

    QString m_family;
};

} // namespace talvorn
