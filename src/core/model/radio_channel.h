// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

namespace talvorn {
// Holds one radio channel and the incident it may be bound to, compared field by field and
// converted to and from JSON.
class JsonWriter;

struct RadioChannel {
    QString id;
    QString name;
    std::optional<QString> assignedIncidentId; // absent: free

    QJsonObject toMap() const;
    void writeJson(JsonWriter& w) const;
    static RadioChannel fromMap(const QJsonObject& map);

    bool operator==(const RadioChannel&) const = default;
};

} // namespace talvorn
