// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/overdue_rule.h"
#include "core/model/status_change.h"

#include <QCoro/QCoroTask>
#include <QDateTime>
#include <QObject>
#include <QSet>
#include <QString>
#include <chrono>
#include <functional>

namespace talvorn {

class Clock;
class DatabaseHelper;
class IncidentProvider;

// The master's watch over the expected times: when a unit becomes overdue it
// records the moment once (a row of the status history, at the moment's own
// time, and a line in the incident's log) and sounds the chime. The windows
// draw their marks themselves from the same records and their own clock. It
// reads no exercise plan: a held plan holds nothing here.
class OverdueWatcher : public QObject {
    Q_OBJECT
public:
    struct Chime {
        // Sounds the chime; may be empty.
        std::function<void()> play;
        // Whether an announcement is being heard: the chime waits for its end.
        std::function<bool()> announcementPlaying;
    };
    static constexpr std::chrono::milliseconds kChimePoll{500};
    // Longer than the longest announcement; then the chime is dropped.
    static constexpr std::chrono::seconds kLongestChimeWait{190};

    OverdueWatcher(Clock& clock, IncidentProvider& store, DatabaseHelper& database, Chime chime,
                   QObject* parent = nullptr);
    ~OverdueWatcher() override;

    // Looks at the records as they stand (moments missed while closed are
    // recorded now, those recorded before are not again) and follows them.
    void start();

    // The history row that stands for a moment.
    static StatusChange historyRow(const Unit& unit, const OverdueRule::Watch& watch);

private:
    void check();
    QCoro::Task<> record(StatusChange row, std::optional<QString> incidentId, QString line);
    void schedule(const std::optional<QDateTime>& at);
    void chimeWhenQuiet(QDateTime since);

    Clock& m_clock;
    IncidentProvider& m_store;
    DatabaseHelper& m_db;
    Chime m_chime;
    QSet<QString> m_recorded;
    int m_timer = 0;
    int m_chimeTimer = 0;
    bool m_started = false;
};

} // namespace talvorn
