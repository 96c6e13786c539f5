// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/unit.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <optional>

namespace talvorn {

// The expected times in whole minutes; none: not watched.
struct ExpectedTimes {
    std::optional<int> status3AfterAlarm = 2;
    std::optional<int> status4AfterStatus3 = 10;
    std::optional<int> radioContact = std::nullopt;
    bool operator==(const ExpectedTimes&) const = default;
};

// Decides whether a unit is past an expected time, and how far: late from
// the time on, very late from twice the time. The next status ends it.
class OverdueRule {
public:
    enum class Kind { Status3, Status4, RadioContact };
    enum class Level { None, Late, VeryLate };

    // One expected time that applies to a unit as it stands.
    struct Watch {
        Kind kind;
        QDateTime since; // the alarm, or the status it waits to leave
        int minutes;
        QDateTime due() const { return since.addSecs(qint64(minutes) * 60); }
        bool operator==(const Watch&) const = default;
    };

    explicit OverdueRule(ExpectedTimes times = {});

    QList<Watch> watches(const Unit& unit) const;
    // The watches whose time has come.
    QList<Watch> overdue(const Unit& unit, const QDateTime& now) const;
    // The worst mark of the unit now.
    Level level(const Unit& unit, const QDateTime& now) const;
    // The same for the watches of a unit read before.
    static Level levelOf(const QList<Watch>& watches, const QDateTime& now);
    // The watch behind that mark (the first of the worst); none without a mark.
    static std::optional<Watch> worstOf(const QList<Watch>& watches, const QDateTime& now);
    // The next moment after `now` at which the unit's mark changes; none if it never does.
    std::optional<QDateTime> nextChange(const Unit& unit, const QDateTime& now) const;

    // The incident log's line for an overdue moment.
    static QString logLine(const QString& callsign, const Watch& watch);
    // Its short form on a card: "Status 3 überfällig".
    static QString markText(Kind kind);
    // The value name the status history stores for a moment of this kind.
    static QString historyName(Kind kind);
    static std::optional<Kind> kindFromHistoryName(const QString& name);

private:
    ExpectedTimes m_times;
};

} // namespace talvorn
