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

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace talvorn;

namespace {

template <typename Record> void readAndReadBack(const QJsonObject& map) {
    std::optional<Record> record;
    try {
        record = Record::fromMap(map);
    } catch (const RecordFormatError&) {
        return;
    }
    std::optional<Record> again;
    try {
        again = Record::fromMap(record->toMap());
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
