// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/master_data_card.h"

#include "core/text/utf8_text.h"
#include "ui/units/unit_management_view.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/page_stack.h"

#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Fills a settings card with one clickable row that leads to the unit management page. createBody
// builds the row and connects its click to openUnitManagement, which looks up the page stack from
// this card and pushes a newly built page onto it. If no stack is found, the click has no effect.
const char* const kTitle = "Stammdaten";
const char* const kSubtitle = "Fahrzeuge und Grundeinstellungen editieren";
const char* const kUnits = "Fahrzeugpark verwalten";

QLabel* iconLabel(const QString& name) {
    auto* label = new IconGlyph(name, 24);
    label->setForegroundRole(QPalette::WindowText);
    return label;
}
} // namespace

// The context is kept by reference and used again at each click, so it must outlive the card.
MasterDataCard::MasterDataCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("master_data"), QStringLiteral("storage"), S(kTitle), S(kSubtitle), parent),
      m_context(context) {}

QWidget* MasterDataCard::createBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(10, 0, 10, 10);
    auto* units = new CardRow(body);
    units->setObjectName(QStringLiteral("unitManagement"));
    // Both icons take their colour from the WindowText palette role set in iconLabel, not from a
    // fixed value.
    units->setLeading(iconLabel(QStringLiteral("directions_car")));
    units->setTitle(S(kUnits));
    units->addTrailing(iconLabel(QStringLiteral("chevron_right")));
    connect(units, &QAbstractButton::clicked, this, &MasterDataCard::openUnitManagement);
    layout->addWidget(units);
    return body;
}

void MasterDataCard::openUnitManagement() {
    // Pages are built inside the stack so that they find the window's theme at once.
    if (PageStack* stack = PageStack::of(this))
        stack->push(new UnitManagementView(m_context, stack));
}

} // namespace talvorn
