// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/alarm_monitor/alarm_overlay_manager.h"

#include "core/platform/clock.h"

#include <QPointer>

namespace talvorn {

// Decides which active incidents have a card and for how long. update() takes in the lists and
// compares the units bound to each incident with the highest count known for it; a first sight or
// a higher count raises a card or renews its timer. When the timer fires, the card goes but the
// count stays, so only a further rise brings it back. The view then reads the cards and their
// units from here.
AlarmOverlayManager::AlarmOverlayManager(Clock& clock, QObject* parent) : QObject(parent), m_clock(clock) {}

// The clock is not owned here, so pending timers are taken back rather than left behind in it.
AlarmOverlayManager::~AlarmOverlayManager() {
    for (const int handle : std::as_const(m_dismissTimers))
        m_clock.cancelTimer(handle);
}

void AlarmOverlayManager::update(const QList<Incident>& incidents, const QList<Unit>& sortedUnits) {
    // Only the active ones get a card. Holding the store's list itself would
    // make its next change copy the whole archive.
    m_incidents.clear();
    for (const Incident& incident : incidents)
        if (incident.status == IncidentStatus::Active)
            m_incidents.append(incident);
    m_units = sortedUnits;
    checkForNewAlarms();
}

std::optional<int> AlarmOverlayManager::knownUnitCount(const QString& incidentId) const {
    const auto it = m_knownUnitCounts.constFind(incidentId);
    if (it == m_knownUnitCounts.constEnd())
        return std::nullopt;
    return *it;
}

void AlarmOverlayManager::checkForNewAlarms() {
    QHash<QString, int> bound;
    QHash<QString, QSet<QString>> boundIds;
    for (const Unit& u : std::as_const(m_units))
        if (u.assignedIncidentId) {
            ++bound[*u.assignedIncidentId];
            boundIds[*u.assignedIncidentId].insert(u.id);
        }

    bool raised = false;
    for (const Incident& incident : std::as_const(m_incidents)) {
        if (incident.status != IncidentStatus::Active)
            continue;
        // An incident without units counts as 0; not yet known, it still gets a card.
        const int n = bound.value(incident.id);
        const std::optional<int> known = knownUnitCount(incident.id);
        const bool shown = m_shown.contains(incident.id);
        // With 2 units known, a third makes this a follow-up whether the card is still up or
        // already gone. Falling to 1 and returning to 3 later does nothing, since 3 stays on
        // record.
        if ((!shown && (!known || *known < n)) || (shown && known && *known < n))
            noteAlertedUnits(incident.id, boundIds.value(incident.id), known.has_value());
        if (!shown && (!known || *known < n)) {
            m_knownUnitCounts.insert(incident.id, n);
            m_shownAlarmIds.append(incident.id);
            m_shown.insert(incident.id);
            restartDismissTimer(incident.id);
            raised = true;
        } else if (shown && known && *known < n) {
            // Follow-up alarm: the card's life starts again.
            m_knownUnitCounts.insert(incident.id, n);
            restartDismissTimer(incident.id);
        }
        // Fewer units than known are not recorded: the count only ever rises.
    }
    // One signal covers all cards raised in this pass; a renewed timer alone sends none.
    if (raised)
        Q_EMIT cardsChanged();
}

void AlarmOverlayManager::noteAlertedUnits(const QString& incidentId, const QSet<QString>& bound,
                                           bool followUp) {
    QSet<QString>& known = m_knownUnitIds[incidentId];
    // Taken before the ids are merged, or the difference would always be empty. With a and b known
    // and b and c bound, only c is new; a first alarm marks none.
    m_newUnitIds.insert(incidentId, followUp ? bound - known : QSet<QString>());
    known.unite(bound);
}

void AlarmOverlayManager::restartDismissTimer(const QString& incidentId) {
    // Left running, the earlier timer would remove the card before its renewed time is up.
    if (const auto it = m_dismissTimers.constFind(incidentId); it != m_dismissTimers.constEnd())
        m_clock.cancelTimer(*it);
    QPointer<AlarmOverlayManager> self(this);
    const int handle = m_clock.startTimer(kDismissAfter, [self, incidentId] {
        if (self)
            self->dismiss(incidentId);
    });
    m_dismissTimers.insert(incidentId, handle);
}

void AlarmOverlayManager::dismiss(const QString& incidentId) {
    m_shownAlarmIds.removeAll(incidentId);
    m_shown.remove(incidentId);
    m_dismissTimers.remove(incidentId);
    m_newUnitIds.remove(incidentId);
    Q_EMIT cardsChanged();
}

// Follows the order of the incident list, not the order of the alarms. A shown incident beyond the
// limit keeps its timer running and can move up when a place frees. One that is no longer active
// drops out at the next update, before its timer ends.
QList<Incident> AlarmOverlayManager::cardIncidents() const {
    QList<Incident> result;
    for (const Incident& incident : m_incidents) {
        if (result.size() == kMaxCards)
            break;
        if (incident.status == IncidentStatus::Active && m_shown.contains(incident.id))
            result.append(incident);
    }
    return result;
}

QList<Unit> AlarmOverlayManager::unitsOf(const QString& incidentId) const {
    QList<Unit> result;
    for (const Unit& u : m_units)
        if (u.assignedIncidentId == incidentId)
            result.append(u);
    return result;
}

} // namespace talvorn
