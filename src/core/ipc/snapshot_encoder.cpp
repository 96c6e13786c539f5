// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ipc/snapshot_encoder.h"

#include "core/ipc/window_protocol.h"
#include "core/json/json_writer.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <utility>

namespace talvorn {

namespace {

// Works for any record type with a writeJson(JsonWriter&). The writer's bytes are read as UTF-8
// into a QString, the form in which the encoder keeps and joins its texts.
QString textOf(const auto& record) {
    JsonWriter w;
    record.writeJson(w);
    return QString::fromUtf8(w.data());
}

QString planText(const QList<PlannedAlarm>& plan) {
    JsonWriter w;
    w.beginArray();
    for (const PlannedAlarm& p : plan)
        p.writeJson(w);
    w.endArray();
    return QString::fromUtf8(w.data());
}

QString jsonText(const QJsonValue& value) {
    JsonWriter w;
    w.value(value);
    return QString::fromUtf8(w.data());
}

// "name":
void appendKey(QString& out, QLatin1StringView name) {
    out += QLatin1Char('"');
    out += name;
    out += QLatin1StringView("\":");
}

} // namespace

// The quick path of take(). It relies on the caller's promise about untouched records and checks
// only the touched ones: equal list lengths, no shared ids, and each touched id at the same place
// in both lists. These checks come before any member is written, so on false take() can still
// compare the whole list against the old state. An added, removed or moved touched record fails
// them; an empty touched set passes with changed left false.
template <typename Record>
bool EncodedList<Record>::takeTouched(const QList<Record>& records, const QSet<QString>& touched,
                                      bool& changed) {
    if (m_duplicateIds || records.size() != m_records.size())
        return false;
    QList<qsizetype> places;
    places.reserve(touched.size());
    for (const QString& id : touched) {
        const auto it = m_at.constFind(id);
        if (it == m_at.cend() || records[*it].id != id)
            return false;
        places.append(*it);
    }
    // The differing places must be collected before m_records is overwritten, since the comparison
    // needs the old records. m_at stays as it is because no id has moved.
    QList<qsizetype> differing;
    for (qsizetype at : std::as_const(places))
        if (!(m_records[at] == records[at]))
            differing.append(at);
    m_records = records;
    for (qsizetype at : std::as_const(differing)) {
        // Only a record that differs is written anew. Its map, if maps are held at all, is set
        // back to the empty object that maps() takes as "not read yet".
        m_texts[at] = textOf(m_records[at]);
        if (!m_maps.isEmpty())
            m_maps[at] = QJsonObject();
        m_changed.insert(m_records[at].id);
    }
    changed = !differing.isEmpty();
    return true;
}

// Builds the new texts beside the old ones, reusing the text of each record that is equal to the
// held one, and swaps them in at the end. Example: from [A, B, C] to [A, C, D], A and C keep their
// texts, D is written and counted as changed, and the order counts as changed because C was at 2
// and is now at 1.
template <typename Record>
bool EncodedList<Record>::take(const QList<Record>& records, bool startsChange,
                               const QSet<QString>* touched) {
    if (startsChange) {
        m_changed.clear();
        m_orderChanged = false;
    }
    // The held change was cleared above if a new one starts, so both this path and the full
    // comparison add to m_changed from the same starting point.
    if (bool changed = false; touched && takeTouched(records, *touched, changed))
        return changed;
    // Usually each record is found at its old place.
    const auto findHeld = [&](qsizetype at, const QString& id) -> qsizetype {
        if (at < m_records.size() && m_records[at].id == id)
            return at;
        // -1 marks an id not held before. It never equals a place, so a new record also counts as
        // a change of order.
        return m_at.value(id, -1);
    };

    QList<QString> texts;
    texts.reserve(records.size());
    QList<QJsonObject> maps;
    if (!m_maps.isEmpty())
        maps.reserve(records.size());
    QList<qsizetype> changed;
    // Different lengths catch a removal at the end, where each remaining record is still found at
    // its old place.
    bool orderChanged = records.size() != m_records.size();
    for (qsizetype at = 0; at < records.size(); ++at) {
        const Record& r = records[at];
        const qsizetype held = findHeld(at, r.id);
        orderChanged = orderChanged || held != at;
        if (held >= 0 && m_records[held] == r) {
            texts.append(m_texts[held]);
            if (!m_maps.isEmpty())
                maps.append(m_maps[held]);
        } else {
            texts.append(textOf(r));
            if (!m_maps.isEmpty())
                maps.append(QJsonObject());
            changed.append(at);
        }
    }
    // Nothing differs, so the held records, texts and index already describe this list and are
    // left alone.
    if (!orderChanged && changed.isEmpty())
        return false;
    // The views point into the strings of `records`, which outlive this local set, so no id is
    // copied. Fewer distinct ids than records means that at least two share one.
    QSet<QStringView> ids;
    ids.reserve(records.size());
    for (const Record& r : records)
        ids.insert(QStringView(r.id));
    m_duplicateIds = ids.size() != records.size();
    m_records = records;
    m_at.clear();
    m_at.reserve(m_records.size());
    for (qsizetype i = 0; i < m_records.size(); ++i)
        m_at.insert(m_records[i].id, i);
    m_texts = std::move(texts);
    m_maps = std::move(maps);
    for (qsizetype at : std::as_const(changed))
        m_changed.insert(m_records[at].id);
    // Kept true once set within a change: a refresh may have reordered the list even if the take
    // after it did not.
    m_orderChanged = m_orderChanged || orderChanged;
    return true;
}

template <typename Record> void EncodedList<Record>::appendFull(QString& out) const {
    out += QLatin1Char('[');
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += m_texts[i];
    }
    out += QLatin1Char(']');
}

template <typename Record> void EncodedList<Record>::restartChange() {
    m_changed.clear();
    m_orderChanged = false;
}

// Two brackets plus one comma per text. That is one comma more than appendFull writes for a
// non-empty list, so a reservation made from it suffices: texts of 10 and 12 characters give 26,
// and 25 are written.
template <typename Record> qsizetype EncodedList<Record>::fullLength() const {
    qsizetype length = 2 + m_texts.size();
    for (const QString& text : m_texts)
        length += text.size();
    return length;
}

// A removed record shows only by its absence from the order. Example: [A, B, C] becoming [A, C]
// with C altered gives the order A, C and the new text of C alone.
template <typename Record> void EncodedList<Record>::appendChange(QString& out) const {
    out += QLatin1Char('{');
    appendKey(out, SnapshotKey::kOrder);
    if (m_orderChanged) {
        JsonWriter ids;
        ids.beginArray();
        for (const Record& r : m_records)
            ids.value(r.id);
        ids.endArray();
        out += QString::fromUtf8(ids.data());
    } else {
        out += QLatin1StringView("null");
    }
    out += QLatin1Char(',');
    appendKey(out, SnapshotKey::kChanged);
    out += QLatin1Char('[');
    // In the list's order; an id changed and then removed has no place.
    QList<qsizetype> places;
    places.reserve(m_changed.size());
    for (const QString& id : m_changed)
        if (const auto it = m_at.constFind(id); it != m_at.cend())
            places.append(*it);
    // A QSet has no defined order, so the places are sorted to bring the records into list order.
    std::sort(places.begin(), places.end());
    for (qsizetype i = 0; i < places.size(); ++i) {
        if (i > 0)
            out += QLatin1Char(',');
        out += m_texts[places[i]];
    }
    out += QLatin1StringView("]}");
}

// An empty object stands for a map not read yet. take() carries the maps of unchanged records
// along, so later calls parse only the texts written since.
template <typename Record> QJsonArray EncodedList<Record>::maps() {
    if (m_maps.size() != m_texts.size())
        m_maps = QList<QJsonObject>(m_texts.size());
    QJsonArray out;
    for (qsizetype i = 0; i < m_texts.size(); ++i) {
        if (m_maps[i].isEmpty())
            m_maps[i] = QJsonDocument::fromJson(m_texts[i].toUtf8()).object();
        out.append(m_maps[i]);
    }
    return out;
}

// The member templates are defined in this source file, so a list of another record type used
// elsewhere needs its own instantiation here.
template class EncodedList<Incident>;
template class EncodedList<Unit>;
template class EncodedList<RadioChannel>;
template class EncodedList<AlarmLoop>;

void SnapshotEncoder::take(const State& state) {
    update(state, true);
}

void SnapshotEncoder::refresh(const State& state) {
    update(state, false);
}

// Example: after a take at revision 5, a refresh that finds a difference sets the base to 5 and
// makes revision 6. A take with another difference then makes 7 and keeps the base, so its change
// leads from 5 to 7. The next update starts from 7.
void SnapshotEncoder::update(const State& state, bool closesChange) {
    // The first take or refresh after a take begins the next change.
    const bool startsChange = std::exchange(m_changeClosed, closesChange) || !hasTaken();
    if (startsChange)
        m_changeBase = m_revision;
    bool changed = !hasTaken() || state.focusedIncidentId != m_focusedIncidentId;
    m_focusedIncidentId = state.focusedIncidentId;
    // Every list is taken, so that each knows what changed since the last revision.
    const auto touched = [&](const QSet<QString> Touched::*ids) {
        return state.touched ? &((*state.touched).*ids) : nullptr;
    };
    // The call stands left of `||` on purpose: with `changed` first, a difference found earlier
    // would skip the take, and that list would keep its old records.
    changed = m_incidents.take(state.incidents, startsChange, touched(&Touched::incidents)) || changed;
    changed = m_units.take(state.units, startsChange, touched(&Touched::units)) || changed;
    changed = m_radioChannels.take(state.radioChannels, startsChange) || changed;
    changed = m_alarmLoops.take(state.alarmLoops, startsChange) || changed;
    // hasTaken() is asked as well because empty settings equal the initial member. Without it the
    // first state would leave the settings text unwritten; the same holds for an empty plan, which
    // must become "[]".
    if (!hasTaken() || state.settings != m_settings) {
        m_settings = state.settings;
        m_settingsText = jsonText(m_settings);
        changed = true;
    }
    if (!hasTaken() || state.exercisePlan != m_exercisePlan) {
        m_exercisePlan = state.exercisePlan;
        m_exercisePlanText = planText(m_exercisePlan);
        changed = true;
    }
    // Must be read before the revision is raised, since hasTaken() tests for a revision above 0.
    const bool first = !hasTaken();
    if (changed) {
        ++m_revision;
        m_fullTextCurrent = false;
        m_fullValueCurrent = false;
    }
    // No window holds the state before the first revision: a change from there
    // would carry every record to windows that all began with the full form.
    if (first) {
        m_changeBase = m_revision;
        m_incidents.restartChange();
        m_units.restartChange();
        m_radioChannels.restartChange();
        m_alarmLoops.restartChange();
    }
    // Reset even when nothing differs, because the base may have moved: an idle take after a
    // change from 5 to 7 must yield one from 7 to 7.
    m_changeTextCurrent = false;
}

const QString& SnapshotEncoder::fullText() {
    if (m_fullTextCurrent)
        return m_fullText;
    // The current flag is still false here, so appendFullText() writes the parts instead of
    // appending the member to itself. squeeze() then gives back what was reserved beyond the text.
    m_fullText.clear();
    appendFullText(m_fullText);
    m_fullText.squeeze();
    m_fullTextCurrent = true;
    return m_fullText;
}

void SnapshotEncoder::appendFullText(QString& out) const {
    if (m_fullTextCurrent) {
        out += m_fullText;
        return;
    }
    // Reserved at once: at archive size the text is megabytes, grown piecemeal it is copied again and again.
    out.reserve(out.size() + m_incidents.fullLength() + m_units.fullLength() + m_radioChannels.fullLength() +
                m_alarmLoops.fullLength() + m_settingsText.size() + m_exercisePlanText.size() + 256);
    // The sum above leaves out the keys, the focused id and the revision, which the extra 256
    // characters are there for.
    out += QLatin1Char('{');
    appendKey(out, SnapshotKey::kFocusedIncidentId);
    // Goes through the JSON writer so that the id is quoted and escaped; no focused incident is
    // written as null.
    out += jsonText(m_focusedIncidentId ? QJsonValue(*m_focusedIncidentId) : QJsonValue());
    out += QLatin1Char(',');
    appendKey(out, SnapshotKey::kIncidents);
    m_incidents.appendFull(out);
    out += QLatin1Char(',');
    appendKey(out, SnapshotKey::kUnits);
    m_units.appendFull(out);
    out += QLatin1Char(',');
    appendKey(out, SnapshotKey::kRadioChannels);
    m_radioChannels.appendFull(out);
    out += QLatin1Char(',');
    appendKey(out, SnapshotKey::kAlarmLoops);
    m_alarmLoops.appendFull(out);
    out += QLatin1Char(',');
    appendKey(out, SnapshotKey::kSettings);
    out += m_settingsText;
    out += QLatin1Char(',');
    appendKey(out, SnapshotKey::kExercisePlan);
    out += m_exercisePlanText;
    out += QLatin1Char(',');
    appendKey(out, SnapshotKey::kRevision);
    out += QString::number(m_revision);
    out += QLatin1Char('}');
}

const QJsonValue& SnapshotEncoder::fullValue() {
    if (!m_fullValueCurrent) {
        m_fullValue = QJsonValue(fullText());
        m_fullValueCurrent = true;
    }
    return m_fullValue;
}

// Not const, because maps() fills its store on the way. QJsonObject sorts its keys, so the order
// of fullText() is not kept here.
QJsonObject SnapshotEncoder::fullMap() {
    QJsonObject state;
    state.insert(SnapshotKey::kFocusedIncidentId,
                 m_focusedIncidentId ? QJsonValue(*m_focusedIncidentId) : QJsonValue());
    state.insert(SnapshotKey::kIncidents, m_incidents.maps());
    state.insert(SnapshotKey::kUnits, m_units.maps());
    state.insert(SnapshotKey::kRadioChannels, m_radioChannels.maps());
    state.insert(SnapshotKey::kAlarmLoops, m_alarmLoops.maps());
    state.insert(SnapshotKey::kSettings, m_settings);
    QJsonArray plan;
    for (const PlannedAlarm& p : m_exercisePlan)
        plan.append(p.toMap());
    state.insert(SnapshotKey::kExercisePlan, plan);
    // QJsonValue has no constructor for unsigned 64-bit numbers, so the conversion has to be
    // explicit.
    state.insert(SnapshotKey::kRevision, qint64(m_revision));
    return state;
}

// The record texts, the revision and the change form stay. A reference obtained earlier from
// fullText() or fullValue() sees the emptied member, so it must not be used past this call.
void SnapshotEncoder::releaseFullForm() {
    m_fullText = QString();
    m_fullValue = QJsonValue();
    m_fullTextCurrent = false;
    m_fullValueCurrent = false;
}

const QString& SnapshotEncoder::changeText() {
    if (m_changeTextCurrent)
        return m_changeText;
    // Set before the check for shared ids, so that the empty answer is remembered too until the
    // next update.
    m_changeTextCurrent = true;
    m_changeText.clear();
    if (m_incidents.hasDuplicateIds() || m_units.hasDuplicateIds() || m_radioChannels.hasDuplicateIds() ||
        m_alarmLoops.hasDuplicateIds())
        return m_changeText;
    m_changeText += QLatin1Char('{');
    appendKey(m_changeText, SnapshotKey::kBase);
    m_changeText += QString::number(m_changeBase);
    m_changeText += QLatin1Char(',');
    appendKey(m_changeText, SnapshotKey::kRevision);
    m_changeText += QString::number(m_revision);
    m_changeText += QLatin1Char(',');
    appendKey(m_changeText, SnapshotKey::kFocusedIncidentId);
    m_changeText += jsonText(m_focusedIncidentId ? QJsonValue(*m_focusedIncidentId) : QJsonValue());
    // The focused id, settings and plan are written whole in each change; only the four lists are
    // reduced to their differences.
    const auto list = [this](QLatin1StringView key, const auto& encoded) {
        m_changeText += QLatin1Char(',');
        appendKey(m_changeText, key);
        encoded.appendChange(m_changeText);
    };
    list(SnapshotKey::kIncidents, m_incidents);
    list(SnapshotKey::kUnits, m_units);
    list(SnapshotKey::kRadioChannels, m_radioChannels);
    list(SnapshotKey::kAlarmLoops, m_alarmLoops);
    m_changeText += QLatin1Char(',');
    appendKey(m_changeText, SnapshotKey::kSettings);
    m_changeText += m_settingsText;
    m_changeText += QLatin1Char(',');
    appendKey(m_changeText, SnapshotKey::kExercisePlan);
    m_changeText += m_exercisePlanText;
    m_changeText += QLatin1Char('}');
    return m_changeText;
}

} // namespace talvorn
