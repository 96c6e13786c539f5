// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/chain_check/chain_check_row.h"

#include "core/ipc/window_protocol.h"

namespace talvorn {

namespace {
// Turns check rows into JSON and back, using the same keys in both directions. The outcome travels
// as a word rather than a number, so the order of the enumerators may change without altering
// stored or sent rows. The list functions pass each element through the single-row ones and keep
// the order.
QString outcomeName(ChainCheckRow::Outcome outcome) {
    switch (outcome) {
    case ChainCheckRow::Outcome::Passed:
        return WindowKey::kPassed;
    case ChainCheckRow::Outcome::Skipped:
        return WindowKey::kSkipped;
    // Leaves the switch for the shared return below, so a value outside the enumerators is also
    // written as failed.
    case ChainCheckRow::Outcome::Failed:
        break;
    }
    return WindowKey::kFailed;
}
} // namespace

QJsonObject ChainCheckRow::toMap() const {
    QJsonObject map;
    map.insert(WindowKey::kStep, step);
    map.insert(WindowKey::kSubject, subject);
    map.insert(WindowKey::kOutcome, outcomeName(outcome));
    map.insert(WindowKey::kText, text);
    // Must match the format in fromMap. An invalid time becomes an empty string and is read back
    // as invalid.
    map.insert(WindowKey::kAt, at.toString(Qt::ISODateWithMs));
    return map;
}

ChainCheckRow ChainCheckRow::fromMap(const QJsonObject& map) {
    ChainCheckRow row;
    // A missing key or a value that is no string gives an empty text, not an error.
    row.step = map.value(WindowKey::kStep).toString();
    row.subject = map.value(WindowKey::kSubject).toString();
    const QString outcome = map.value(WindowKey::kOutcome).toString();
    // Anything unknown reads as a failure: a check never turns green by accident.
    row.outcome = outcome == WindowKey::kPassed    ? Outcome::Passed
                  : outcome == WindowKey::kSkipped ? Outcome::Skipped
                                                   : Outcome::Failed;
    row.text = map.value(WindowKey::kText).toString();
    row.at = QDateTime::fromString(map.value(WindowKey::kAt).toString(), Qt::ISODateWithMs);
    return row;
}

QJsonArray ChainCheckRow::toList(const QList<ChainCheckRow>& rows) {
    QJsonArray list;
    for (const ChainCheckRow& row : rows)
        list.append(row.toMap());
    return list;
}

QList<ChainCheckRow> ChainCheckRow::fromList(const QJsonArray& list) {
    QList<ChainCheckRow> rows;
    // An element that is no object becomes an empty one, so it still yields a row, marked failed,
    // instead of vanishing.
    for (const QJsonValue& value : list)
        rows.append(fromMap(value.toObject()));
    return rows;
}

} // namespace talvorn
