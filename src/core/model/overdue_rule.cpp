// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/overdue_rule.h"

#include "core/model/unit_status_rules.h"

#include <algorithm>

namespace talvorn {

namespace {
// Works out which expected times apply to a unit and how far each has passed. watches() turns the
// unit's status, alarm and assignment into a list of start times with minutes; the other methods
// compare that list with a given "now" and hold no state of their own. A time that is none, zero
// or negative switches its watch off. The kinds also map to log lines, short marks and history
// names, the last of which can be read back.
bool watched(const std::optional<int>& minutes) {
    return minutes && *minutes > 0;
}
} // namespace

OverdueRule::OverdueRule(ExpectedTimes times) : m_times(times) {}

QList<OverdueRule::Watch> OverdueRule::watches(const Unit& u) const {
    QList<Watch> list;
    const FmsStatus s = u.currentStatus;
    // Alarmed and not yet on the way: the alarm came after the status was set.
    if (watched(m_times.status3AfterAlarm) && u.assignedIncidentId && u.alarmedAt &&
        UnitStatusRules::isReady(s) && *u.alarmedAt >= u.statusTimestamp)
        list.append({Kind::Status3, *u.alarmedAt, *m_times.status3AfterAlarm});
    // Counts from the moment status 3 was set, not from the alarm. A unit can have this watch and
    // the radio contact one below at the same time.
    if (watched(m_times.status4AfterStatus3) && u.assignedIncidentId && s == FmsStatus::Status3Assigned)
        list.append({Kind::Status4, u.statusTimestamp, *m_times.status4AfterStatus3});
    if (watched(m_times.radioContact) && index(s) >= index(FmsStatus::Status3Assigned))
        list.append({Kind::RadioContact, u.statusTimestamp, *m_times.radioContact});
    return list;
}

QList<OverdueRule::Watch> OverdueRule::overdue(const Unit& u, const QDateTime& now) const {
    QList<Watch> list;
    for (const Watch& w : watches(u))
        if (now >= w.due())
            list.append(w);
    return list;
}

OverdueRule::Level OverdueRule::level(const Unit& u, const QDateTime& now) const {
    return levelOf(watches(u), now);
}

namespace {
OverdueRule::Level levelOfOne(const OverdueRule::Watch& w, const QDateTime& now) {
    if (now < w.due())
        return OverdueRule::Level::None;
    // 120 seconds a minute is twice the expected time: with 10 minutes from 12:00 the mark is Late
    // from 12:10 and VeryLate from 12:20. Widening to qint64 before multiplying keeps large
    // minutes from overflowing int.
    return now >= w.since.addSecs(qint64(w.minutes) * 120) ? OverdueRule::Level::VeryLate
                                                           : OverdueRule::Level::Late;
}
} // namespace

OverdueRule::Level OverdueRule::levelOf(const QList<Watch>& watches, const QDateTime& now) {
    // std::max relies on the enumerators of Level standing in rising order of severity.
    Level worst = Level::None;
    for (const Watch& w : watches)
        worst = std::max(worst, levelOfOne(w, now));
    return worst;
}

std::optional<OverdueRule::Watch> OverdueRule::worstOf(const QList<Watch>& watches, const QDateTime& now) {
    std::optional<Watch> found;
    Level worst = Level::None;
    for (const Watch& w : watches)
        if (const Level l = levelOfOne(w, now); l > worst) {
            // Raised together with the find, so a later watch replaces it only when strictly
            // worse; on a tie the earlier one in the list stays.
            worst = l;
            found = w;
        }
    return found;
}

// Gathers the late and very late moments of all watches and keeps the earliest one strictly after
// now. A moment equal to now is left out, since levelOfOne already counts it as reached.
std::optional<QDateTime> OverdueRule::nextChange(const Unit& u, const QDateTime& now) const {
    std::optional<QDateTime> next;
    for (const Watch& w : watches(u))
        for (const QDateTime& at : {w.due(), w.since.addSecs(qint64(w.minutes) * 120)})
            if (at > now && (!next || at < *next))
                next = at;
    return next;
}

QString OverdueRule::logLine(const QString& callsign, const Watch& w) {
    switch (w.kind) {
    case Kind::Status3:
        return QStringLiteral("%1: Status 3 überfällig (%2 min nach Alarm)").arg(callsign).arg(w.minutes);
    case Kind::Status4:
        return QStringLiteral("%1: Status 4 überfällig (%2 min nach Status 3)").arg(callsign).arg(w.minutes);
    case Kind::RadioContact:
        return QStringLiteral("%1: kein Funkkontakt seit %2 min").arg(callsign).arg(w.minutes);
    }
    return {};
}

QString OverdueRule::markText(Kind kind) {
    switch (kind) {
    case Kind::Status3:
        return QStringLiteral("Status 3 überfällig");
    case Kind::Status4:
        return QStringLiteral("Status 4 überfällig");
    case Kind::RadioContact:
        return QStringLiteral("kein Funkkontakt");
    }
    return {};
}

// kindFromHistoryName compares against these texts, so changing one makes history stored under the
// old name unreadable as a kind.
QString OverdueRule::historyName(Kind kind) {
    switch (kind) {
    case Kind::Status3:
        return QStringLiteral("overdueStatus3");
    case Kind::Status4:
        return QStringLiteral("overdueStatus4");
    case Kind::RadioContact:
        return QStringLiteral("overdueRadioContact");
    }
    return {};
}

std::optional<OverdueRule::Kind> OverdueRule::kindFromHistoryName(const QString& name) {
    // A new Kind must be added to this list as well, or its stored name reads as none.
    for (Kind k : {Kind::Status3, Kind::Status4, Kind::RadioContact})
        if (historyName(k) == name)
            return k;
    return std::nullopt;
}

} // namespace talvorn
