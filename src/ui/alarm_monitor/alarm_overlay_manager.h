// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_cards.h"
#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QStringList>
#include <chrono>
#include <optional>

namespace talvorn {

class Clock;

// Decides which alarm cards the alarm monitor shows. It sees alarms only by
// comparing successive inputs: an incident that became active, or one whose
// bound units outnumber every count seen before, raises its card for AlarmCards::kLife.
class AlarmOverlayManager : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDismissAfter = AlarmCards::kLife;
    static constexpr int kMaxCards = AlarmCards::kMost;

    explicit AlarmOverlayManager(Clock& clock, QObject* parent = nullptr);
    ~AlarmOverlayManager() override;

    // The host's rebuild: the store's incidents and all units sorted by callsign.
    // Runs the alarm check against them.
    void update(const QList<Incident>& incidents, const QList<Unit>& sortedUnits);

    // Incidents whose card is up, in the order they were raised.
    const QStringList& shownAlarmIds() const { return m_shownAlarmIds; }
    std::optional<int> knownUnitCount(const QString& incidentId) const;
    bool hasDismissTimer(const QString& incidentId) const { return m_dismissTimers.contains(incidentId); }

    // The incidents that get a card: shown, still active, in input order, at most four.
    QList<Incident> cardIncidents() const;
    // The units bound to an incident, in callsign order.
    QList<Unit> unitsOf(const QString& incidentId) const;
    // Units a follow-up alarm added to the card, so the hall sees who has to go;
    // empty for a first alarm and once the card is gone.
    QSet<QString> newUnitIds(const QString& incidentId) const { return m_newUnitIds.value(incidentId); }

Q_SIGNALS:
    // The set of cards may have changed.
    void cardsChanged();

private:
    void checkForNewAlarms();
    void restartDismissTimer(const QString& incidentId);
    // Remembers who was alerted; on a follow-up, the units not alerted before are new.
    void noteAlertedUnits(const QString& incidentId, const QSet<QString>& bound, bool followUp);
    void dismiss(const QString& incidentId);

    Clock& m_clock;
    QList<Incident> m_incidents;
    QList<Unit> m_units;
    QStringList m_shownAlarmIds;
    // The same ids for look-ups: the list is asked once per active incident.
    QSet<QString> m_shown;
    QHash<QString, int> m_knownUnitCounts;
    QHash<QString, QSet<QString>> m_knownUnitIds;
    QHash<QString, QSet<QString>> m_newUnitIds;
    QHash<QString, int> m_dismissTimers; // incident id -> clock handle
};

} // namespace talvorn
