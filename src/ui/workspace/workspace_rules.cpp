// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workspace/workspace_rules.h"

#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/model/unit_status_rules.h"

#include <QJsonValue>
#include <QSet>
#include <algorithm>

namespace talvorn::WorkspaceRules {

// Answers what a workspace window needs to know, from the values passed in: which incident it was
// opened for, which units to list, the texts for log and title, and the panel weights after a
// splitter drag. The functions here keep no state, so no order of calls matters. Both unit lists
// are copies, and the caller's list stays as it was.
std::optional<QString> incidentIdFromArguments(const QJsonObject& arguments) {
    const QJsonValue data = arguments.value(WindowKey::kData);
    // Once "data" is an object it decides alone: if it holds no text id the result is nullopt,
    // even with a top-level id present.
    const QJsonValue id = data.isObject() ? data.toObject().value(WindowKey::kIncidentId)
                                          : arguments.value(WindowKey::kIncidentId);
    if (!id.isString())
        return std::nullopt;
    return id.toString();
}

QList<Unit> boundUnits(const QList<Unit>& units, const QString& incidentId) {
    QList<Unit> bound;
    for (const Unit& u : units)
        if (u.assignedIncidentId && *u.assignedIncidentId == incidentId)
            bound.append(u);
    std::stable_sort(bound.begin(), bound.end(), [](const Unit& a, const Unit& b) {
        return index(a.currentStatus) < index(b.currentStatus);
    });
    return bound;
}

QList<Unit> availableUnits(const QList<Unit>& units) {
    QList<Unit> free;
    for (const Unit& u : units)
        if (UnitStatusRules::isFree(u))
            free.append(u);
    return free;
}

QString followUpLogText(const QList<Unit>& available, const QStringList& selectedIds) {
    // Ids that match no available unit drop out; with no match, just the prefix remains.
    const QSet<QString> selected(selectedIds.begin(), selectedIds.end());
    QStringList callsigns;
    for (const Unit& u : available)
        if (selected.contains(u.id))
            callsigns.append(u.callsign);
    return QString::fromUtf8("Kräfte nachgefordert: ") + callsigns.join(QStringLiteral(", "));
}

QString title(const Incident& incident) {
    return WindowConfig::getTitleForType(WindowType::kIncidentWorkspace) + QStringLiteral(": ") +
           incident.incidentNumber + QStringLiteral(" - ") + incident.keyword;
}

PanelWeights PanelWeights::dragged(double dx) const {
    PanelWeights next;
    // Clamping each side separately can change the sum: 2.0 and 1.0 dragged by 200 give 3.0 and
    // 0.5, not 0.0.
    next.timeline = std::clamp(timeline + dx / 200.0, kMin, kMax);
    next.map = std::clamp(map - dx / 200.0, kMin, kMax);
    return next;
}

} // namespace talvorn::WorkspaceRules
