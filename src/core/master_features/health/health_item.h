// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace talvorn {

// One output on the health strip: how it is, and when it last gave a good sign.
struct HealthItem {
    enum class Level { Good, Doubtful, Failed, Off };

    // "printers", "sound", "radio", "hall", "map", "weather".
    QString key;
    // "Drucker".
    QString name;
    Level level = Level::Off;
    // What is wrong or what the good sign was, in German ("letzter Druck").
    QString text;
    QDateTime lastGood;

    bool operator==(const HealthItem&) const = default;

    // "Drucker: in Ordnung, letzter Druck 17:42" — for screen readers and tool tips.
    QString spoken() const;

    QJsonObject toMap() const;
    static HealthItem fromMap(const QJsonObject& map);
    static QJsonArray toList(const QList<HealthItem>& items);
    static QList<HealthItem> fromList(const QJsonArray& list);
};

} // namespace talvorn
