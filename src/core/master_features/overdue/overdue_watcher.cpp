// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/overdue/overdue_watcher.h"

#include "core/async/detached.h"
#include "core/database/database_helper.h"
#include "core/model/date_time.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"

#include <algorithm>

namespace talvorn {

namespace {
QString keyOf(const StatusChange& row) {
    return toIsoText(row.changedAt) + QLatin1Char('|') + row.unitId.value_or(QString()) + QLatin1Char('|') +
           row.status;
}
} // namespace

OverdueWatcher::OverdueWatcher(Clock& clock, IncidentProvider& store, DatabaseHelper& database, Chime chime,
                               QObject* parent)
    : QObject(parent), m_clock(clock), m_store(store), m_db(database), m_chime(std::move(chime)) {}

OverdueWatcher::~OverdueWatcher() {
    m_clock.cancelTimer(m_timer);
    m_clock.cancelTimer(m_chimeTimer);
}

void OverdueWatcher::start() {
    if (m_started)
        return;
    m_started = true;
    connect(&m_store, &IncidentProvider::changed, this, &OverdueWatcher::check);
    check();
}

StatusChange OverdueWatcher::historyRow(const Unit& unit, const OverdueRule::Watch& watch) {
    return {watch.due(), unit.assignedIncidentId, unit.id, OverdueRule::historyName(watch.kind)};
}

void OverdueWatcher::check() {
    const OverdueRule rule(SettingsCatalogue::expectedTimes(m_store.getSettings()));
    const QDateTime now = m_clock.now();
    std::optional<QDateTime> next;
    bool fresh = false;
    // A copy: recording a moment can make the store reload its lists.
    const QList<Unit> units = m_store.units();
    for (const Unit& unit : units) {
        for (const OverdueRule::Watch& watch : rule.watches(unit)) {
            if (watch.due() > now) {
                if (!next || watch.due() < *next)
                    next = watch.due();
                continue;
            }
            const StatusChange row = historyRow(unit, watch);
            const QString key = keyOf(row);
            if (m_recorded.contains(key))
                continue;
            m_recorded.insert(key);
            // Recorded before this start: neither the line nor the chime again.
            if (m_db.hasStatusChange(row))
                continue;
            fresh = true;
            startDetached(record(row, unit.assignedIncidentId, OverdueRule::logLine(unit.callsign, watch)));
        }
    }
    schedule(next);
    if (fresh)
        chimeWhenQuiet(now);
}

QCoro::Task<> OverdueWatcher::record(StatusChange row, std::optional<QString> incidentId, QString line) {
    // The row first: should the program end between the two, the moment is
    // not logged a second time after the restart (its line may be missing).
    m_db.recordStatusChange(row);
    if (incidentId)
        co_await m_store.addManualLogEntry(std::move(line), std::move(incidentId));
}

void OverdueWatcher::schedule(const std::optional<QDateTime>& at) {
    m_clock.cancelTimer(m_timer);
    m_timer = 0;
    if (!at)
        return;
    const qint64 ms = std::max<qint64>(0, m_clock.now().msecsTo(*at));
    m_timer = m_clock.startTimer(std::chrono::milliseconds(ms), [this] {
        m_timer = 0;
        check();
    });
}

// Never over an announcement: the chime waits for its end, and moments that
// come meanwhile share the one chime.
void OverdueWatcher::chimeWhenQuiet(QDateTime since) {
    if (!m_chime.play || m_chimeTimer)
        return;
    if (m_chime.announcementPlaying && m_chime.announcementPlaying()) {
        if (since.msecsTo(m_clock.now()) >= std::chrono::milliseconds(kLongestChimeWait).count())
            return;
        m_chimeTimer = m_clock.startTimer(kChimePoll, [this, since] {
            m_chimeTimer = 0;
            chimeWhenQuiet(since);
        });
        return;
    }
    m_chime.play();
}

} // namespace talvorn
