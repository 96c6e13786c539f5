// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>

namespace talvorn {
class JsonWriter;

// Crew figures of a unit.
struct UnitStrength {
    int total = 0;
    int youth = 0;
    int agt = 0;

    // "9 (AGT: 4)"
    QString formatted() const;
    QJsonObject toMap() const;
    void writeJson(JsonWriter& w) const;
    static UnitStrength fromMap(const QJsonObject& map);

    bool operator==(const UnitStrength&) const = default;
};

} // namespace talvorn
