// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/exercise_day/exercise_day.h"

#include "core/model/date_time.h"
#include "core/settings/settings_catalogue.h"
#include "core/text/utf8_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QSet>
#include <cmath>

namespace talvorn {

namespace {

// Keys of the file form.
const QString kFormatKey = QStringLiteral("format");
const QString kVersionKey = QStringLiteral("version");
const QString kNameKey = QStringLiteral("name");
const QString kExportedAtKey = QStringLiteral("exportedAt");
const QString kUnitsKey = QStringLiteral("units");
const QString kChannelsKey = QStringLiteral("radioChannels");
const QString kLoopsKey = QStringLiteral("alarmLoops");
const QString kIncidentsKey = QStringLiteral("incidents");
const QString kPlanKey = QStringLiteral("plan");
const QString kSettingsKey = QStringLiteral("settings");
// From here on the keys belong to the entries inside the lists. kId, kName, kRemarks and kUnitIds
// serve several kinds of entry, and the writer and the reader share them, so changing one text
// changes the file form for both.
const QString kId = QStringLiteral("id");
const QString kCallsign = QStringLiteral("callsign");
const QString kVehicleType = QStringLiteral("vehicleType");
const QString kStrength = QStringLiteral("strength");
const QString kTotal = QStringLiteral("total");
const QString kYouth = QStringLiteral("youth");
const QString kAgt = QStringLiteral("agt");
const QString kLatitude = QStringLiteral("latitude");
const QString kLongitude = QStringLiteral("longitude");
const QString kPagerLoop = QStringLiteral("pagerLoop");
const QString kName = QStringLiteral("name");
const QString kRemarks = QStringLiteral("remarks");
const QString kUnitIds = QStringLiteral("unitIds");
const QString kIncidentNumber = QStringLiteral("incidentNumber");
const QString kKeyword = QStringLiteral("keyword");
const QString kAddress = QStringLiteral("address");
const QString kPriority = QStringLiteral("priority");
const QString kReporter = QStringLiteral("reporter");
const QString kRadioChannelId = QStringLiteral("radioChannelId");
const QString kIncidentId = QStringLiteral("incidentId");
const QString kOffsetMinutes = QStringLiteral("offsetMinutes");

// A week: a plan longer than that is a mistake, not an exercise.
constexpr int kMaxOffsetMinutes = 7 * 24 * 60;
// Applies to each list on its own, not to the file as a whole; exactly 10000 entries still pass.
constexpr qsizetype kMaxRecords = 10000;

// Refusal is by exception, so the checks need no else branch: the code after them can rely on what
// was tested. It also means that read stops at its first complaint and hands out no partly filled
// day.
[[noreturn]] void refuse(const QString& message) {
    throw ExerciseDayError(message);
}

// An absent value is written as an explicit null, which textOrNone and number read back as absent.
QJsonValue orNull(const std::optional<QString>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}
QJsonValue orNull(const std::optional<double>& v) {
    return v ? QJsonValue(*v) : QJsonValue();
}

// Reads the values of one entry, naming the entry in every complaint.
class Entry {
public:
    Entry(const QJsonValue& value, QString what) : m_what(std::move(what)) {
        // Tested before the conversion, because toObject turns anything else into an empty object,
        // and the complaint would then name a missing field instead of the malformed entry.
        if (!value.isObject())
            refuse(S("%1 ist kein Objekt.").arg(m_what));
        m_map = value.toObject();
    }
    // A required text. A missing key yields an undefined value and fails the isString test. Text
    // made of blanks is refused as well, but the trimming serves the test alone: the value is
    // returned with its outer blanks.
    QString text(const QString& key) const {
        const QJsonValue v = m_map.value(key);
        if (!v.isString() || v.toString().trimmed().isEmpty())
            refuse(S("%1: „%2“ fehlt oder ist kein Text.").arg(m_what, key));
        return v.toString();
    }
    // Missing and null both mean empty here, while a value of another type is refused rather than
    // dropped silently.
    QString optionalText(const QString& key) const {
        const QJsonValue v = m_map.value(key);
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isString())
            refuse(S("%1: „%2“ ist kein Text.").arg(m_what, key));
        return v.toString();
    }
    // The empty string also becomes nullopt, so a pagerLoop written as "" and one written as null
    // give the same unit.
    std::optional<QString> textOrNone(const QString& key) const {
        const QString t = optionalText(key);
        return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
    }
    // Absence is allowed and gives nullopt; it is not replaced by 0, which would be a real
    // coordinate.
    std::optional<double> number(const QString& key) const {
        const QJsonValue v = m_map.value(key);
        if (v.isUndefined() || v.isNull())
            return std::nullopt;
        if (!v.isDouble() || !std::isfinite(v.toDouble()))
            refuse(S("%1: „%2“ ist keine Zahl.").arg(m_what, key));
        return v.toDouble();
    }
    // A required whole number within min and max, both included. There is no default: a missing
    // key is refused like a wrong type.
    int whole(const QString& key, int min, int max) const {
        const QJsonValue v = m_map.value(key);
        const double d = v.toDouble(-1e18);
        // JSON numbers arrive as doubles, so wholeness is tested with floor: 4.0 passes as 4, 4.5
        // is refused. The range is tested before the cast below, since converting a double that
        // does not fit into int is undefined.
        if (!v.isDouble() || d != std::floor(d) || d < min || d > max)
            refuse(S("%1: „%2“ ist keine ganze Zahl von %3 bis %4.").arg(m_what, key).arg(min).arg(max));
        return static_cast<int>(d);
    }
    // Keeps the order of the file and any repeated text; a caller that needs distinct values has
    // to check for that itself, as the incident loop in read does.
    QStringList texts(const QString& key) const {
        const QJsonValue v = m_map.value(key);
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isArray())
            refuse(S("%1: „%2“ ist keine Liste.").arg(m_what, key));
        QStringList out;
        for (const QJsonValue& item : v.toArray()) {
            if (!item.isString() || item.toString().isEmpty())
                refuse(S("%1: „%2“ enthält etwas anderes als Texte.").arg(m_what, key));
            out << item.toString();
        }
        return out;
    }
    // A missing object comes back empty instead of being refused. Required fields read from it
    // then raise the complaint: a unit without a strength fails at its total.
    QJsonObject object(const QString& key) const {
        const QJsonValue v = m_map.value(key);
        if (v.isUndefined() || v.isNull())
            return {};
        if (!v.isObject())
            refuse(S("%1: „%2“ ist kein Objekt.").arg(m_what, key));
        return v.toObject();
    }

private:
    QString m_what;
    QJsonObject m_map;
};

QJsonArray listOf(const QJsonObject& file, const QString& key, const char* label) {
    const QJsonValue v = file.value(key);
    // A list that is missing or null counts as empty, so a day without loops or without a plan is
    // still readable.
    if (v.isUndefined() || v.isNull())
        return {};
    if (!v.isArray())
        refuse(S("„%1“ (%2) ist keine Liste.").arg(key, S(label)));
    if (v.toArray().size() > kMaxRecords)
        refuse(S("„%1“ (%2) hat mehr als %3 Einträge.").arg(key, S(label)).arg(kMaxRecords));
    return v.toArray();
}

// The id is added once it has passed, so the caller's set grows with the list. In read, the sets
// for units, channels and incidents serve a second time to check references from later lists.
void requireNew(QSet<QString>& seen, const QString& id, const char* what) {
    if (seen.contains(id))
        refuse(S("%1 „%2“ kommt doppelt vor.").arg(S(what), id));
    seen.insert(id);
}

// The unit's status, its timestamp and its assigned incident are not written. The assignment
// travels in the incident's list of unit ids instead, and read sets the timestamp anew.
QJsonObject unitMap(const Unit& u) {
    return {{kId, u.id},
            {kCallsign, u.callsign},
            {kVehicleType, u.vehicleType},
            {kStrength,
             QJsonObject{{kTotal, u.strength.total}, {kYouth, u.strength.youth}, {kAgt, u.strength.agt}}},
            {kLatitude, orNull(u.latitude)},
            {kLongitude, orNull(u.longitude)},
            {kPagerLoop, orNull(u.pagerLoop)}};
}

QJsonObject incidentMap(const Incident& i) {
    // Units are written by id alone; read looks them up among the units of the same file, so every
    // unit named here must also be in the day's unit list.
    QJsonArray unitIds;
    for (const Unit& u : i.assignedUnits)
        unitIds.append(u.id);
    return {{kId, i.id},
            {kIncidentNumber, i.incidentNumber},
            {kKeyword, i.keyword},
            {kAddress, i.address},
            {kPriority, name(i.priority)},
            {kReporter, i.reporter},
            {kRemarks, i.remarks},
            {kRadioChannelId, orNull(i.radioChannelId)},
            {kUnitIds, unitIds}};
}

// Reduces a name to ASCII letters, digits, hyphens and underscores. "Übung Köln / Süd" becomes
// "Uebung-Koeln-Sued": umlauts are spelled out, and the blank, slash and blank together give one
// hyphen.
QString fileSafe(const QString& name) {
    QString out;
    for (const QChar c : name.trimmed()) {
        // The continue in each case belongs to the for loop and moves on to the next character;
        // the default case alone reaches the test below.
        switch (c.unicode()) {
        case u'ä':
            out += QStringLiteral("ae");
            continue;
        case u'ö':
            out += QStringLiteral("oe");
            continue;
        case u'ü':
            out += QStringLiteral("ue");
            continue;
        case u'Ä':
            out += QStringLiteral("Ae");
            continue;
        case u'Ö':
            out += QStringLiteral("Oe");
            continue;
        case u'Ü':
            out += QStringLiteral("Ue");
            continue;
        case u'ß':
            out += QStringLiteral("ss");
            continue;
        default:
            break;
        }
        // isLetterOrNumber also accepts letters beyond ASCII, so the bound of 128 is needed to
        // turn an "é" into a hyphen. A replacement hyphen is added only if the text does not
        // already end in one.
        if ((c.unicode() < 128 && c.isLetterOrNumber()) || c == QLatin1Char('-') || c == QLatin1Char('_'))
            out += c;
        else if (!out.endsWith(QLatin1Char('-')))
            out += QLatin1Char('-');
    }
    // Replaced characters at either end leave a hyphen behind: "(Test)" has become "-Test-" by now
    // and ends as "Test".
    while (out.startsWith(QLatin1Char('-')))
        out.remove(0, 1);
    while (out.endsWith(QLatin1Char('-')))
        out.chop(1);
    return out.left(60).isEmpty() ? QStringLiteral("Uebung") : out.left(60);
}

} // namespace

// This list filters in both directions: collectExerciseDay exports no other settings, and read
// ignores others. A key added here is therefore both sent out and taken over from files.
QStringList ExerciseDay::settingKeys() {
    using namespace SettingsCatalogue;
    return {kDepescheOrgName, kDepescheHeaderTitle, kDepescheCallbackPhone, kHomeAddress, kHomeLat, kHomeLon};
}

namespace ExerciseDayFile {

// For the name "Köln" and 4 May 2024 the result is "Uebungstag_Koeln_2024-05-04" followed by
// kSuffix. The date is written year first, so files of the same name sort by day.
QString fileName(const QString& name, const QDate& date) {
    return QStringLiteral("Uebungstag_%1_%2%3")
        .arg(fileSafe(name), date.toString(QStringLiteral("yyyy-MM-dd")), QString(kSuffix));
}

// Writes the day as it stands, without checking ids or references; those rules are enforced by
// read. A new field has to be added both here and there to survive the round trip.
QByteArray write(const ExerciseDay& day) {
    QJsonArray units;
    for (const Unit& u : day.units)
        units.append(unitMap(u));
    QJsonArray channels;
    for (const RadioChannel& c : day.channels)
        channels.append(QJsonObject{{kId, c.id}, {kName, c.name}});
    QJsonArray loops;
    for (const AlarmLoop& l : day.loops)
        loops.append(QJsonObject{{kId, l.id},
                                 {kName, l.name},
                                 {kRemarks, l.remarks},
                                 {kUnitIds, QJsonArray::fromStringList(l.targetUnitIds)}});
    QJsonArray incidents;
    for (const Incident& i : day.incidents)
        incidents.append(incidentMap(i));
    QJsonArray plan;
    for (const ExerciseDay::PlanEntry& p : day.plan)
        plan.append(QJsonObject{{kIncidentId, p.incidentId}, {kOffsetMinutes, p.offsetMinutes}});
    QJsonObject settings;
    for (auto it = day.settings.cbegin(); it != day.settings.cend(); ++it)
        settings.insert(it.key(), it.value());
    // QJsonObject keeps its keys sorted, so the file shows them in alphabetical order and not in
    // the order given here.
    const QJsonObject file{{kFormatKey, QString(kFormat)},
                           {kVersionKey, kVersion},
                           {kNameKey, day.name},
                           {kExportedAtKey, toIsoText(day.exportedAt)},
                           {kUnitsKey, units},
                           {kChannelsKey, channels},
                           {kLoopsKey, loops},
                           {kIncidentsKey, incidents},
                           {kPlanKey, plan},
                           {kSettingsKey, settings}};
    return QJsonDocument(file).toJson(QJsonDocument::Indented);
}

// Checks go from the outside in: size, syntax, format, version, then the lists. Units and channels
// must come before loops and incidents, and incidents before the plan, because the later lists are
// checked against ids gathered from the earlier ones. Throws ExerciseDayError on the first
// violation.
ExerciseDay read(const QByteArray& bytes, const QDateTime& readAt) {
    // Repeated from load, because bytes can also be handed in directly without passing through it.
    if (bytes.size() > kMaxBytes)
        refuse(S("Die Datei ist zu groß (%1 MB); ein Übungstag hat höchstens %2 MB.")
                   .arg(bytes.size() / (1024 * 1024))
                   .arg(kMaxBytes / (1024 * 1024)));
    QJsonParseError parseError{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        refuse(S("Die Datei ist kein gültiges JSON (%1 bei Zeichen %2).")
                   .arg(parseError.errorString())
                   .arg(parseError.offset));
    // The format is tested before the version, so that some other JSON file is reported as not
    // being an exercise day instead of as a wrong version.
    if (!doc.isObject() || doc.object().value(kFormatKey).toString() != kFormat)
        refuse(S("Die Datei ist keine Übungstag-Datei von Talvorn."));
    const QJsonObject file = doc.object();
    const QJsonValue version = file.value(kVersionKey);
    // The version must match exactly: older and newer files are both refused, as nothing here
    // converts between forms. A missing or non-numeric version is reported as "(keine)".
    if (!version.isDouble() || version.toDouble() != kVersion)
        refuse(S("Die Datei hat die Version %1; dieses Programm liest Version %2.")
                   .arg(version.isDouble() ? QString::number(version.toDouble()) : S("(keine)"))
                   .arg(kVersion));

    ExerciseDay day;
    // The name and the export time are read leniently: if missing or unreadable they leave an
    // empty name and an invalid time, and the day is still accepted.
    day.name = file.value(kNameKey).toString();
    day.exportedAt = parseIsoDateTime(file.value(kExportedAtKey).toString()).value_or(QDateTime());

    QSet<QString> unitIds;
    int n = 0;
    for (const QJsonValue& v : listOf(file, kUnitsKey, "Fahrzeuge")) {
        // The counter is raised before use, so complaints number the entries from 1, as a person
        // would count them in the file. It starts again for each list.
        const Entry e(v, S("Fahrzeug %1").arg(++n));
        Unit u;
        u.id = e.text(kId);
        requireNew(unitIds, u.id, "Die Fahrzeug-ID");
        u.callsign = e.text(kCallsign);
        u.vehicleType = e.optionalText(kVehicleType);
        const Entry strength(e.object(kStrength), S("Fahrzeug %1, Stärke").arg(n));
        u.strength.total = strength.whole(kTotal, 0, 99);
        u.strength.youth = strength.whole(kYouth, 0, 99);
        u.strength.agt = strength.whole(kAgt, 0, 99);
        u.latitude = e.number(kLatitude);
        u.longitude = e.number(kLongitude);
        u.pagerLoop = e.textOrNone(kPagerLoop);
        // The file holds no status times, so all units start with the moment of reading, which the
        // caller supplies.
        u.statusTimestamp = readAt;
        day.units.append(u);
    }

    QSet<QString> channelIds;
    n = 0;
    for (const QJsonValue& v : listOf(file, kChannelsKey, "Funkkanäle")) {
        const Entry e(v, S("Funkkanal %1").arg(++n));
        RadioChannel c;
        c.id = e.text(kId);
        requireNew(channelIds, c.id, "Die Funkkanal-ID");
        c.name = e.text(kName);
        day.channels.append(c);
    }

    QSet<QString> loopIds;
    n = 0;
    for (const QJsonValue& v : listOf(file, kLoopsKey, "Alarmschleifen")) {
        const Entry e(v, S("Alarmschleife %1").arg(++n));
        AlarmLoop l;
        l.id = e.text(kId);
        requireNew(loopIds, l.id, "Die Alarmschleifen-ID");
        l.name = e.text(kName);
        l.remarks = e.optionalText(kRemarks);
        l.targetUnitIds = e.texts(kUnitIds);
        // Works because the units have been read in full by now; the order of the units within the
        // file does not matter.
        for (const QString& id : l.targetUnitIds)
            if (!unitIds.contains(id))
                refuse(S("Alarmschleife „%1“ nennt ein Fahrzeug, das die Datei nicht enthält („%2“).")
                           .arg(l.name, id));
        day.loops.append(l);
    }

    // Incidents hold whole units rather than ids, so each id they name is resolved to a copy from
    // this table.
    QHash<QString, Unit> unitsById;
    for (const Unit& u : day.units)
        unitsById.insert(u.id, u);
    QSet<QString> incidentIds;
    QSet<QString> numbers;
    // Lives outside the loop on purpose: it gathers the units of all incidents, since a unit may
    // belong to one incident at most.
    QSet<QString> boundUnits;
    n = 0;
    for (const QJsonValue& v : listOf(file, kIncidentsKey, "Einsätze")) {
        const Entry e(v, S("Einsatz %1").arg(++n));
        Incident i;
        i.id = e.text(kId);
        requireNew(incidentIds, i.id, "Die Einsatz-ID");
        i.incidentNumber = e.text(kIncidentNumber);
        // The incident number must be unique in its own right, besides the id. From here on
        // complaints can name the incident by its number instead of its position.
        requireNew(numbers, i.incidentNumber, "Die Einsatznummer");
        i.keyword = e.text(kKeyword);
        i.address = e.optionalText(kAddress);
        const auto priority = priorityFromName(e.text(kPriority));
        if (!priority)
            refuse(S("Einsatz %1: „%2“ ist keine bekannte Priorität.").arg(i.incidentNumber, kPriority));
        i.priority = *priority;
        i.reporter = e.optionalText(kReporter);
        i.remarks = e.optionalText(kRemarks);
        // The file carries no status. Dispatched is what collectExerciseDay selects by, so the
        // incidents return in the state they were chosen for.
        i.status = IncidentStatus::Dispatched;
        i.radioChannelId = e.textOrNone(kRadioChannelId);
        // A channel is optional, but one that is named must exist in the file. Several incidents
        // may share a channel.
        if (i.radioChannelId && !channelIds.contains(*i.radioChannelId))
            refuse(S("Einsatz %1 nennt einen Funkkanal, den die Datei nicht enthält („%2“).")
                       .arg(i.incidentNumber, *i.radioChannelId));
        for (const QString& id : e.texts(kUnitIds)) {
            // Must precede the uses of unitsById[id] below: on a non-const QHash that operator
            // inserts an empty unit for an unknown key instead of failing.
            if (!unitsById.contains(id))
                refuse(S("Einsatz %1 nennt ein Fahrzeug, das die Datei nicht enthält („%2“).")
                           .arg(i.incidentNumber, id));
            // Catches an id that is repeated within one incident's list as well as one claimed by
            // two incidents.
            if (boundUnits.contains(id))
                refuse(S("Das Fahrzeug „%1“ ist mehreren Einsätzen zugeordnet.").arg(unitsById[id].callsign));
            boundUnits.insert(id);
            i.assignedUnits.append(unitsById[id]);
        }
        day.incidents.append(i);
    }

    QSet<QString> planned;
    n = 0;
    for (const QJsonValue& v : listOf(file, kPlanKey, "Übungsplan")) {
        const Entry e(v, S("Planeintrag %1").arg(++n));
        ExerciseDay::PlanEntry p;
        p.incidentId = e.text(kIncidentId);
        if (!incidentIds.contains(p.incidentId))
            refuse(S("Planeintrag %1 nennt einen Einsatz, den die Datei nicht enthält („%2“).")
                       .arg(n)
                       .arg(p.incidentId));
        // An incident can be planned once at most. One without a plan entry is accepted.
        requireNew(planned, p.incidentId, "Der Planeintrag für den Einsatz");
        // From 0 to 10080 minutes, both included. A negative offset is refused, because offsets
        // count from the first alarm of the day.
        p.offsetMinutes = e.whole(kOffsetMinutes, 0, kMaxOffsetMinutes);
        day.plan.append(p);
    }

    const QJsonValue settings = file.value(kSettingsKey);
    // Missing or null settings pass this test; toObject then yields an empty object and the loop
    // below has nothing to do.
    if (!settings.isUndefined() && !settings.isNull() && !settings.isObject())
        refuse(S("„%1“ (Einstellungen) ist kein Objekt.").arg(kSettingsKey));
    const QStringList known = ExerciseDay::settingKeys();
    const QJsonObject settingsMap = settings.toObject();
    for (auto it = settingsMap.begin(); it != settingsMap.end(); ++it) {
        // Printers, keys and the like never travel with a day; a newer file may name more.
        if (!known.contains(it.key()))
            continue;
        // Reached for known keys only, so an unknown setting may hold a value of any type without
        // making the file unreadable.
        if (!it.value().isString())
            refuse(S("Die Einstellung „%1“ ist kein Text.").arg(it.key()));
        day.settings.insert(it.key(), it.value().toString());
    }
    return day;
}

// Reads the file and leaves the checking of its content to read. Failures to open or read it are
// thrown as ExerciseDayError too, so callers have one kind of error to handle.
ExerciseDay load(const QString& path, const QDateTime& readAt) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        refuse(S("Die Datei „%1“ kann nicht gelesen werden: %2")
                   .arg(QFileInfo(path).fileName(), file.errorString()));
    // One byte past the limit is enough to refuse it; a huge file is never read whole.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    // QFile::read may return fewer bytes when an error occurs, so the error is asked for before
    // parsing; otherwise a failing disk would be reported as invalid JSON.
    if (file.error() != QFileDevice::NoError)
        refuse(S("Die Datei „%1“ kann nicht gelesen werden: %2")
                   .arg(QFileInfo(path).fileName(), file.errorString()));
    if (bytes.size() > kMaxBytes)
        refuse(S("Die Datei ist zu groß (%1 MB); ein Übungstag hat höchstens %2 MB.")
                   .arg(std::max<qint64>(file.size(), bytes.size()) / (1024 * 1024))
                   .arg(kMaxBytes / (1024 * 1024)));
    return read(bytes, readAt);
}

// Creates the folder if needed; mkpath also succeeds when it already exists. Throws
// ExerciseDayError if any step fails.
void save(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        refuse(S("Der Ordner „%1“ kann nicht angelegt werden.")
                   .arg(QDir::toNativeSeparators(info.absolutePath())));
    // QSaveFile writes to a temporary file and puts it in place of the target on commit, so an
    // existing file stays as it was if writing fails halfway.
    QSaveFile file(path);
    // The order matters: commit runs only after a complete write. A short write counts as a
    // failure, and the uncommitted temporary file is then discarded.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        refuse(S("Die Datei „%1“ kann nicht geschrieben werden: %2")
                   .arg(QDir::toNativeSeparators(path), file.errorString()));
}

} // namespace ExerciseDayFile

// Builds a day from the current state. The dispatched incidents are found first, because the unit
// bindings, the exported incidents and the plan are all filtered by them. The caller's lists are
// not changed.
ExerciseDay collectExerciseDay(const QString& name, const QDateTime& now, const QList<Unit>& units,
                               const QList<RadioChannel>& channels, const QList<AlarmLoop>& loops,
                               const QList<Incident>& incidents,
                               const QList<std::pair<QString, QDateTime>>& plannedAlarms,
                               const QMap<QString, QString>& settings) {
    ExerciseDay day;
    day.name = name;
    day.exportedAt = now;
    QSet<QString> prepared;
    for (const Incident& i : incidents)
        if (i.status == IncidentStatus::Dispatched)
            prepared.insert(i.id);
    QHash<QString, QString> boundTo;
    for (const Unit& u : units) {
        // The binding is noted before the copy below clears it. Bindings to incidents that are not
        // exported are dropped, though the unit itself is still exported.
        if (u.assignedIncidentId && prepared.contains(*u.assignedIncidentId))
            boundTo.insert(u.id, *u.assignedIncidentId);
        // Each unit enters the day free and ready at its station, whatever it is doing at the time
        // of export.
        Unit free = u;
        free.currentStatus = FmsStatus::Status2ReadyStation;
        free.statusTimestamp = now;
        free.assignedIncidentId = std::nullopt;
        day.units.append(free);
    }
    for (const RadioChannel& c : channels)
        day.channels.append({c.id, c.name, std::nullopt});
    day.loops = loops;
    for (const Incident& i : incidents) {
        if (!prepared.contains(i.id))
            continue;
        // Starts from an empty incident and copies chosen fields, so anything else the source
        // holds stays behind. A new field that should travel with the day must be added here.
        Incident kept;
        kept.id = i.id;
        kept.incidentNumber = i.incidentNumber;
        kept.keyword = i.keyword;
        kept.address = i.address;
        kept.priority = i.priority;
        kept.reporter = i.reporter;
        kept.remarks = i.remarks;
        kept.radioChannelId = i.radioChannelId;
        // The units come from the freed copies in day.units, and membership follows the unit's own
        // assignedIncidentId, not the incident's list. As a unit names one incident at most, it
        // cannot land in two, which read would refuse.
        for (const Unit& u : day.units)
            if (boundTo.value(u.id) == i.id)
                kept.assignedUnits.append(u);
        day.incidents.append(kept);
    }
    // Offsets from the first planned minute: the day starts with its first alarm.
    std::optional<QDateTime> first;
    // Alarms of incidents that are not exported must not count, or an earlier one of them would
    // shift the start of the day.
    for (const auto& [id, at] : plannedAlarms)
        if (prepared.contains(id) && (!first || at < *first))
            first = at;
    // Alarms at 18:10, 18:00 and 19:30 give the offsets 10, 0 and 90, in the order of
    // plannedAlarms. Seconds are cut off: 90 seconds after the first alarm is minute 1. The filter
    // is the same as above, so first is set whenever it is used here.
    for (const auto& [id, at] : plannedAlarms)
        if (prepared.contains(id))
            day.plan.append({id, static_cast<int>(first->secsTo(at) / 60)});
    // A setting that is not present is left out rather than written as empty, so a reader can tell
    // the two apart.
    for (const QString& key : ExerciseDay::settingKeys())
        if (settings.contains(key))
            day.settings.insert(key, settings.value(key));
    return day;
}

} // namespace talvorn
