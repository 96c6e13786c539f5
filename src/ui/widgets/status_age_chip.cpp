// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/status_age_chip.h"

#include "core/model/status_age.h"
#include "ui/theme/palette.h"

namespace talvorn {

// Writes how long a unit has held its status on a chip and colours it by the level an overdue rule
// gives. The caller passes the present moment to showAge, which compares the new text and level
// with those on show and leaves the chip alone if both are equal. The chip runs no timer, so the
// age moves on only with further calls.
StatusAgeChip::StatusAgeChip(QWidget* parent) : Chip(QString(), parent) {
    setObjectName(QStringLiteral("statusAge"));
    setColors(ground(OverdueRule::Level::None), Qt::white);
}

QColor StatusAgeChip::ground(OverdueRule::Level level) {
    switch (level) {
    case OverdueRule::Level::Late:
        return Palette::overdueAmber;
    case OverdueRule::Level::VeryLate:
        return Palette::overdueRed;
    case OverdueRule::Level::None:
        break;
    }
    return Palette::chipGrey;
}

QString StatusAgeChip::textFor(const Unit& unit, const OverdueRule& rule, const QDateTime& now) {
    const QString age = StatusAge::label(unit.currentStatus, unit.statusTimestamp, now);
    return rule.level(unit, now) == OverdueRule::Level::None ? age : age + QStringLiteral(" · überfällig");
}

void StatusAgeChip::showAge(const Unit& unit, const OverdueRule& rule, const QDateTime& now) {
    const QString text = textFor(unit, rule, now);
    const OverdueRule::Level level = rule.level(unit, now);
    // m_shown lets the first call through whatever the initial text and level are.
    if (m_shown && text == this->text() && level == m_level)
        return;
    m_shown = true;
    m_level = level;
    setText(text);
    QString spoken = StatusAge::label(unit.currentStatus, unit.statusTimestamp, now);
    // If worstOf yields nothing, the spoken text stays the bare age.
    if (const auto worst = OverdueRule::worstOf(rule.overdue(unit, now), now))
        spoken += QStringLiteral(", ") + OverdueRule::markText(worst->kind);
    setAccessibleName(spoken);
    setToolTip(spoken);
    setColors(ground(level), level == OverdueRule::Level::Late ? Palette::inkOnLight : QColor(Qt::white));
}

} // namespace talvorn
