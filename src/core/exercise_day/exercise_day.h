// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace talvorn {

// A prepared training day, to keep and to hand on: the master data, the
// incidents in preparation and the exercise plan as minutes after the day's
// start. Units travel free and at the station; the status of a past day stays
// behind. The file form is described in docs/exercise-file.md.
struct ExerciseDay {
    struct PlanEntry {
        QString incidentId;
        int offsetMinutes = 0;
        bool operator==(const PlanEntry&) const = default;
    };

    QString name;
    QDateTime exportedAt;
    QList<Unit> units;
    QList<RadioChannel> channels;
    QList<AlarmLoop> loops;
    // assignedUnits hold the bound units (ids matter, see units).
    QList<Incident> incidents;
    QList<PlanEntry> plan;
    QMap<QString, QString> settings;

    // The settings that belong to the day: the sheet's texts and the station.
    static QStringList settingKeys();

    bool operator==(const ExerciseDay&) const = default;
};

// The file is refused; the message names the first fault, in German.
class ExerciseDayError : public std::runtime_error {
public:
    explicit ExerciseDayError(const QString& message) : std::runtime_error(message.toStdString()) {}
    QString message() const { return QString::fromStdString(what()); }
};

namespace ExerciseDayFile {
inline constexpr int kVersion = 1;
inline constexpr QLatin1StringView kFormat{"talvorn-uebung"};
inline constexpr QLatin1StringView kSuffix{".talvorn-uebung"};
// Far above any real day (a few hundred KB), far below what would hurt.
inline constexpr qint64 kMaxBytes = 5 * 1024 * 1024;

// "Uebungstag_<name>_<yyyy-MM-dd>.talvorn-uebung", the name reduced to
// letters, digits, "-" and "_" (umlauts spelt out), so it fits every file system.
QString fileName(const QString& name, const QDate& date);

// UTF-8 JSON, keys in a fixed order: the same day gives the same bytes.
QByteArray write(const ExerciseDay& day);
// Checks everything before anything is used; throws ExerciseDayError.
// readAt: the status time the units get.
ExerciseDay read(const QByteArray& bytes, const QDateTime& readAt);

// The file on disk. Both block: call them from a worker thread. Both throw
// ExerciseDayError. load reads no more than the size limit allows; save
// writes the whole file or leaves what was there.
ExerciseDay load(const QString& path, const QDateTime& readAt);
void save(const QString& path, const QByteArray& bytes);
} // namespace ExerciseDayFile

// The day as the store holds it now: units free, the incidents in
// preparation, the plan relative to its first minute.
ExerciseDay collectExerciseDay(const QString& name, const QDateTime& now, const QList<Unit>& units,
                               const QList<RadioChannel>& channels, const QList<AlarmLoop>& loops,
                               const QList<Incident>& incidents,
                               const QList<std::pair<QString, QDateTime>>& plannedAlarms,
                               const QMap<QString, QString>& settings);

} // namespace talvorn
