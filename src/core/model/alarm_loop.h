// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QString>
#include <QStringList>

namespace talvorn {
class JsonWriter;

// A named group of units alerted together.
struct AlarmLoop {
    QString id;
    QString name = QStringLiteral("Unbenannte Schleife");
    QString remarks;
    QStringList targetUnitIds;

    QJsonObject toMap() const;
    void writeJson(JsonWriter& w) const;
    static AlarmLoop fromMap(const QJsonObject& map);

    // The stored text form of the id list: a JSON array, or (legacy) a
    // comma-separated list. Empty pieces are dropped, pieces are not trimmed.
    static QStringList parseTargetUnitIds(const QString& text);

    bool operator==(const AlarmLoop&) const = default;
};

} // namespace talvorn
