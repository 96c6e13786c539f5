// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/model/unit_strength.h"

#include "core/json/json_writer.h"
#include "core/model/map_reader.h"

namespace talvorn {

// Formats crew figures and carries them to and from JSON. The text shows total and agt, while
// youth is stored but not shown. Both writers use the same three keys.
QString UnitStrength::formatted() const {
    return QStringLiteral("%1 (AGT: %2)").arg(total).arg(agt);
}

QJsonObject UnitStrength::toMap() const {
    return QJsonObject{
        {QStringLiteral("total"), total}, {QStringLiteral("youth"), youth}, {QStringLiteral("agt"), agt}};
}

void UnitStrength::writeJson(JsonWriter& w) const {
    w.beginObject();
    w.key(u"total");
    w.value(total);
    w.key(u"youth");
    w.value(youth);
    w.key(u"agt");
    w.value(agt);
    w.endObject();
}

UnitStrength UnitStrength::fromMap(const QJsonObject& map) {
    UnitStrength s;
    // Each absent figure becomes 0 on its own, so a map with just a total of 9 still reads.
    s.total = maps::optionalWholeNumber(map, QLatin1StringView("total")).value_or(0);
    s.youth = maps::optionalWholeNumber(map, QLatin1StringView("youth")).value_or(0);
    s.agt = maps::optionalWholeNumber(map, QLatin1StringView("agt")).value_or(0);
    return s;
}

} // namespace talvorn
