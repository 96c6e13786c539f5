// SPDX-License-Identifier: GPL-3.0-or-later
// The record readers on any JSON: an object is offered to each of them, a list
// element by element. What a reader accepts must come back as the same record
// from the map form it writes: a value that cannot be read back is lost on the
// next load.
#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/radio_channel.h"
#include "core/model/record_error.h"
#include "core/model/timeline_entry.h"
#include "core/model/unit.h"
#include "core/model/unit_strength.h"
#include "fuzz_support.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace talvorn;

namespace {

// Records with a time of their own fall back to the reading time; a fixed one
// keeps a run repeatable.
template <typename Record> Record read(const QJsonObject& map) {
    if constexpr (requires { Record::fromMap(map, QDateTime()); })
        return Record::fromMap(map, QDateTime(QDate(2026, 3, 7), QTime(9, 0)));
    else
        return Record::fromMap(map);
}

template <typename Record> void readAndReadBack(const QJsonObject& map) {
    std::optional<Record> record;
    try {
        record = read<Record>(map);
    } catch (const RecordFormatError&) {
        return;
    }
    std::optional<Record> again;
    try {
        again = read<Record>(record->toMap());
    } catch (const RecordFormatError&) {
        fuzz::fail("an accepted record does not read back from its own map form");
    }
    if (!(*again == *record))
        fuzz::fail("a record changed on its way through its own map form");
}

void readAll(const QJsonObject& map) {
    readAndReadBack<Unit>(map);
    readAndReadBack<UnitStrength>(map);
    readAndReadBack<Incident>(map);
    readAndReadBack<TimelineEntry>(map);
    readAndReadBack<RadioChannel>(map);
    readAndReadBack<AlarmLoop>(map);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    const QJsonDocument document = QJsonDocument::fromJson(fuzz::bytesOf(data, size));
    if (document.isObject())
        readAll(document.object());
    for (const QJsonValue& element : document.array())
        if (element.isObject())
            readAll(element.toObject());
    return 0;
}
