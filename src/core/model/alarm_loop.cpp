// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/alarm_loop.h"

#include "core/json/json_writer.h"
#include "core/model/map_reader.h"
#include "core/model/record_error.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace talvorn {

// Converts an alarm loop to and from its JSON record. toMap() builds an object and writeJson()
// streams the same four keys straight to a writer, so a new field has to go into both and into
// fromMap(). Reading accepts the unit ids as a real array or as a stored text, which
// parseTargetUnitIds() takes apart.
QJsonObject AlarmLoop::toMap() const {
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("name"), name},
                       {QStringLiteral("remarks"), remarks},
                       {QStringLiteral("targetUnitIds"), QJsonArray::fromStringList(targetUnitIds)}};
}

// The keys are written in ascending order, which is also the order in which QJsonObject keeps the
// keys of toMap().
void AlarmLoop::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.key(u"id");
    w.value(id);
    w.key(u"name");
    w.value(name);
    w.key(u"remarks");
    w.value(remarks);
    w.key(u"targetUnitIds");
    w.beginArray();
    for (const QString& t : targetUnitIds)
        w.value(t);
    w.endArray();
    w.endObject();
}

QStringList AlarmLoop::parseTargetUnitIds(const QString& text) {
    if (text.isEmpty())
        return {};
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &err);
    if (err.error != QJsonParseError::NoError) {
        // QJsonDocument takes only objects and lists: a single JSON value such as
        // 5 or "a" is valid JSON that is no list, so it names no ids.
        QJsonParseError wrapped{};
        // Brackets around the text tell a lone value from a comma-separated list. 5 becomes [5],
        // one element, so there are no ids. 1,2 becomes [1,2], two elements, and goes on to the
        // split, giving "1" and "2". u1,u2 is no JSON even in brackets and is split as well.
        const QJsonDocument one = QJsonDocument::fromJson('[' + text.toUtf8() + ']', &wrapped);
        if (wrapped.error == QJsonParseError::NoError && one.array().size() == 1)
            return {};
    } else {
        // An object is valid JSON but no list, so it names no ids and must not reach the comma
        // split.
        if (!doc.isArray())
            return {};
        QStringList ids;
        bool allTexts = true;
        for (const QJsonValue& v : doc.array()) {
            if (!v.isString()) {
                allTexts = false;
                break;
            }
            ids << v.toString();
        }
        // An empty JSON list also returns here, with no ids; otherwise its brackets would be split
        // off as an id.
        if (allTexts)
            return ids;
    }
    // Not JSON (or a list with non-texts): the old comma-separated form.
    return text.split(QLatin1Char(','), Qt::SkipEmptyParts);
}

AlarmLoop AlarmLoop::fromMap(const QJsonObject& map) {
    AlarmLoop l;
    l.id = maps::optionalText(map, QLatin1StringView("id")).value_or(QString());
    // The fallback name is the same as the member's default in the struct; change both together.
    l.name =
        maps::optionalText(map, QLatin1StringView("name")).value_or(QStringLiteral("Unbenannte Schleife"));
    l.remarks = maps::optionalText(map, QLatin1StringView("remarks")).value_or(QString());
    const QJsonValue ids = map.value(QLatin1StringView("targetUnitIds"));
    if (ids.isArray()) {
        for (const QJsonValue& v : ids.toArray()) {
            // A real array is read strictly: one value that is not a text, such as 5 in ["u1", 5],
            // rejects the whole record, so no loop comes back with part of its units.
            if (!v.isString())
                throw RecordFormatError("key \"targetUnitIds\" holds a value that is not a text");
            l.targetUnitIds << v.toString();
        }
    } else if (ids.isString()) {
        l.targetUnitIds = parseTargetUnitIds(ids.toString());
    }
    return l;
}

} // namespace talvorn
