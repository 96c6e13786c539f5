// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvorn::WorkspaceRules {

// The incident a workspace window was opened for: "data"."incidentId" when
// "data" is a map, else the top-level "incidentId".
std::optional<QString> incidentIdFromArguments(const QJsonObject& arguments);

// The units bound to the incident, status 1 first; equal statuses keep the store's order.
QList<Unit> boundUnits(const QList<Unit>& units, const QString& incidentId);

// Units a follow-up alarm may call: bound to nothing and in status 1 or 2.
QList<Unit> availableUnits(const QList<Unit>& units);

// "Kräfte nachgefordert: A, C": call signs in the order of `available`, whatever the tick order.
QString followUpLogText(const QList<Unit>& available, const QStringList& selectedIds);

// "Leitstelle: 2026-0042 - B3 Wohnungsbrand"
QString title(const Incident& incident);

// Width weights of the log and map panels; a splitter drag moves dx / 200
// from one to the other, each kept within 0.5 .. 5.0.
struct PanelWeights {
    static constexpr double kMin = 0.5;
    static constexpr double kMax = 5.0;
    double timeline = 2.0;
    double map = 1.0;

    PanelWeights dragged(double dx) const;
    // Layout stretch factors: weight × 10, truncated.
    int timelineStretch() const { return static_cast<int>(timeline * 10); }
    int mapStretch() const { return static_cast<int>(map * 10); }
};

} // namespace talvorn::WorkspaceRules
