// SPDX-License-Identifier: GPL-3.0-or-later
// A state push as a sub-window reads it, by both of its readers: the fast one
// for the master's own form and the general one for any JSON. Where the fast
// reader accepts, the general one must accept and agree. What the general one
// accepts, written again as the master writes it, must read back the same.
#include "core/ipc/local_window_facility.h"
#include "core/json/json_writer.h"
#include "core/model/record_error.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "fuzz_support.h"

#include <QCoreApplication>
#include <QJsonDocument>

using namespace talvorn;

namespace {

bool sameRecords(const IncidentProvider& a, const IncidentProvider& b) {
    return a.incidents() == b.incidents() && a.units() == b.units() &&
           a.radioChannels() == b.radioChannels() && a.alarmLoops() == b.alarmLoops() &&
           a.focusedIncidentId() == b.focusedIncidentId() && a.getSettings() == b.getSettings() &&
           a.exercisePlan() == b.exercisePlan();
}

// The master's form of a push.
QByteArray masterText(const IncidentProvider& store) {
    JsonWriter w;
    w.beginObject();
    w.key(u"focused_incident_id");
    w.value(store.focusedIncidentId());
    w.key(u"incidents");
    w.beginArray();
    for (const auto& i : store.incidents())
        i.writeJson(w);
    w.endArray();
    w.key(u"units");
    w.beginArray();
    for (const auto& u : store.units())
        u.writeJson(w);
    w.endArray();
    w.key(u"radio_channels");
    w.beginArray();
    for (const auto& c : store.radioChannels())
        c.writeJson(w);
    w.endArray();
    w.key(u"alarm_loops");
    w.beginArray();
    for (const auto& l : store.alarmLoops())
        l.writeJson(w);
    w.endArray();
    w.key(u"settings");
    w.value(QJsonValue(store.getSettings()));
    w.key(u"exercise_plan");
    w.beginArray();
    for (const auto& p : store.exercisePlan())
        p.writeJson(w);
    w.endArray();
    w.endObject();
    return w.take();
}

bool readGenerally(IncidentProvider& store, const QByteArray& text) {
    const QJsonDocument document = QJsonDocument::fromJson(text);
    if (!document.isObject())
        return false;
    try {
        store.updateRemoteData(document.object());
        return true;
    } catch (const RecordFormatError&) {
        return false;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::prepare();
    static LocalWindowFacility facility;
    static SystemClock clock;
    const WindowPort port(facility, 1);
    const QByteArray bytes = fuzz::bytesOf(data, size);
    {
        IncidentProvider fast(port, clock);
        IncidentProvider general(port, clock);
        // A push reaches a window as a text inside the message, never as bytes:
        // both readers get that text, the general one as UTF-8 like the window.
        const QString text = QString::fromUtf8(bytes);
        const bool fastRead = fast.updateRemoteDataFromText(text);
        const bool generalRead = readGenerally(general, text.toUtf8());
        if (fastRead && !generalRead)
            fuzz::fail("the fast reader accepts a push the general reader refuses");
        if (fastRead && !sameRecords(fast, general))
            fuzz::fail("the two readers disagree");
        if (generalRead) {
            const QByteArray written = masterText(general);
            IncidentProvider again(port, clock);
            if (!readGenerally(again, written) || !sameRecords(again, general))
                fuzz::fail("records change on their way through the master's text");
            IncidentProvider againFast(port, clock);
            if (againFast.updateRemoteDataFromText(QString::fromUtf8(written)) &&
                !sameRecords(againFast, general))
                fuzz::fail("the fast reader misreads the master's text");
        }
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
