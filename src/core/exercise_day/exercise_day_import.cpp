// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exercise_day/exercise_day_import.h"

#include "core/settings/settings_catalogue.h"
#include "core/text/utf8_text.h"

#include <QHash>
#include <QSet>

namespace talvorn::ExerciseDayImport {

namespace {

// Works out what merging a training day into the stored data would change, without writing
// anything. The plan function first settles which stored records stay, then matches the day's
// units and channels against them and maps the day's ids to the ids valid afterwards. Loops and
// incidents follow because their references are translated through those maps, and the planned
// alarms come after the incidents because they depend on which were added. When replacing, no
// units, channels or loops are kept, so the same matching code treats all of the day's as new.
const char* const kRunning = "Während ein Einsatz läuft, kann der Übungstag nicht ersetzt werden. "
                             "Bitte zuerst alle aktiven Einsätze beenden.";

// Form used to compare names: outer blanks and case do not count, so " Wache 1 " equals "WACHE 1".
// Blanks inside the name still do.
QString key(const QString& name) {
    return name.trimmed().toCaseFolded();
}

QString incidentLabel(const Incident& i) {
    return i.incidentNumber + QLatin1Char(' ') + i.keyword;
}

bool isOpen(const Incident& i) {
    return i.status != IncidentStatus::Closed;
}

} // namespace

QString modeName(Mode mode) {
    return mode == Mode::Add ? QStringLiteral("add") : QStringLiteral("replace");
}

// The match is exact and case-sensitive; other text gives nullopt rather than a default mode.
std::optional<Mode> modeFromName(const QString& name) {
    if (name == QLatin1String("add"))
        return Mode::Add;
    if (name == QLatin1String("replace"))
        return Mode::Replace;
    return std::nullopt;
}

Outcome plan(const ExerciseDay& day, const Current& current, Mode mode, const QDateTime& start) {
    Outcome out;
    const bool replace = mode == Mode::Replace;

    // What stays in the store: everything when adding, the archive when replacing.
    QList<Unit> keptUnits;
    QList<RadioChannel> keptChannels;
    QList<AlarmLoop> keptLoops;
    QList<Incident> keptIncidents;
    if (replace) {
        // A refusal does not end the calculation: the lists below are still filled, so a caller
        // has to look at refusal before writing.
        for (const Incident& i : current.incidents)
            if (i.status == IncidentStatus::Active)
                out.refusal = S(kRunning);
        for (const AlarmLoop& l : current.loops)
            out.removeLoops << l.id;
        // Incidents that stay can still match one of the day by id or number, even when replacing;
        // the day's incident is then skipped.
        for (const Incident& i : current.incidents) {
            if (i.status == IncidentStatus::Dispatched)
                out.removeIncidents << i.id;
            else
                keptIncidents << i;
        }
        for (const RadioChannel& c : current.channels)
            out.removeChannels << c.id;
        for (const Unit& u : current.units)
            out.removeUnits << u.id;
        out.removedLoops = int(out.removeLoops.size());
        out.removedIncidents = int(out.removeIncidents.size());
        out.removedChannels = int(out.removeChannels.size());
        out.removedUnits = int(out.removeUnits.size());
    } else {
        keptUnits = current.units;
        keptChannels = current.channels;
        keptLoops = current.loops;
        keptIncidents = current.incidents;
    }

    // Which open incident holds a unit or channel that stays.
    QSet<QString> openIncidents;
    for (const Incident& i : keptIncidents)
        if (isOpen(i))
            openIncidents.insert(i.id);
    // A stored reference counts only if its incident stays and is open, so one left over from a
    // closed incident does not block the unit or channel.
    auto heldByOpen = [&](const std::optional<QString>& incidentId) {
        return incidentId && !incidentId->isEmpty() && openIncidents.contains(*incidentId);
    };

    // Units: the day's id -> the id in the store afterwards.
    QHash<QString, QString> unitIds;
    // The pointers refer to elements of keptUnits, so that list must not change while they are in
    // use.
    QHash<QString, const Unit*> keptUnitById;
    QHash<QString, const Unit*> keptUnitByCallsign;
    for (const Unit& u : keptUnits) {
        keptUnitById.insert(u.id, &u);
        keptUnitByCallsign.insert(key(u.callsign), &u);
    }
    QSet<QString> busyUnits; // kept units that another open incident holds
    for (const Unit& u : keptUnits)
        if (heldByOpen(u.assignedIncidentId))
            busyUnits.insert(u.id);
    for (const Unit& u : day.units) {
        // The id is tried before the call sign. If the day's u1 has a call sign the store keeps
        // under u7, u1 maps to u7 and the stored record is used.
        const Unit* there = keptUnitById.value(u.id, keptUnitByCallsign.value(key(u.callsign), nullptr));
        if (there) {
            unitIds.insert(u.id, there->id);
            out.existingUnits << there->callsign;
        } else {
            unitIds.insert(u.id, u.id);
            out.newUnits << u.callsign;
            out.units << u;
        }
    }

    QHash<QString, QString> channelIds;
    QSet<QString> busyChannels;
    for (const RadioChannel& c : day.channels) {
        const RadioChannel* there = nullptr;
        for (const RadioChannel& k : keptChannels)
            if (k.id == c.id || key(k.name) == key(c.name))
                there = &k;
        if (there) {
            channelIds.insert(c.id, there->id);
            out.existingChannels << there->name;
            if (heldByOpen(there->assignedIncidentId))
                busyChannels.insert(there->id);
        } else {
            channelIds.insert(c.id, c.id);
            out.newChannels << c.name;
            // Built without an incident, so a new channel starts free whatever the day's record
            // holds.
            out.channels << RadioChannel{c.id, c.name, std::nullopt};
        }
    }

    for (const AlarmLoop& l : day.loops) {
        const AlarmLoop* there = nullptr;
        for (const AlarmLoop& k : keptLoops)
            if (k.id == l.id || key(k.name) == key(l.name))
                there = &k;
        if (there) {
            out.existingLoops << there->name;
            continue;
        }
        AlarmLoop added = l;
        added.targetUnitIds.clear();
        // If u1 was matched to u7 above, the loop now targets u7; an id that is not among the
        // day's units passes unchanged.
        for (const QString& id : l.targetUnitIds)
            added.targetUnitIds << unitIds.value(id, id);
        out.newLoops << l.name;
        out.loops << added;
    }

    // Kept and new units under their final ids, so incidents receive the stored record, not the
    // day's copy of it.
    QHash<QString, Unit> unitsAfter;
    for (const Unit& u : keptUnits)
        unitsAfter.insert(u.id, u);
    for (const Unit& u : out.units)
        unitsAfter.insert(u.id, u);
    QSet<QString> added;
    for (const Incident& i : day.incidents) {
        bool there = false;
        for (const Incident& k : keptIncidents)
            there = there || k.id == i.id || key(k.incidentNumber) == key(i.incidentNumber);
        if (there) {
            out.existingIncidents << incidentLabel(i);
            continue;
        }
        Incident made = i;
        made.status = IncidentStatus::Dispatched;
        made.assignedUnits.clear();
        for (const Unit& u : i.assignedUnits) {
            const QString id = unitIds.value(u.id, u.id);
            // The incident is still added, only without this unit; a busy channel below is
            // likewise left off.
            if (busyUnits.contains(id)) {
                out.heldElsewhere << unitsAfter.value(id).callsign;
                continue;
            }
            made.assignedUnits << unitsAfter.value(id);
        }
        if (i.radioChannelId) {
            const QString id = channelIds.value(*i.radioChannelId, *i.radioChannelId);
            made.radioChannelId = busyChannels.contains(id) ? std::nullopt : std::optional<QString>(id);
        }
        out.newIncidents << incidentLabel(i);
        out.incidents << made;
        added.insert(i.id);
    }

    const QDateTime first = PlannedAlarm::wholeMinute(start);
    // Entries of skipped incidents drop out. With a first minute of 08:00, an offset of 90 gives
    // 09:30. The cast comes before the multiplication because int would overflow from 35,791,395
    // minutes on.
    for (const ExerciseDay::PlanEntry& p : day.plan)
        if (added.contains(p.incidentId))
            out.plan << PlannedAlarm{p.incidentId, first.addSecs(qint64(p.offsetMinutes) * 60)};

    for (auto it = day.settings.cbegin(); it != day.settings.cend(); ++it) {
        // The view points into a temporary byte array that lives only until the end of this
        // statement, so the result is reduced to a bool here.
        const bool set =
            SettingsCatalogue::storedText(current.settings, QLatin1StringView(it.key().toUtf8())).has_value();
        // Adding only fills gaps, replacing overwrites; a setting the day lacks is left alone in
        // both modes.
        if (replace || !set)
            out.settings.insert(it.key(), it.value());
    }
    return out;
}

} // namespace talvorn::ExerciseDayImport
