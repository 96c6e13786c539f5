// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/bound_units_card.h"

#include "ui/widgets/chip.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/theme_text.h"
#include "ui/widgets/wrap_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

namespace {
const char* const kTitle = "Zugeordnete Einheiten (%1)";
const char* const kNone = "Keine Einheiten zugeordnet.";

// Builds one row: icon, callsign over vehicle type, status chip. The row carries the unit's id as
// its object name, while "icon" and "unitStatusChip" repeat in each row, so look for those from
// the row and not from the card.
QWidget* unitRow(const Unit& u, QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(u.id);
    auto* h = new QHBoxLayout(row);
    h->setContentsMargins(0, 4, 0, 4);
    h->setSpacing(12);
    auto* icon = new IconGlyph(QStringLiteral("directions_car"), 24, color(u.currentStatus), row);
    icon->setFixedSize(28, 28);
    icon->setObjectName(QStringLiteral("icon"));
    h->addWidget(icon);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(1);
    auto* callsign = new QLabel(row);
    WrapText::set(callsign, u.callsign);
    QFont bold = callsign->font();
    bold.setBold(true);
    callsign->setFont(bold);
    auto* type = new QLabel(row);
    WrapText::set(type, u.vehicleType);
    type->setForegroundRole(QPalette::PlaceholderText);
    texts->addWidget(callsign);
    texts->addWidget(type);
    // The stretch gives the texts the spare width and keeps the chip at the far edge.
    h->addLayout(texts, 1);
    auto* chip = new Chip(label(u.currentStatus), row);
    chip->setObjectName(QStringLiteral("unitStatusChip"));
    chip->setColors(color(u.currentStatus), Qt::white);
    h->addWidget(chip);
    return row;
}
} // namespace

// The base gets an empty title because setUnits writes the real one with its count. m_rows and its
// layout must exist before that call, since setUnits works on m_rows->layout().
BoundUnitsCard::BoundUnitsCard(QWidget* parent) : DetailCard(QString(), parent) {
    setObjectName(QStringLiteral("unitsCard"));
    m_rows = new QWidget(this);
    auto* layout = new QVBoxLayout(m_rows);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    body()->addWidget(m_rows);
    setUnits({});
}

void BoundUnitsCard::setUnits(const QList<Unit>& units) {
    setTitle(QString::fromUtf8(kTitle).arg(units.size()));
    // Rows hold no controls, so they can go at once and never show beside their successors.
    QLayout* layout = m_rows->layout();
    // A layout item does not own its widget, so both are deleted. takeAt(0) returns null once the
    // layout is empty, which ends the loop.
    while (QLayoutItem* item = layout->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (units.isEmpty()) {
        auto* none = new QLabel(QString::fromUtf8(kNone), m_rows);
        QFont f = none->font();
        f.setItalic(true);
        none->setFont(f);
        none->setForegroundRole(QPalette::PlaceholderText);
        layout->addWidget(none);
    }
    for (const Unit& u : units)
        layout->addWidget(unitRow(u, m_rows));
    // The labels are new after each call, so the theme's text treatment has to be applied again.
    ThemeText::apply(m_rows);
}

} // namespace talvorn
