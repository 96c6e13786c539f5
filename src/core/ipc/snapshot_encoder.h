// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/planned_alarm.h"
#include "core/model/radio_channel.h"
#include "core/model/unit.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>
#include <optional>

namespace talvorn {

// One list of the snapshot with the text each record was last written as: a
// record equal to the one held at its id keeps its text, so a push writes only
// the records that changed.
template <typename Record> class EncodedList {
public:
    // Takes the list of this moment; whether it differs from the last one.
    // startsChange: the change counts from the list before; otherwise this
    // take's differences add to the change held. touched: the ids of every
    // record that may differ from the list before (the others are where they
    // were, unchanged), so that only those are compared; none: all are.
    bool take(const QList<Record>& records, bool startsChange, const QSet<QString>* touched = nullptr);
    // [record, record, ...]
    void appendFull(QString& out) const;
    // The change counts from the list as it is now.
    void restartChange();
    // The length appendFull adds.
    qsizetype fullLength() const;
    // {"order":[ids] or null,"changed":[records]}: the order only when the ids
    // are no longer the same sequence.
    void appendChange(QString& out) const;
    // Two records share an id: a change could not say which is meant.
    bool hasDuplicateIds() const { return m_duplicateIds; }
    // The records as maps, each read from its text once and kept while it stays.
    QJsonArray maps();

private:
    // The take of touched records alone; false (and nothing taken) when one of
    // them is not at its place, so the whole list must be compared.
    bool takeTouched(const QList<Record>& records, const QSet<QString>& touched, bool& changed);

    QList<Record> m_records;
    QHash<QString, qsizetype> m_at; // the place of each id
    QList<QString> m_texts;
    QList<QJsonObject> m_maps; // empty until maps() is first asked for
    // Ids changed in any take since the change began: a window holding any
    // state in between gets the same list by applying it.
    QSet<QString> m_changed;
    bool m_orderChanged = false;
    bool m_duplicateIds = false;
};

// The master's state snapshot as text, kept from push to push. Every state
// that differs from the one before is a new revision; the full form ends in
// its revision, and the change form names the revision it applies to, so a
// window holding that one can apply it, and any other asks for the full form.
class SnapshotEncoder {
public:
    // The incidents and units that may differ from the last update; the
    // others are where they were, unchanged. Unknown: every record is compared.
    struct Touched {
        QSet<QString> incidents;
        QSet<QString> units;
    };
    struct State {
        std::optional<QString> focusedIncidentId;
        QList<Incident> incidents;
        QList<Unit> units;
        QList<RadioChannel> radioChannels;
        QList<AlarmLoop> alarmLoops;
        QJsonObject settings;
        QList<PlannedAlarm> exercisePlan;
        std::optional<Touched> touched;
    };

    // Takes the state of this moment; a new revision if anything differs. The
    // change form then leads from the revision of the take before (through
    // any refresh since) to this one.
    void take(const State& state);
    // The same for the full form alone (an answer, a new window's state),
    // between two takes: the change of the next take still leads from the
    // revision of the take before, so it serves windows holding either.
    void refresh(const State& state);
    bool hasTaken() const { return m_revision > 0; }
    quint64 revision() const { return m_revision; }
    // The full snapshot of the current revision, with "revision" as its last key.
    const QString& fullText();
    // The same, written at the end of `out`: a text that carries the state among
    // other things is built without a copy of the whole form.
    void appendFullText(QString& out) const;
    // The same as a message argument: building one copies the text, so it is built once.
    const QJsonValue& fullValue();
    // The full snapshot of the current revision as a map (answers carry it),
    // "revision" included: built from the records' maps, which are read from
    // their texts once each.
    QJsonObject fullMap();
    // Frees the full form until it is asked for again (it is written anew from
    // the records' texts): at archive size it is megabytes held twice.
    void releaseFullForm();
    // From the revision before the last take to the current one (from the
    // current one to itself when nothing changed since); empty when the
    // change cannot be written as one (two records of a list share an id).
    const QString& changeText();

private:
    std::optional<QString> m_focusedIncidentId;
    EncodedList<Incident> m_incidents;
    EncodedList<Unit> m_units;
    EncodedList<RadioChannel> m_radioChannels;
    EncodedList<AlarmLoop> m_alarmLoops;
    QJsonObject m_settings;
    QString m_settingsText;
    // Small: written whole in both forms.
    QList<PlannedAlarm> m_exercisePlan;
    QString m_exercisePlanText;
    void update(const State& state, bool closesChange);

    quint64 m_revision = 0;
    // The change form leads from m_changeBase; a take closes it, so the next
    // take or refresh begins another.
    quint64 m_changeBase = 0;
    bool m_changeClosed = true;
    QString m_fullText;
    QString m_changeText;
    bool m_fullTextCurrent = false;
    QJsonValue m_fullValue;
    bool m_fullValueCurrent = false;
    bool m_changeTextCurrent = false;
};

} // namespace talvorn
