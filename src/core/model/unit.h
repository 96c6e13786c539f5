// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"
#include "core/model/unit_strength.h"

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

namespace talvorn {
class JsonWriter;

// One vehicle with its crew and FMS radio status.
struct Unit {
    QString id;
    QString callsign = QStringLiteral("Unbekannt");
    QString vehicleType = QStringLiteral("KFZ");
    FmsStatus currentStatus = FmsStatus::Status2ReadyStation;
    QDateTime statusTimestamp;
    UnitStrength strength;
    std::optional<QString> assignedIncidentId = std::nullopt;
    std::optional<double> latitude = std::nullopt;
    std::optional<double> longitude = std::nullopt;
    std::optional<QString> pagerLoop = std::nullopt;
    // The latest alarm that called it, while it stays bound.
    std::optional<QDateTime> alarmedAt = std::nullopt;

    struct Changes {
        std::optional<FmsStatus> currentStatus = std::nullopt;
        std::optional<QString> assignedIncidentId = std::nullopt;
        bool clearAssignment = false;
        // When the status changes, on the caller's clock: required with a new status.
        QDateTime statusTime = {};
        std::optional<QDateTime> alarmedAt = std::nullopt;
    };
    // The status time changes exactly when a different status is given; a new
    // status without a valid time throws std::invalid_argument.
    Unit copyWith(const Changes& c) const;

    QJsonObject toMap() const;
    void writeJson(JsonWriter& w) const;
    // Reads the map form and the database row form (strength_total, ...).
    // readAt: the status time of a map without a readable one.
    static Unit fromMap(const QJsonObject& map, const QDateTime& readAt);

    bool operator==(const Unit&) const = default;
};

} // namespace talvorn
