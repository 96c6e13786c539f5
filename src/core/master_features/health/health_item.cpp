// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/health/health_item.h"

#include "core/ipc/window_protocol.h"
#include "core/text/utf8_text.h"

namespace talvorn {

namespace {
// Puts a health item into words for people and into JSON and back for the windows. toMap() and
// fromMap() are a pair and must agree on keys and level words, as must the list forms built on
// them. Reading does not reject anything: missing texts become empty, and a level that is not
// recognised becomes Failed.
const char* const kGood = "in Ordnung";
const char* const kDoubtful = "unsicher";
const char* const kFailed = "gestört";
const char* const kOff = "aus";

QString levelName(HealthItem::Level level) {
    // There is no default branch, so a compiler can warn when a new level is not handled. Off
    // leaves the switch and takes the word below it.
    switch (level) {
    case HealthItem::Level::Good:
        return WindowKey::kPassed;
    case HealthItem::Level::Doubtful:
        return WindowKey::kDoubtful;
    case HealthItem::Level::Failed:
        return WindowKey::kFailed;
    case HealthItem::Level::Off:
        break;
    }
    return WindowKey::kSkipped;
}
} // namespace

QString HealthItem::spoken() const {
    // Off needs no branch of its own, as the state starts out as "aus".
    const char* state = kOff;
    if (level == Level::Good)
        state = kGood;
    else if (level == Level::Doubtful)
        state = kDoubtful;
    else if (level == Level::Failed)
        state = kFailed;
    QString line = name + S(": ") + S(state);
    // Text and time are left out separately. A map that answered at 17:42 and then failed reads
    // "Karte: unsicher, keine Antwort 17:42"; with neither text nor time it would end after the
    // state.
    if (!text.isEmpty())
        line += S(", ") + text;
    if (lastGood.isValid())
        line += S(" ") + lastGood.toString(QStringLiteral("HH:mm"));
    return line;
}

QJsonObject HealthItem::toMap() const {
    QJsonObject map;
    map.insert(WindowKey::kKey, key);
    map.insert(WindowKey::kName, name);
    map.insert(WindowKey::kLevel, levelName(level));
    map.insert(WindowKey::kText, text);
    // Without a good sign the key is absent, and fromMap() then leaves the time invalid.
    // Milliseconds since the epoch fit a double exactly, as present-day values lie far below 2^53.
    if (lastGood.isValid())
        map.insert(WindowKey::kLastGood, static_cast<double>(lastGood.toMSecsSinceEpoch()));
    return map;
}

HealthItem HealthItem::fromMap(const QJsonObject& map) {
    HealthItem item;
    item.key = map.value(WindowKey::kKey).toString();
    item.name = map.value(WindowKey::kName).toString();
    const QString level = map.value(WindowKey::kLevel).toString();
    // An unknown or missing word ends as Failed, so a fault in the data shows up as a fault and
    // not as a working output.
    item.level = level == WindowKey::kPassed     ? Level::Good
                 : level == WindowKey::kDoubtful ? Level::Doubtful
                 : level == WindowKey::kSkipped  ? Level::Off
                                                 : Level::Failed;
    item.text = map.value(WindowKey::kText).toString();
    if (map.value(WindowKey::kLastGood).isDouble())
        item.lastGood =
            QDateTime::fromMSecsSinceEpoch(static_cast<qint64>(map.value(WindowKey::kLastGood).toDouble()));
    return item;
}

QJsonArray HealthItem::toList(const QList<HealthItem>& items) {
    QJsonArray list;
    for (const HealthItem& item : items)
        list.append(item.toMap());
    return list;
}

QList<HealthItem> HealthItem::fromList(const QJsonArray& list) {
    QList<HealthItem> items;
    // An entry that is no object becomes an empty one, giving a Failed item without key or name;
    // it is not skipped, so the list keeps its length.
    for (const QJsonValue& value : list)
        items.append(fromMap(value.toObject()));
    return items;
}

} // namespace talvorn
