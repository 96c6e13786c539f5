// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/exercise_day/exercise_day.h"
#include "core/model/planned_alarm.h"

#include <QJsonObject>

namespace talvorn {

// What reading a training day into the store does, worked out before anything
// is written: shown to the user first, then written in one transaction.
//
// "Ergänzen" adds what the store lacks. A record counts as there already when
// its id or its name is (a unit's call sign, an incident's number, a channel's
// or loop's name); the day's references to it then go to the one in the store,
// and an incident there already keeps its own plan. A unit or channel that
// another open incident holds is not taken for a new one.
// "Ersetzen" removes the master data and the incidents in preparation and puts
// the day's in their place; the archive stays. Refused while an incident runs.
namespace ExerciseDayImport {

enum class Mode { Add, Replace };

struct Current {
    QList<Unit> units;
    QList<RadioChannel> channels;
    QList<AlarmLoop> loops;
    QList<Incident> incidents;
    QJsonObject settings;
};

struct Outcome {
    // What the user is shown: call signs, names, "number keyword".
    QStringList newUnits, existingUnits;
    QStringList newChannels, existingChannels;
    QStringList newLoops, existingLoops;
    QStringList newIncidents, existingIncidents;
    // Units the day binds that stay out: another open incident holds them.
    QStringList heldElsewhere;
    int removedUnits = 0, removedChannels = 0, removedLoops = 0, removedIncidents = 0;
    // Empty when the import can go ahead.
    QString refusal;

    // The writes, in this order: removals, then saves.
    QStringList removeLoops, removeIncidents, removeChannels, removeUnits;
    QList<Unit> units;
    QList<RadioChannel> channels;
    QList<AlarmLoop> loops;
    QList<Incident> incidents;
    QList<PlannedAlarm> plan;
    QMap<QString, QString> settings;
};

// start: "Übungsbeginn", the minute the plan's offsets count from.
Outcome plan(const ExerciseDay& day, const Current& current, Mode mode, const QDateTime& start);

// "add" / "replace" for the window message.
QString modeName(Mode mode);
std::optional<Mode> modeFromName(const QString& name);

} // namespace ExerciseDayImport
} // namespace talvorn
