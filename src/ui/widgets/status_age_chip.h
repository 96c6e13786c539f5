// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/overdue_rule.h"
#include "core/model/unit.h"
#include "ui/widgets/chip.h"

#include <QDateTime>

namespace talvorn {

// "S3 seit 4 min" on a quiet ground; amber once the unit is past an expected
// time, red at twice the time, and then it says so ("… · überfällig"; its
// accessible name and tool tip name the expected time).
class StatusAgeChip : public Chip {
    Q_OBJECT
public:
    explicit StatusAgeChip(QWidget* parent = nullptr);

    // Sets text and colours only when they change.
    void showAge(const Unit& unit, const OverdueRule& rule, const QDateTime& now);
    OverdueRule::Level level() const { return m_level; }

    // The chip's ground for a mark (the quiet one for none).
    static QColor ground(OverdueRule::Level level);
    // The text for a unit at a moment.
    static QString textFor(const Unit& unit, const OverdueRule& rule, const QDateTime& now);

private:
    OverdueRule::Level m_level = OverdueRule::Level::None;
    bool m_shown = false;
};

} // namespace talvorn
