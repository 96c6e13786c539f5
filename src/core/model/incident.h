// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"
#include "core/model/timeline_entry.h"
#include "core/model/unit.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <utility>

namespace talvorn {
// A forward declaration is enough, as the writer is only passed by reference here.
class JsonWriter;

// One emergency operation ("Einsatz").
struct Incident {
    QString id;
    QString incidentNumber;
    QString keyword;
    QString address;
    IncidentPriority priority = IncidentPriority::Medium;
    QString reporter;
    QString remarks;
    IncidentStatus status = IncidentStatus::Dispatched;
    std::optional<QString> radioChannelId = std::nullopt;
    QList<TimelineEntry> timeline;
    QList<Unit> assignedUnits;
    std::optional<double> weatherTemp = std::nullopt;
    std::optional<double> weatherWindSpeed = std::nullopt;
    std::optional<QString> weatherWindDir = std::nullopt;
    std::optional<QString> weatherCondition = std::nullopt;
    // Where the incident lies (WGS 84 degrees): the chosen address hit, a point
    // moved on the map, or typed coordinates when no address fits. Both or neither.
    std::optional<double> latitude = std::nullopt;
    std::optional<double> longitude = std::nullopt;

    bool hasPosition() const { return latitude.has_value() && longitude.has_value(); }
    // Half a position, or one off the globe, is none: every reader keeps the same.
    void dropInvalidPosition();

    struct Changes {
        std::optional<QString> keyword = std::nullopt;
        std::optional<QString> address = std::nullopt;
        std::optional<IncidentPriority> priority = std::nullopt;
        std::optional<QString> reporter = std::nullopt;
        std::optional<QString> remarks = std::nullopt;
        std::optional<IncidentStatus> status = std::nullopt;
        std::optional<QString> radioChannelId = std::nullopt;
        std::optional<QList<Unit>> assignedUnits = std::nullopt;
        bool clearRadioChannel = false;
        // Sets both coordinates; clearPosition removes them.
        std::optional<std::pair<double, double>> position = std::nullopt;
        bool clearPosition = false;
    };
    Incident copyWith(const Changes& c) const;

    QJsonObject toMap() const;
    void writeJson(JsonWriter& w) const;
    // "timeline" / "assignedUnits" in the map win over the loaded lists;
    // readAt: the status time of an assigned unit without a readable one.
    static Incident fromMap(const QJsonObject& map, const QDateTime& readAt,
                            const QList<TimelineEntry>* loadedTimeline = nullptr,
                            const QList<Unit>* loadedUnits = nullptr);

    // Compares every field, including the timeline and the units in their order; the weather
    // numbers must match exactly.
    bool operator==(const Incident&) const = default;
};

} // namespace talvorn
