// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/hub/master_hub.h"

#include "core/async/detached.h"
#include "core/async/precise_sleep.h"
#include "core/database/database_backup.h"
#include "core/database/database_helper.h"
#include "core/exercise_day/exercise_day.h"
#include "core/exercise_day/exercise_day_import.h"
#include "core/geo/incident_place.h"
#include "core/hub/state_display.h"
#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/json/json_text.h"
#include "core/json/json_writer.h"
#include "core/json/whole_number.h"
#include "core/log/app_logger.h"
#include "core/log/debug_line.h"
#include "core/model/date_time.h"
#include "core/outputs/alarm_sheet/alarm_sheet_printer.h"
#include "core/outputs/day_report/day_report_document.h"
#include "core/outputs/day_report/day_report_service.h"
#include "core/outputs/print/printer_directory.h"
#include "core/outputs/radio/radio_stick.h"
#include "core/outputs/tts/speech_output.h"
#include "core/outputs/web/web_address.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/exercise_day_of_store.h"
#include "core/state/incident_provider.h"
#include "core/state/record_state.h"
#include "core/text/utf8_text.h"

#include <QCoro/QCoroFuture>
#include <QDesktopServices>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>
#include <utility>

namespace talvorn {

namespace {

// Serves the messages that windows send to the master. handle() looks a method up in the route
// table, its handler checks the argument and changes the store, and the route's push rule decides
// how the windows hear of it. Pushes run through broadcastState(), which merges requests, and draw
// on record IDs that noteTouched() gathers from the database's change signal, so
// setupMasterIPCHandlers() must connect both first. Alarms take a longer path: firstAlarm() and
// assignUnits() fill an AlarmRun, and alarmSequence() prints, pauses, speaks, writes and pushes.
// Copying and restoring the database runs on worker threads.
QJsonObject asMap(const QJsonValue& v) {
    return v.isObject() ? v.toObject() : QJsonObject();
}

// "as text": any value in its text form; absent (or null) stays absent.
std::optional<QString> textOf(const QJsonObject& map, QLatin1StringView key) {
    const QJsonValue v = map.value(key);
    if (v.isUndefined() || v.isNull())
        return std::nullopt;
    return jsonText(v);
}

// A bad argument: the handler stops before it changes anything, and handle()
// names the method in the error the sender sees.
[[noreturn]] void refuse(const QString& what) {
    throw WindowArgumentError(what.toStdString());
}

QJsonObject requiredMap(const QJsonValue& v) {
    if (!v.isObject())
        refuse(QStringLiteral("keine Map"));
    return v.toObject();
}

// A text that is present and not empty.
QString requiredText(const QJsonObject& map, QLatin1StringView key) {
    const std::optional<QString> text = textOf(map, key);
    if (!text || text->isEmpty())
        refuse(QStringLiteral("\"%1\" fehlt").arg(key));
    return *text;
}

// Here the argument itself is the ID, not a field of a map. It has to be a JSON string: the number
// 7 is refused, whereas requiredText() would take a field's text form.
QString requiredId(const QJsonValue& v) {
    if (!v.isString() || v.toString().isEmpty())
        refuse(QStringLiteral("keine ID"));
    return v.toString();
}

// In a handler: a change that did not reach the database goes on to the
// window that asked; every other failure ends here, logged.
void rethrowStorageFailure() {
    // The bare throw re-raises the exception being handled, so this has to be called from inside a
    // catch block; with no exception in flight it would end the program. Catching by type then
    // lets StorageError through and swallows the rest, which the callers have logged beforehand.
    try {
        throw;
    } catch (const StorageError&) {
        throw;
    } catch (...) {
    }
}

QStringList callsignsOf(const QList<Unit>& units) {
    QStringList names;
    for (const auto& u : units)
        names << u.callsign;
    return names;
}

} // namespace

// m_announcer is given the speech output from m_outputs, not from the parameter, which has been
// moved from by then. Members are initialised in the order of their declaration, so m_outputs has
// to stay declared ahead of m_announcer.
MasterHub::MasterHub(const WindowPort& port, IncidentProvider& store, DatabaseHelper& database,
                     AppLogger& logger, Clock& clock, Outputs outputs, QObject* parent)
    : QObject(parent), m_port(port), m_store(store), m_db(database), m_logger(logger), m_clock(clock),
      m_outputs(std::move(outputs)), m_announcer(m_outputs.speech, clock) {
    // An opener passed in wins and QDesktopServices is the fallback, so onOpenBrowserUrl() and
    // onOpenDayReport() can call openUrl without testing it.
    if (!m_outputs.openUrl)
        m_outputs.openUrl = [](const QUrl& url) { return QDesktopServices::openUrl(url); };
    m_store.setAlarmSequence(this);
}

MasterHub::~MasterHub() {
    // The constructor gave the store a pointer to this hub. It is taken back here so that the
    // store can't start an alarm on a destroyed object.
    m_store.setAlarmSequence(nullptr);
}

// Called without a window message, so neither handle() nor a push rule is involved: firstAlarm()
// broadcasts by itself. A StorageError reaches the caller, while other failures end in the log.
QCoro::Task<> MasterHub::alarmIncident(QString incidentId) {
    co_await firstAlarm(std::move(incidentId));
}

// The counterpart for further units. Whether an alarm is raised at all depends on the incident's
// status, which assignUnits() looks up.
QCoro::Task<> MasterHub::alarmUnits(QString incidentId, QStringList unitIds) {
    co_await assignUnits(std::move(incidentId), std::move(unitIds));
}

void MasterHub::setupMasterIPCHandlers() {
    // Qt calls slots in the order they were connected, so the IDs of the written records are noted
    // before the push that will send them is requested.
    connect(&m_db, &DatabaseHelper::changes, this, &MasterHub::noteTouched);
    connect(&m_db, &DatabaseHelper::changes, this, &MasterHub::startPush);
    m_port.setMessageHandler([this](int sender, QString method, QJsonValue arg) {
        return handle(sender, std::move(method), std::move(arg));
    });
}

// For callers that can't or need not wait, such as the signal connection above: the push runs on
// while they return.
void MasterHub::startPush() {
    startDetached(broadcastState());
}

QString MasterHub::announcementForFirstAlarm(const QStringList& callsigns, const QString& keyword,
                                             const QString& address) {
    // Without units the sentence would lack its subject, so a general phrase stands in. With the
    // callsigns "A 1" and "B 2" the middle part reads "Es rücken aus . . A 1, B 2. Stichwort ...".
    const QString forces =
        callsigns.isEmpty() ? QStringLiteral("die alarmierten Kräfte") : callsigns.join(QStringLiteral(", "));
    return QStringLiteral("Achtung . . . . Einsatz . . . . Es rücken aus . . ") + forces +
           QStringLiteral(". Stichwort ") + keyword + QStringLiteral(". Einsatzort ") + address +
           QStringLiteral(".");
}

QString MasterHub::announcementForFollowUp(const QStringList& callsigns, const QString& keyword,
                                           const QString& address) {
    // The same fallback as in the first alarm, worded for additional forces. The caller passes
    // just the newly added units here, not all those on the incident.
    const QString forces =
        callsigns.isEmpty() ? QStringLiteral("weitere Kräfte") : callsigns.join(QStringLiteral(", "));
    return QStringLiteral("Achtung. Nachalarmierung. Es rücken zusätzlich aus: ") + forces +
           QStringLiteral(". Stichwort ") + keyword + QStringLiteral(". Einsatzort ") + address +
           QStringLiteral(".");
}

// ---- snapshot ---------------------------------------------------------------

QJsonObject MasterHub::radioSettings(QJsonObject settings) const {
    // Connection and firmware are live values of the stick, laid over the caller's copy of the
    // settings; nothing is written to the store. A hub without a stick reports "false" as text and
    // a null firmware, so both keys are present in each snapshot.
    const bool connected = m_outputs.radioStick && m_outputs.radioStick->isConnected();
    settings.insert(SettingsCatalogue::kCulConnectedState,
                    connected ? QStringLiteral("true") : QStringLiteral("false"));
    const std::optional<QString> firmware =
        m_outputs.radioStick ? m_outputs.radioStick->firmware() : std::nullopt;
    settings.insert(SettingsCatalogue::kCulFirmwareString, firmware ? QJsonValue(*firmware) : QJsonValue());
    return settings;
}

// Builds the snapshot as an object straight from the store. It leaves m_encoder and m_touched
// alone, so calling it doesn't affect what the next push sends.
QJsonObject MasterHub::collectFullState() const {
    QJsonObject state = recordState(m_store);
    state.insert(SnapshotKey::kSettings, radioSettings(m_store.getSettings()));
    QJsonArray plan;
    for (const PlannedAlarm& p : m_store.exercisePlan())
        plan.append(p.toMap());
    state.insert(SnapshotKey::kExercisePlan, plan);
    return state;
}

// Writes the state as bytes, record by record, without building a QJsonObject for the whole first.
// The keys are spelled out here by hand, so a part added to collectFullState() has to be added
// here as well. Like that method it leaves the encoder and the touched IDs alone.
QByteArray MasterHub::collectFullStateJson() const {
    JsonWriter w;
    w.beginObject();
    w.key(SnapshotKey::kFocusedIncidentId);
    w.value(m_store.focusedIncidentId());
    w.key(SnapshotKey::kIncidents);
    w.beginArray();
    for (const auto& i : m_store.incidents())
        i.writeJson(w);
    w.endArray();
    w.key(SnapshotKey::kUnits);
    w.beginArray();
    for (const auto& u : m_store.units())
        u.writeJson(w);
    w.endArray();
    w.key(SnapshotKey::kRadioChannels);
    w.beginArray();
    for (const auto& c : m_store.radioChannels())
        c.writeJson(w);
    w.endArray();
    w.key(SnapshotKey::kAlarmLoops);
    w.beginArray();
    for (const auto& l : m_store.alarmLoops())
        l.writeJson(w);
    w.endArray();
    w.key(SnapshotKey::kSettings);
    w.value(QJsonValue(radioSettings(m_store.getSettings())));
    w.key(SnapshotKey::kExercisePlan);
    w.beginArray();
    for (const auto& p : m_store.exercisePlan())
        p.writeJson(w);
    w.endArray();
    w.endObject();
    return w.take();
}

// Completes once a push that began after this call has been served, so a caller that awaits it
// knows its own write was in the snapshot used. A push that throws counts as served too; otherwise
// its waiters would hang for ever.
QCoro::Task<> MasterHub::broadcastState() {
    // Every write asks for a push, and a full push of a large archive takes a
    // while: a burst of writes must not queue one full push each.
    // The run starts on the next loop turn, so that the database's change
    // notification and the handler's push rule, asking within one write, share
    // one push.
    const quint64 ticket = ++m_pushesRequested;
    // The flag is set before the run is queued, not when it starts. A second request in the same
    // loop turn therefore finds it set, just raises the counter and doesn't queue another run.
    if (!m_pushRunning) {
        m_pushRunning = true;
        QMetaObject::invokeMethod(
            this, [this] { startDetached(runPushes()); }, Qt::QueuedConnection);
    }
    // A loop rather than a single test, because wakePushWaiters() resumes all waiters after each
    // push: one with ticket 4 may be woken when 3 has been served and has to wait again.
    while (m_pushesServed < ticket)
        co_await NextPush{this};
}

// A signal awaiter would not do: a run can serve two pushes within one loop
// turn (once the last sub-window has closed), and a queued second emission
// would then resume a waiter that is already gone.
void MasterHub::NextPush::await_suspend(std::coroutine_handle<> waiting) {
    hub->m_pushWaiters.append(waiting);
}

void MasterHub::wakePushWaiters() {
    // The list is emptied before anyone is resumed. A waiter that has to wait again then joins the
    // new list, and no handle is resumed twice.
    const QList<std::coroutine_handle<>> waiting = std::exchange(m_pushWaiters, {});
    // Each handle is resumed from the event loop and not inside runPushes(), so a waiter's code
    // can't run in the middle of the push loop. With the hub as context object, Qt drops the
    // queued calls if the hub is destroyed first.
    for (std::coroutine_handle<> h : waiting)
        QMetaObject::invokeMethod(
            this, [h] { h.resume(); }, Qt::QueuedConnection);
}

QCoro::Task<> MasterHub::runPushes() {
    while (m_pushesServed < m_pushesRequested) {
        // The counter is read before the await. Three requests in one turn raise it to 3 and a
        // single push serves them all; a fourth that arrives during that push leaves
        // m_pushesServed at 3, below 4, so the loop goes round again.
        const quint64 serving = m_pushesRequested;
        // Told outside pushOnce(), which returns early when no sub-window is open, so the hall
        // display hears of changes even then.
        if (m_outputs.hallDisplay)
            m_outputs.hallDisplay->stateChanged();
        // The hub may be destroyed while pushOnce() is suspended. The pointer turns null then, and
        // the check after the await keeps the coroutine from writing to members that are gone.
        const QPointer<MasterHub> alive(this);
        try {
            co_await pushOnce();
        } catch (...) {
            // Only a failed encode gets here; the windows get the next push, and
            // the queue must not stall.
        }
        if (!alive)
            co_return;
        m_pushesServed = serving;
        wakePushWaiters();
    }
    // Nothing suspends between the failed loop test and this line, so no request can slip in
    // between: it is either seen by the loop or finds the flag cleared and queues a new run.
    m_pushRunning = false;
}

// Gathers what the encoder needs and takes the touched IDs with it: m_touched is left holding an
// empty set. The IDs are handed out once, so the result has to go to the encoder; dropping it
// would lose the record of what changed.
SnapshotEncoder::State MasterHub::snapshotState() {
    SnapshotEncoder::State state{m_store.focusedIncidentId(),
                                 m_store.incidents(),
                                 m_store.units(),
                                 m_store.radioChannels(),
                                 m_store.alarmLoops(),
                                 radioSettings(m_store.getSettings()),
                                 m_store.exercisePlan(),
                                 std::exchange(m_touched, SnapshotEncoder::Touched())};
    return state;
}

// Adds the records of the latest write to those gathered since the last snapshot. An m_touched
// without a value means that anything may have changed. That state wins: writes to A and B give
// {A, B}, a write marked "everything" clears the value, and a later write to C is then ignored
// until snapshotState() starts afresh.
void MasterHub::noteTouched() {
    const DatabaseHelper::TouchedRecords& written = m_db.lastTouched();
    if (written.everything) {
        m_touched.reset();
    } else if (m_touched) {
        m_touched->incidents.unite(written.incidents);
        m_touched->units.unite(written.units);
    }
}

// Goes through the encoder, unlike collectFullState(), and so uses up the touched IDs. Passing
// them to refresh() keeps them within the encoder's knowledge for the next push.
QJsonObject MasterHub::currentStateMap() {
    m_encoder.refresh(snapshotState());
    return m_encoder.fullMap();
}

// Builds the text a new window starts with. A request whose init key is true gets the whole state
// in place of that flag; one without it, or with another value there, is passed on unchanged. The
// state is spliced in as text, so it needn't be turned into a QJsonObject and serialised again.
QString MasterHub::windowArgumentText(QJsonObject request) {
    const QJsonValue init = request.value(WindowKey::kInitState);
    if (!init.isBool() || !init.toBool())
        return QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    request.remove(WindowKey::kInitState);
    const QString rest = QString::fromUtf8(QJsonDocument(request).toJson(QJsonDocument::Compact));
    m_encoder.refresh(snapshotState());
    QString text;
    text += QLatin1StringView("{\"");
    text += WindowKey::kInitState;
    text += QLatin1StringView("\":");
    m_encoder.appendFullText(text);
    // The rest is at least "{}", two characters. With {"a":1} left over, the opening brace is cut
    // off and the text ends in ,"a":1} behind the state; with "{}" a single closing brace is
    // added, as a comma there would break the JSON.
    if (rest.size() > 2) {
        text += QLatin1Char(',');
        text += QStringView(rest).mid(1);
    } else {
        text += QLatin1Char('}');
    }
    return text;
}

// Each window is sent what changed since the state it holds; one that holds
// another state (it is new, or missed a push) answers so and gets the full form.
QCoro::Task<> MasterHub::pushOnce() {
    const QList<int> ids = m_port.facility().subWindowIds();
    // Leaving before snapshotState() keeps m_touched intact, so changes made while no sub-window
    // is open go on gathering until there is someone to send them to.
    if (ids.isEmpty())
        co_return;
    m_encoder.take(snapshotState());
    const QString change = m_encoder.changeText();
    // One value for all windows: building a QJsonValue copies the whole text.
    const QJsonValue changeValue(change);
    // The master window may close while a window answers: then nothing more is sent.
    const QPointer<MasterHub> alive(this);
    // The list was read before the first await, so windows that open or close meanwhile don't
    // disturb the loop. A window created during it gets a push of its own from onCreateWindow().
    for (int id : ids) {
        try {
            // An empty text means there is no change form to offer, and the window is sent the
            // full state straight away.
            if (!change.isEmpty()) {
                const QJsonValue applied =
                    co_await m_port.invoke(id, WindowMethod::kSyncDbChanges, changeValue);
                if (!alive)
                    co_return;
                // Just a literal true counts as applied. Any other answer, null included, falls
                // through to the full state below, so a window that doesn't understand the change
                // is still brought up to date.
                if (applied.isBool() && applied.toBool())
                    continue;
            }
            co_await m_port.invoke(id, WindowMethod::kSyncDbState, m_encoder.fullValue());
        } catch (...) {
            // A window that is closing misses this push; the next one follows.
        }
        if (!alive)
            co_return;
    }
    m_encoder.releaseFullForm();
}

// Asks the windows one after another and stops at the first alarm monitor. A window that fails to
// answer counts as none and the search goes on. The waiting times add up, which matters in
// alarmSequence(), where the pause is running meanwhile.
QCoro::Task<bool> MasterHub::findAlarmMonitor() {
    const QList<int> ids = m_port.facility().subWindowIds();
    for (int id : ids) {
        try {
            const QJsonValue type = co_await m_port.invoke(id, WindowMethod::kGetWindowType);
            if (type.isString() && type.toString() == WindowType::kAlarmMonitor)
                co_return true;
        } catch (...) {
        }
    }
    co_return false;
}

QCoro::Task<bool> MasterHub::alarmIsHeard() {
    // A connected hall display settles the question without a round of messages to the windows.
    if (m_outputs.hallDisplay && m_outputs.hallDisplay->hasDisplays())
        co_return true;
    co_return co_await findAlarmMonitor();
}

// ---- the handler ------------------------------------------------------------

// The hub's table: a method, its handler and how its change reaches the windows.
std::span<const MasterHub::Route> MasterHub::routes() {
    using M = MasterHub;
    using Push = PushRule;
    // The push rule applies to a reply marked as changed. Started sends the answer while the push
    // runs, Awaited holds it until the push is served. BySequence handlers broadcast on their own
    // and answer with unchanged(), as a second push would be wasted. None leaves the push to
    // others: a database write still causes one through the signal connected in
    // setupMasterIPCHandlers().
    static const Route kRoutes[] = {
        {WindowMethod::kGetState, &M::onGetState, Push::None},
        {WindowMethod::kCreateWindow, &M::onCreateWindow, Push::None},
        {WindowMethod::kSetFocusedIncident, &M::onSetFocusedIncident, Push::Started},
        {WindowMethod::kAddLogEntry, &M::onAddLogEntry, Push::Started},
        {WindowMethod::kUpdateUnitStatus, &M::onUpdateUnitStatus, Push::Started},
        {WindowMethod::kOpenBrowserUrl, &M::onOpenBrowserUrl, Push::None},
        {WindowMethod::kUnassignUnit, &M::onUnassignUnit, Push::Started},
        {WindowMethod::kCloseIncident, &M::onCloseIncident, Push::BySequence},
        {WindowMethod::kCloseActiveIncident, &M::onCloseActiveIncident, Push::BySequence},
        {WindowMethod::kReopenIncident, &M::onReopenIncident, Push::Awaited},
        {WindowMethod::kAssignUnits, &M::onAssignUnits, Push::BySequence},
        {WindowMethod::kActivateIncident, &M::onActivateIncident, Push::BySequence},
        {WindowMethod::kSaveIncident, &M::onSaveRecord<Incident, &IncidentProvider::saveIncident>,
         Push::Awaited},
        {WindowMethod::kDeleteIncident, &M::onChangeById<&IncidentProvider::deleteIncident>, Push::Awaited},
        {WindowMethod::kReactivateIncident, &M::onChangeById<&IncidentProvider::reactivateIncident>,
         Push::Awaited},
        {WindowMethod::kTriggerAlarmAudio, &M::onTriggerAlarmAudio, Push::None},
        {WindowMethod::kCulConnect, &M::onCulConnect, Push::Awaited},
        {WindowMethod::kCulDisconnect, &M::onCulDisconnect, Push::None},
        {WindowMethod::kGetPrinters, &M::onGetPrinters, Push::None},
        {WindowMethod::kSaveSetting, &M::onSaveSetting, Push::Awaited},
        {WindowMethod::kReprintAlarmFax, &M::onReprintAlarmFax, Push::None},
        {WindowMethod::kSaveUnit, &M::onSaveRecord<Unit, &IncidentProvider::saveUnit>, Push::Awaited},
        {WindowMethod::kDeleteUnit, &M::onChangeById<&IncidentProvider::deleteUnit>, Push::Awaited},
        {WindowMethod::kSaveRadioChannel, &M::onSaveRecord<RadioChannel, &IncidentProvider::saveRadioChannel>,
         Push::Awaited},
        {WindowMethod::kDeleteRadioChannel, &M::onChangeById<&IncidentProvider::deleteRadioChannel>,
         Push::Awaited},
        {WindowMethod::kSaveAlarmLoop, &M::onSaveRecord<AlarmLoop, &IncidentProvider::saveAlarmLoop>,
         Push::Awaited},
        {WindowMethod::kDeleteAlarmLoop, &M::onChangeById<&IncidentProvider::deleteAlarmLoop>, Push::Awaited},
        {WindowMethod::kLogMessage, &M::onLogMessage, Push::None},
        {WindowMethod::kHallDisplayStatus, &M::onHallDisplayStatus, Push::None},
        {WindowMethod::kRenewHallDisplayKey, &M::onRenewHallDisplayKey, Push::None},
        {WindowMethod::kTestAnnouncement, &M::onTestAnnouncement, Push::None},
        {WindowMethod::kPrintTestSheet, &M::onPrintTestSheet, Push::None},
        {WindowMethod::kCheckAlarmChain, &M::onCheckAlarmChain, Push::None},
        {WindowMethod::kGetHealth, &M::onGetHealth, Push::None},
        {WindowMethod::kReportHealthSign, &M::onReportHealthSign, Push::None},
        {WindowMethod::kAuditionAnnouncement, &M::onAuditionAnnouncement, Push::None},
        {WindowMethod::kMakeDayReport, &M::onMakeDayReport, Push::None},
        {WindowMethod::kOpenDayReport, &M::onOpenDayReport, Push::None},
        {WindowMethod::kCreateBackup, &M::onCreateBackup, Push::None},
        {WindowMethod::kRestoreBackup, &M::onRestoreBackup, Push::None},
        {WindowMethod::kPlanAlarm, &M::onPlanAlarm, Push::Awaited},
        {WindowMethod::kExportExerciseDay, &M::onExportExerciseDay, Push::None},
        {WindowMethod::kReadExerciseDay, &M::onReadExerciseDay, Push::None},
        {WindowMethod::kImportExerciseDay, &M::onImportExerciseDay, Push::Awaited},
    };
    return kRoutes;
}

QList<QLatin1StringView> MasterHub::handledMethods() {
    QList<QLatin1StringView> methods;
    for (const Route& route : routes())
        methods << route.method;
    return methods;
}

// Takes the first match, so a second row for the same method would have no effect. The pointer
// stays valid, since the table is static.
const MasterHub::Route* MasterHub::routeOf(const QString& method) {
    for (const Route& route : routes())
        if (route.method == method)
            return &route;
    return nullptr;
}

MasterHub::Reply MasterHub::unchanged(QJsonValue answer) {
    Reply reply;
    reply.answer = std::move(answer);
    return reply;
}

// With didChange false this equals unchanged(). onCulConnect() uses that to push when the
// connection came about and to stay quiet when it didn't.
MasterHub::Reply MasterHub::changed(QJsonValue answer, bool didChange) {
    Reply reply;
    reply.answer = std::move(answer);
    reply.changed = didChange;
    return reply;
}

// The single way into the handlers, for windows and for launchPlanned() alike. Exceptions leave it
// again after they have been reported, so whoever called sees the failure as well.
QCoro::Task<QJsonValue> MasterHub::handle(int senderId, QString method, QJsonValue argument) {
    const Route* route = routeOf(method);
    // An unknown method is answered with null and is no error.
    if (!route)
        co_return QJsonValue();
    try {
        const Reply reply = co_await (this->*(route->handler))(senderId, std::move(argument));
        // The push comes after the handler has finished, so the snapshot holds its change. A
        // handler that throws doesn't get here and causes no push by its rule.
        if (reply.changed && route->push == PushRule::Started)
            startPush();
        else if (reply.changed && route->push == PushRule::Awaited)
            co_await broadcastState();
        co_return reply.answer;
    } catch (const StorageError& e) {
        // The report is a plain call that starts its message detached, because C++ doesn't allow
        // co_await inside a catch block.
        reportWriteFailure(senderId, storageFailureMessage(e));
        throw;
    } catch (const WindowArgumentError& e) {
        // The handlers' refusals name the fault but not the message. The method is added here, and
        // the same line goes to the log and back to the sender.
        const QString line =
            S("[Master IPC] Nachricht \"%1\" abgelehnt: %2").arg(method, QString::fromUtf8(e.what()));
        m_logger.warning(line);
        throw WindowArgumentError(line.toStdString());
    }
}

void MasterHub::reportWriteFailure(int senderId, const QString& message) {
    // A write started by the hub's own window is reported with a signal, as there is no need to
    // send itself a message. Other senders get a message whose own failure is ignored, since that
    // window may be gone.
    if (senderId == m_port.windowId()) {
        Q_EMIT writeFailed(message);
        return;
    }
    startDetached(m_port.invoke(senderId, WindowMethod::kWriteFailed, message), [](const QString&) {});
}

// ---- handlers -----------------------------------------------------------------

QCoro::Task<MasterHub::Reply> MasterHub::onGetState(int, QJsonValue) {
    co_return unchanged(currentStateMap());
}

// Failures are answered with false and logged instead of thrown. The table gives this method no
// push rule because the handler starts the push itself, once the window exists.
QCoro::Task<MasterHub::Reply> MasterHub::onCreateWindow(int, QJsonValue argument) {
    const QJsonObject map = asMap(argument);
    try {
        const auto type = textOf(map, WindowKey::kType);
        // The state is put into the text before the first await. Whatever changes while the window
        // is being created is missing from it and arrives with the push at the end.
        const QString text = windowArgumentText(map);
        WindowFacility& facility = m_port.facility();
        const int id = co_await facility.createWindow(text);
        if (type)
            facility.setTitle(id, WindowConfig::getTitleForType(*type));
        facility.setFrame(id, WindowFacility::kDefaultFrame);
        facility.show(id);
        // A window that began with the master's state is sent what changed
        // since; one that began with less (or nothing) is sent the full state.
        startPush();
        co_return unchanged(true);
    } catch (...) {
        const QString error = currentExceptionText();
        debugLine(S("[Master IPC] Fehler in createWindow: ") + error);
        m_logger.error(S("[Master IPC] Fehler in createWindow"), error);
        co_return unchanged(false);
    }
}

QCoro::Task<MasterHub::Reply> MasterHub::onSetFocusedIncident(int, QJsonValue argument) {
    m_store.setFocusedIncident(textOf(asMap(argument), WindowKey::kIncidentId));
    // The state in the answer is read after the focus has moved, so the sender can show the new
    // focus without waiting for the push, which is merely started here.
    co_return changed(jsonObject(WindowKey::kSuccess, true, WindowKey::kState, currentStateMap()));
}

QCoro::Task<MasterHub::Reply> MasterHub::onAddLogEntry(int, QJsonValue argument) {
    const QJsonObject map = requiredMap(argument);
    // The field is read directly and not with textOf(), which would accept a number as text. An
    // empty message passes this test; the incident ID further down may be missing.
    const QJsonValue message = map.value(WindowKey::kMessage);
    if (!message.isString())
        refuse(S("\"message\" ist kein Text"));
    co_await m_store.addManualLogEntry(message.toString(), textOf(map, WindowKey::kRemoteIncidentId));
    co_return changed(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onUpdateUnitStatus(int, QJsonValue argument) {
    const QJsonObject map = requiredMap(argument);
    const QString unitId = requiredText(map, WindowKey::kUnitId);
    const auto index = wholeNumberOf(map.value(WindowKey::kStatusIndex));
    // Both steps can fail: the value may be no whole number, or the number may match no status.
    // Testing them together here makes the two dereferences below valid, and the store isn't
    // touched before.
    if (!index || !fmsStatusFromIndex(*index))
        refuse(S("\"statusIndex\" ist keine Zahl von 0 bis 5"));
    co_await m_store.updateUnitFmsStatus(unitId, *fmsStatusFromIndex(*index));
    co_return changed(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onOpenBrowserUrl(int, QJsonValue argument) {
    // A missing address becomes an empty QUrl, which takes the refusal branch like any other that
    // isn't http or https. The sender gets true in either case; a refusal shows in the log.
    const QUrl url(textOf(asMap(argument), WindowKey::kUrl).value_or(QString()));
    if (WebAddress::isWebAddress(url))
        m_outputs.openUrl(url);
    else
        m_logger.warning(S("[Master IPC] Adresse nicht geöffnet (nur http und https): ") + url.toString());
    co_return unchanged(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onUnassignUnit(int, QJsonValue argument) {
    co_await m_store.unassignUnit(requiredText(requiredMap(argument), WindowKey::kUnitId));
    co_return changed(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onCloseIncident(int senderId, QJsonValue argument) {
    // Both close messages share closeIncident(). The flag is the difference: true also closes the
    // window that sent the message, false leaves it open.
    const bool closed = co_await closeIncident(senderId, asMap(argument), true);
    co_return unchanged(closed);
}

QCoro::Task<MasterHub::Reply> MasterHub::onCloseActiveIncident(int senderId, QJsonValue argument) {
    const bool closed = co_await closeIncident(senderId, asMap(argument), false);
    co_return unchanged(closed);
}

QCoro::Task<MasterHub::Reply> MasterHub::onReopenIncident(int, QJsonValue argument) {
    co_await m_store.reopenIncident(requiredId(argument));
    co_return changed(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onAssignUnits(int, QJsonValue argument) {
    const QJsonObject map = requiredMap(argument);
    const QString incidentId = requiredText(map, WindowKey::kIncidentId);
    const QJsonValue ids = map.value(WindowKey::kUnitIds);
    if (!ids.isArray())
        refuse(S("\"unitIds\" ist keine Liste"));
    // All IDs are read before anything is assigned, so one bad entry refuses the whole list and no
    // unit is left half way.
    QStringList unitIds;
    for (const QJsonValue& v : ids.toArray())
        unitIds << requiredId(v);
    // An empty list is answered with true but goes no further. On an active incident it would
    // otherwise print a sheet and announce a follow-up alarm without new units.
    if (!unitIds.isEmpty())
        co_await assignUnits(incidentId, unitIds);
    co_return unchanged(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onActivateIncident(int, QJsonValue argument) {
    co_await firstAlarm(requiredText(requiredMap(argument), WindowKey::kIncidentId));
    co_return unchanged(true);
}

namespace {
// A record with a time of its own takes the reader's time where the map has none.
template <typename Record> Record readRecord(const QJsonObject& map, const QDateTime& readAt) {
    // Decided at compile time for each record type. The other branch is discarded, so a record
    // without a fromMap() that takes a time still compiles.
    if constexpr (requires { Record::fromMap(map, readAt); })
        return Record::fromMap(map, readAt);
    else
        return Record::fromMap(map);
}
} // namespace

// One body for all record types: the table row names the type and the store's save method, and the
// compiler makes a handler from each pair. The argument has to be a map and is converted before
// the store is called. A failed write leaves as an exception, so changed() isn't reached.
template <typename Record, QCoro::Task<> (IncidentProvider::*Save)(Record)>
QCoro::Task<MasterHub::Reply> MasterHub::onSaveRecord(int, QJsonValue argument) {
    const Record record = readRecord<Record>(requiredMap(argument), m_clock.now());
    co_await (m_store.*Save)(record);
    co_return changed(true);
}

// The same pattern for store methods that need just an ID. The argument is the bare ID string, not
// a map.
template <QCoro::Task<> (IncidentProvider::*Change)(QString)>
QCoro::Task<MasterHub::Reply> MasterHub::onChangeById(int, QJsonValue argument) {
    co_await (m_store.*Change)(requiredId(argument));
    co_return changed(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onTriggerAlarmAudio(int, QJsonValue argument) {
    co_await speakIfMonitored(textOf(asMap(argument), WindowKey::kText).value_or(QString()));
    co_return unchanged(true);
}

// Returns whether the text was let through, not whether it has been spoken. It stops at an empty
// text and when nobody would hear it; both cases are logged so that silence can be explained
// later.
QCoro::Task<bool> MasterHub::speakIfMonitored(QString text) {
    if (text.isEmpty()) {
        const QString line = S("[Master IPC] Sprachausgabe übersprungen: Text ist leer.");
        debugLine(line);
        m_logger.info(line);
        co_return false;
    }
    if (!co_await alarmIsHeard()) {
        const QString line = S("[Master IPC] Sprachausgabe übersprungen: Kein Alarm-Monitor geöffnet.");
        debugLine(line);
        m_logger.info(line);
        co_return false;
    }
    const QString line = S("[Master IPC] Alarm-Monitor aktiv. Starte Sprachausgabe: \"") + text + S("\"");
    debugLine(line);
    m_logger.info(line);
    // Detached, so the sender has its answer while the sentence is still being made or played.
    // Without a speech output the result is true all the same.
    if (m_outputs.speech)
        startDetached(m_outputs.speech->speak(text));
    co_return true;
}

// The trainer's check before the day: the sentence goes the way of every
// announcement, so it is heard only while an alarm monitor is open.
QCoro::Task<MasterHub::Reply> MasterHub::onTestAnnouncement(int, QJsonValue) {
    co_return unchanged(co_await speakIfMonitored(QString(kTestAnnouncementText)));
}

// Nothing is written and no alarm state changes: only the operator hears it.
QCoro::Task<MasterHub::Reply> MasterHub::onAuditionAnnouncement(int, QJsonValue argument) {
    const QJsonObject map = asMap(argument);
    auto refused = [](const QString& why) {
        return unchanged(jsonObject(WindowKey::kAccepted, false, WindowKey::kError, why));
    };
    if (!m_outputs.speech)
        co_return refused(S("Keine Sprachausgabe verfügbar."));
    // An audition gives way to a sentence that is already playing, which may be a real
    // announcement.
    if (m_outputs.speech->isPlaying())
        co_return refused(S(kAuditionRefusedText));
    QString text;
    // An incident ID takes precedence over a text. The sentence is then built the way firstAlarm()
    // builds it, from the units assigned at this moment, so the operator hears what the alarm
    // would say. Without an ID the given text is used as it stands.
    if (const auto incidentId = textOf(map, WindowKey::kIncidentId)) {
        const auto incident = m_store.findIncident(*incidentId);
        if (!incident)
            co_return refused(S("Der Einsatz ist nicht mehr vorhanden."));
        text = announcementForFirstAlarm(callsignsOf(m_store.unitsOfIncident(*incidentId)), incident->keyword,
                                         IncidentPlace::spoken(*incident));
    } else {
        text = textOf(map, WindowKey::kText).value_or(QString());
    }
    // Tested after trimming, so a text made of blanks counts as nothing. The untrimmed text is
    // what gets spoken.
    if (text.trimmed().isEmpty())
        co_return refused(S("Es gibt nichts vorzuhören."));
    // Rows sent along are turned into a list for this one audition, so entries can be tried before
    // they are saved. If the field is missing or is no array, the list stays without a value.
    std::optional<PronunciationList> list;
    if (map.value(WindowKey::kRows).isArray())
        list = PronunciationList::fromStored(QString::fromUtf8(
            QJsonDocument(map.value(WindowKey::kRows).toArray()).toJson(QJsonDocument::Compact)));
    m_logger.info(S("[Master IPC] Durchsage wird vorgehört: \"") + text + S("\""));
    startDetached(m_outputs.speech->audition(text, std::move(list)));
    co_return unchanged(jsonObject(WindowKey::kAccepted, true, WindowKey::kText, text));
}

QCoro::Task<MasterHub::Reply> MasterHub::onPrintTestSheet(int, QJsonValue) {
    const QJsonObject settings = m_store.getSettings();
    // The answer sets printers chosen against printers that accepted: with two chosen and one
    // failing it is 2 and 1. With none chosen, or without the print service, nothing is started
    // and accepted stays 0.
    const int selected = static_cast<int>(SettingsCatalogue::printerNamesForSheet(settings).size());
    int accepted = 0;
    if (m_outputs.alarmSheet && selected > 0)
        accepted = co_await m_outputs.alarmSheet->printTestSheet(settings);
    co_return unchanged(jsonObject(WindowKey::kSelected, selected, WindowKey::kAccepted, accepted));
}

// Answers only the master itself: the probe goes to the outputs, never to the store.
QCoro::Task<MasterHub::Reply> MasterHub::onGetHealth(int, QJsonValue) {
    co_return unchanged(m_outputs.health ? m_outputs.health() : QJsonArray());
}

// Only the two web services are told by the windows; every other item the master sees itself.
QCoro::Task<MasterHub::Reply> MasterHub::onReportHealthSign(int, QJsonValue argument) {
    const QJsonObject map = requiredMap(argument);
    const QString key = requiredText(map, WindowKey::kKey);
    if (key != QStringLiteral("map") && key != QStringLiteral("weather"))
        refuse(S("unbekannter Dienst: ") + key);
    if (!map.value(WindowKey::kSuccess).isBool())
        refuse(S("kein Ergebnis angegeben"));
    if (m_outputs.healthSign)
        m_outputs.healthSign(key, map.value(WindowKey::kSuccess).toBool());
    co_return unchanged(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onCheckAlarmChain(int, QJsonValue) {
    if (!m_outputs.checkAlarmChain)
        co_return unchanged(
            jsonObject(WindowKey::kError, S("Die Alarmkette kann hier nicht geprüft werden.")));
    co_return unchanged(co_await m_outputs.checkAlarmChain(m_store.getSettings()));
}

QCoro::Task<MasterHub::Reply> MasterHub::onCulConnect(int, QJsonValue argument) {
    const QJsonObject map = asMap(argument);
    try {
        // Thrown inside the try block so that a missing stick takes the same way as a failed
        // connection: logged, then answered with false.
        if (!m_outputs.radioStick)
            throw std::runtime_error("kein Funkstick-Dienst");
        // A field that is missing or no whole number is passed on as -1, and a missing port as an
        // empty text; judging them is left to the stick.
        const auto baud = wholeNumberOf(map.value(WindowKey::kTargetBaud));
        const bool ok = co_await m_outputs.radioStick->connect(
            textOf(map, WindowKey::kPort).value_or(QString()), baud.value_or(-1));
        // Connection and firmware are part of the snapshot through radioSettings(), so a success
        // has to be pushed to the windows. A failed attempt is answered without a push.
        co_return changed(ok, ok);
    } catch (...) {
        const QString error = currentExceptionText();
        debugLine(S("[Master IPC] Fehler bei cul_connect: ") + error);
        m_logger.error(S("[Master IPC] Fehler bei cul_connect"), error);
        co_return unchanged(false);
    }
}

QCoro::Task<MasterHub::Reply> MasterHub::onCulDisconnect(int, QJsonValue) {
    if (m_outputs.radioStick)
        co_await m_outputs.radioStick->disconnect();
    co_return unchanged(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onGetPrinters(int, QJsonValue) {
    QJsonArray list;
    if (!m_outputs.printers)
        co_return unchanged(list);
    // Three outcomes have to be told apart by the window: an array of printers, an object with an
    // error text when the printing system is unavailable, and an empty array after any other
    // failure, which is logged. The specific catch must stay ahead of the general one to be
    // reached.
    try {
        const QList<PrinterInfo> found = co_await m_outputs.printers->getPrinters();
        for (const auto& p : found)
            list.append(jsonObject(WindowKey::kName, p.name, WindowKey::kIsDefault, p.isDefault));
    } catch (const PrintingSystemUnavailable& unavailable) {
        co_return unchanged(jsonObject(WindowKey::kError, QString::fromUtf8(unavailable.what())));
    } catch (...) {
        const QString error = currentExceptionText();
        debugLine(S("[Master IPC] Fehler beim Abrufen der OS-Drucker: ") + error);
        m_logger.error(S("[Master IPC] Fehler beim Abrufen der OS-Drucker"), error);
        co_return unchanged(QJsonArray());
    }
    co_return unchanged(list);
}

QCoro::Task<MasterHub::Reply> MasterHub::onSaveSetting(int, QJsonValue argument) {
    const QJsonObject map = requiredMap(argument);
    const QString key = requiredText(map, WindowKey::kKey);
    const QJsonValue value = map.value(WindowKey::kValue);
    const QString line =
        S("[Master IPC] Speichere Einstellung \"") + key + S("\" = \"") + jsonText(value) + S("\" in SQLite");
    debugLine(line);
    m_logger.info(line);
    co_await m_store.saveSetting(key, value);
    co_return changed(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onReprintAlarmFax(int, QJsonValue argument) {
    // Read outside the try block, so a missing ID is refused and reaches the sender. Failures
    // further down, an unknown incident included, end in the log and the answer is still true.
    const QString incidentId = requiredText(requiredMap(argument), WindowKey::kIncidentId);
    try {
        const auto incident = m_store.findIncident(incidentId);
        if (!incident)
            throw std::runtime_error("Kein Einsatz mit der ID " + incidentId.toStdString());
        if (m_outputs.alarmSheet)
            co_await m_outputs.alarmSheet->printAlarmFax(*incident, m_store.unitsOfIncident(incidentId),
                                                         m_store.getSettings());
    } catch (...) {
        const QString error = currentExceptionText();
        debugLine(S("[Master IPC] Fehler beim manuellen Nachdruck: ") + error);
        m_logger.error(S("[Master IPC] Fehler beim manuellen Nachdruck"), error);
    }
    co_return unchanged(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onLogMessage(int, QJsonValue argument) {
    m_logger.info(S("[SubWindow] ") + jsonText(argument));
    co_return unchanged(true);
}

QCoro::Task<MasterHub::Reply> MasterHub::onHallDisplayStatus(int, QJsonValue) {
    co_return unchanged(m_outputs.hallDisplay ? m_outputs.hallDisplay->status() : QJsonObject());
}

// The saved key reaches the windows with the push of the settings change.
QCoro::Task<MasterHub::Reply> MasterHub::onRenewHallDisplayKey(int, QJsonValue) {
    if (!m_outputs.hallDisplay)
        co_return unchanged(false);
    const bool renewed = co_await m_outputs.hallDisplay->renewKey();
    co_return unchanged(renewed);
}

namespace {
// A missing or malformed date gives an invalid QDate and no exception, so callers have to test
// isValid() themselves.
QDate dateOf(const QJsonValue& argument) {
    return QDate::fromString(textOf(asMap(argument), WindowKey::kDate).value_or(QString()), Qt::ISODate);
}
} // namespace

// Answers the files written, or success false (the reason is in the log).
QCoro::Task<MasterHub::Reply> MasterHub::onMakeDayReport(int, QJsonValue argument) {
    const QDate day = dateOf(argument);
    try {
        if (!day.isValid())
            throw std::runtime_error("kein gültiges Datum");
        if (!m_outputs.dayReport)
            throw std::runtime_error("kein Dienst für Tagesberichte");
        // The content is put together here, before the await, and then moved into the service. The
        // status history comes from the database for that day, incidents and units from the store.
        DayReportContent content =
            DayReportContent::from(day, m_store.incidents(), m_store.units(), m_db.readStatusHistory(day),
                                   m_store.getSettings(), m_clock.now());
        const DayReportService::Files files = co_await m_outputs.dayReport->generate(std::move(content));
        m_logger.info(S("[Master IPC] Tagesbericht gespeichert: ") + files.pdf);
        co_return unchanged(
            jsonObject(WindowKey::kSuccess, true, WindowKey::kPdf, files.pdf, WindowKey::kCsv, files.csv));
    } catch (...) {
        const QString error = currentExceptionText();
        debugLine(S("[Master IPC] Fehler beim Tagesbericht: ") + error);
        m_logger.error(S("[Master IPC] Fehler beim Tagesbericht"), error);
    }
    co_return unchanged(jsonObject(WindowKey::kSuccess, false));
}

// The copy is made on a worker thread with connections of its own.
QCoro::Task<MasterHub::Reply> MasterHub::onCreateBackup(int, QJsonValue argument) {
    // toString() yields an empty text for a missing field or one of another type, and the check
    // below turns that into an error.
    const QString target = asMap(argument).value(WindowKey::kPath).toString();
    const QString live = m_db.filePath();
    QString error;
    if (target.isEmpty() || !m_db.isOpen()) {
        error = S("Keine Datenbank zum Sichern geöffnet.");
    } else {
        // The worker gets copies of the two paths and nothing of the hub, whose database
        // connection belongs to this thread. It returns an empty text for success. Exceptions are
        // turned into text inside the worker, because QtConcurrent would not carry a
        // std::exception across with its message.
        QFuture<QString> future = QtConcurrent::run([live, target]() -> QString {
            try {
                DatabaseBackup::copyFile(live, target);
            } catch (const std::exception& e) {
                return QString::fromStdString(e.what());
            }
            return {};
        });
        error = co_await future;
    }
    if (!error.isEmpty()) {
        debugLine(S("[Master IPC] Datensicherung fehlgeschlagen: ") + error);
        m_logger.error(S("[Master IPC] Datensicherung fehlgeschlagen"), error);
        co_return unchanged(jsonObject(WindowKey::kSuccess, false, WindowKey::kError, error));
    }
    m_logger.info(S("[Master IPC] Datensicherung erstellt: ") + target);
    co_return unchanged(jsonObject(WindowKey::kSuccess, true, WindowKey::kPath, target));
}

// Nothing is replaced before the backup proved readable, and the database in
// use is kept beside it. Afterwards the master's connection closes: its caches
// hold the old day, and no write may mix it into the restored file. The
// program is then started anew.
QCoro::Task<MasterHub::Reply> MasterHub::onRestoreBackup(int, QJsonValue argument) {
    const QString source = asMap(argument).value(WindowKey::kPath).toString();
    const QString live = m_db.filePath();
    const QString stamp = m_clock.now().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
    const bool open = m_db.isOpen();
    // The result has two entries on each path: the problem, empty on success, and the path of the
    // database set aside. The at(0) and at(1) below rely on that. Whether a database is open was
    // read beforehand, so the worker doesn't touch m_db.
    QFuture<QStringList> future = QtConcurrent::run([source, live, stamp, open]() -> QStringList {
        if (!open)
            return {S("Keine Datenbank geöffnet."), {}};
        const QString problem = DatabaseBackup::checkRestorable(source);
        if (!problem.isEmpty())
            return {problem, {}};
        const QFileInfo info(live);
        QString aside = info.absolutePath() + S("/talvorn_alt_") + stamp + S(".db");
        // Looks for a name not yet taken, so a second restore within the same second can't
        // overwrite the first copy: after the plain name it tries the endings _2.db, _3.db and so
        // on.
        for (int n = 2; QFileInfo::exists(aside); ++n)
            aside = info.absolutePath() + S("/talvorn_alt_") + stamp + S("_%1.db").arg(n);
        try {
            // The order matters: if setting the current database aside fails, the exception skips
            // restoreInto() and the live file has not been replaced.
            DatabaseBackup::copyFile(live, aside);
            DatabaseBackup::restoreInto(source, live);
        } catch (const std::exception& e) {
            return {QString::fromStdString(e.what()), {}};
        }
        return {{}, aside};
    });
    const QStringList outcome = co_await future;
    // A problem ends the handler before m_db.close(), so the hub goes on with its open database
    // and the window can show the reason.
    if (!outcome.at(0).isEmpty()) {
        debugLine(S("[Master IPC] Sicherung nicht eingespielt: ") + outcome.at(0));
        m_logger.error(S("[Master IPC] Sicherung nicht eingespielt"), outcome.at(0));
        co_return unchanged(jsonObject(WindowKey::kSuccess, false, WindowKey::kError, outcome.at(0)));
    }
    m_logger.info(S("[Master IPC] Sicherung eingespielt aus ") + source + S(", bisherige Datenbank: ") +
                  outcome.at(1));
    m_db.close();
    co_return unchanged(jsonObject(WindowKey::kSuccess, true, WindowKey::kPath, outcome.at(1)));
}

// Only the day report of the date is opened: no path crosses the channel.
QCoro::Task<MasterHub::Reply> MasterHub::onOpenDayReport(int, QJsonValue argument) {
    const QDate day = dateOf(argument);
    if (!day.isValid() || !m_outputs.dayReport)
        co_return unchanged(false);
    const QString path =
        m_outputs.dayReport->reportDir() + S("/") + DayReportDocument::fileName(day, S("pdf"));
    // The file test comes first and short-circuits: without a regular file at that path the opener
    // isn't called and the answer is false. Otherwise the opener's own result is the answer.
    co_return unchanged(QFileInfo(path).isFile() && m_outputs.openUrl(QUrl::fromLocalFile(path)));
}

// ---- exercise plan ----------------------------------------------------------

// A time that is no date-time leaves the plan as it is.
QCoro::Task<MasterHub::Reply> MasterHub::onPlanAlarm(int, QJsonValue argument) {
    const QJsonObject map = asMap(argument);
    const auto incidentId = textOf(map, WindowKey::kIncidentId);
    const auto text = textOf(map, WindowKey::kPlannedAt);
    const std::optional<QDateTime> at = text ? parseIsoDateTime(*text) : std::nullopt;
    // No time and a wrong time are different cases. With plannedAt missing or null, text and at
    // are both without a value and the store is called with an empty time; with "morgen" the text
    // is there but at is not, and the answer is false.
    if (!incidentId || (text && !at))
        co_return unchanged(false);
    co_await m_store.planAlarm(*incidentId, at);
    co_return changed(true);
}

// ---- training day -------------------------------------------------------------

namespace {
QJsonObject failure(const QString& error) {
    return jsonObject(WindowKey::kSuccess, false, WindowKey::kError, error);
}
} // namespace

// Written from the master's records on a worker thread.
QCoro::Task<MasterHub::Reply> MasterHub::onExportExerciseDay(int, QJsonValue argument) {
    const QJsonObject map = requiredMap(argument);
    const QString path = requiredText(map, WindowKey::kPath);
    const QString name = textOf(map, WindowKey::kName).value_or(QString()).trimmed();
    // The records are collected and turned into bytes on this thread, since the store isn't shared
    // with the worker. What runs in the background is the writing of the finished bytes.
    const QByteArray bytes =
        ExerciseDayFile::write(ExerciseDayOfStore::collect(m_store, name, m_clock.now()));
    QFuture<QString> future = QtConcurrent::run([path, bytes]() -> QString {
        try {
            ExerciseDayFile::save(path, bytes);
        } catch (const ExerciseDayError& e) {
            return e.message();
        }
        return {};
    });
    const QString error = co_await future;
    if (!error.isEmpty()) {
        m_logger.error(S("[Übungstag] Export fehlgeschlagen"), error);
        co_return unchanged(failure(error));
    }
    m_logger.info(S("[Übungstag] Exportiert: ") + path);
    co_return unchanged(jsonObject(WindowKey::kSuccess, true, WindowKey::kPath, path));
}

// Read and checked on a worker thread; the window gets the day in its file form.
QCoro::Task<MasterHub::Reply> MasterHub::onReadExerciseDay(int, QJsonValue argument) {
    const QString path = requiredText(requiredMap(argument), WindowKey::kPath);
    // The clock is read here, so the worker needs nothing but two values it holds copies of.
    const QDateTime now = m_clock.now();
    // Loading and writing again means the window gets the day as the program understood it, not
    // the raw file. The pair holds the bytes and an error text, of which one is empty; the caller
    // goes by the error.
    QFuture<std::pair<QByteArray, QString>> future =
        QtConcurrent::run([path, now]() -> std::pair<QByteArray, QString> {
            try {
                return {ExerciseDayFile::write(ExerciseDayFile::load(path, now)), QString()};
            } catch (const ExerciseDayError& e) {
                return {QByteArray(), e.message()};
            }
        });
    const std::pair<QByteArray, QString> read = co_await future;
    if (!read.second.isEmpty()) {
        m_logger.warning(S("[Übungstag] Datei abgelehnt: ") + path + S(": ") + read.second);
        co_return unchanged(failure(read.second));
    }
    co_return unchanged(
        jsonObject(WindowKey::kSuccess, true, WindowKey::kDay, QJsonDocument::fromJson(read.first).object()));
}

// The day is checked again here: a window's copy is an argument like any other.
QCoro::Task<MasterHub::Reply> MasterHub::onImportExerciseDay(int, QJsonValue argument) {
    const QJsonObject map = requiredMap(argument);
    const QJsonValue file = map.value(WindowKey::kDay);
    if (!file.isObject())
        refuse(QStringLiteral("\"%1\" fehlt").arg(WindowKey::kDay));
    const auto mode = ExerciseDayImport::modeFromName(requiredText(map, WindowKey::kMode));
    if (!mode)
        refuse(QStringLiteral("\"%1\" ist weder add noch replace").arg(WindowKey::kMode));
    const auto start = parseIsoDateTime(requiredText(map, WindowKey::kStart));
    if (!start)
        refuse(QStringLiteral("\"%1\" ist keine Zeit").arg(WindowKey::kStart));
    QString fault;
    ExerciseDay day;
    try {
        // The object is turned back into text so that it passes through the same reader as a file.
        // The error is kept in a variable and acted on after the try block.
        day = ExerciseDayFile::read(QJsonDocument(file.toObject()).toJson(QJsonDocument::Compact),
                                    m_clock.now());
    } catch (const ExerciseDayError& e) {
        fault = e.message();
    }
    // A day that can't be read is a bad argument, so it is refused with an exception. A day that
    // is readable but can't be imported is answered further down as success false with a reason.
    if (!fault.isEmpty())
        refuse(fault);

    QString backup;
    // Only ExerciseDayError is handled here. A StorageError passes on to handle(), which reports
    // the failed write to the sender.
    try {
        backup = co_await m_store.importExerciseDay(day, *mode, *start);
    } catch (const ExerciseDayError& e) {
        fault = e.message();
    }
    if (!fault.isEmpty()) {
        m_logger.warning(S("[Übungstag] Nicht eingespielt: ") + fault);
        co_return unchanged(failure(fault));
    }
    m_logger.info(S("[Übungstag] Eingespielt (%1): „%2“, Übungsbeginn %3")
                      .arg(*mode == ExerciseDayImport::Mode::Add ? S("ergänzen") : S("ersetzen"), day.name,
                           toIsoText(*start)) +
                  (backup.isEmpty() ? QString() : S(", Sicherung: ") + backup));
    co_return changed(jsonObject(WindowKey::kSuccess, true, WindowKey::kPath, backup));
}

QCoro::Task<> MasterHub::launchPlanned(QString incidentId) {
    const auto incident = m_store.findIncident(incidentId);
    // The incident is looked up again when its time has come, because it may have been deleted or
    // alarmed by hand since it was planned. Only one still in status Dispatched is launched;
    // otherwise a second alarm could go out.
    if (!incident || incident->status != IncidentStatus::Dispatched) {
        m_logger.warning(S("[Übungsplan] Einsatz nicht ausgelöst, er ist nicht mehr in Vorbereitung: ") +
                         incidentId);
        co_return;
    }
    m_logger.info(S("[Übungsplan] Geplanter Alarm: Einsatz ") + incident->incidentNumber + S(" - ") +
                  incident->keyword);
    const QJsonObject argument = jsonObject(WindowKey::kIncidentId, incidentId);
    const int self = WindowFacility::kMasterId;
    // The steps go through handle() under the master's ID, so push rules and error reports work as
    // for a window. Their order counts: the second call returns after the whole alarm sequence, so
    // the workspace window opens after the activation. A StorageError in it leaves this method,
    // and no window is opened.
    co_await handle(self, WindowMethod::kSetFocusedIncident, argument);
    co_await handle(self, WindowMethod::kActivateIncident, argument);
    QJsonObject window;
    window.insert(WindowKey::kType, WindowType::kIncidentWorkspace);
    window.insert(WindowKey::kData, argument);
    co_await handle(self, WindowMethod::kCreateWindow, window);
}

void MasterHub::announcePlanned(const QString& incidentId) {
    const auto incident = m_store.findIncident(incidentId);
    if (!incident)
        return;
    // The minute is fixed wording and isn't worked out from the plan, so the caller has to call
    // this one minute ahead.
    const QString text = S("In 1 Minute: ") + incident->keyword;
    m_logger.info(S("[Übungsplan] ") + text);
    // Each notice is sent detached, so a slow window doesn't hold up the others, and a failed one
    // is dropped without a log entry.
    for (int id : m_port.facility().subWindowIds())
        startDetached(m_port.invoke(id, WindowMethod::kPlanNotice, jsonObject(WindowKey::kText, text)),
                      [](const QString&) {});
}

// ---- sequences --------------------------------------------------------------

QCoro::Task<> MasterHub::firstAlarm(QString incidentId) {
    try {
        const auto incident = m_store.findIncident(incidentId);
        if (!incident)
            throw std::runtime_error("Kein Einsatz mit der ID " + incidentId.toStdString());
        const QList<Unit> units = m_store.unitsOfIncident(incidentId);
        // followUpUnitIds stays unset here, and that is how alarmSequence() recognises a first
        // alarm. The sheet lists the units already assigned, and the announcement names the same
        // ones.
        AlarmRun run;
        run.incident = *incident;
        run.sheetUnits = units;
        run.announcement = announcementForFirstAlarm(callsignsOf(units), incident->keyword,
                                                     IncidentPlace::spoken(*incident));
        run.printLine = S("[Master IPC] 1/3 Starte Erstalarm-Druck im Spooler-Hintergrund...");
        run.printError = S("[Master IPC] Fehler beim Alarmdruck");
        run.speechLine = S("[Master IPC] 2/3 Generiere Sprachdatei via Piper (UI bleibt stumm)...");
        co_await alarmSequence(run);
    } catch (...) {
        // Logged first, since rethrowStorageFailure() leaves by exception when the write failed.
        // After any other failure the method returns normally, and onActivateIncident() answers
        // true.
        m_logger.error(S("[Master IPC] Fehler bei Erstalarmierung"), currentExceptionText());
        rethrowStorageFailure();
    }
}

QCoro::Task<> MasterHub::assignUnits(QString incidentId, QStringList unitIds) {
    try {
        const auto incident = m_store.findIncident(incidentId);
        if (!incident)
            throw std::runtime_error("Kein Einsatz mit der ID " + incidentId.toStdString());
        // Only an incident that is already active has been alarmed, so further units need an alarm
        // of their own. For one still being prepared they are just assigned and get their alarm
        // with the first one.
        if (incident->status == IncidentStatus::Active) {
            AlarmRun run;
            run.incident = *incident;
            run.followUpUnitIds = unitIds;
            QStringList newNames;
            // The sheet shows all forces, the announcement the new ones: with A and B on the
            // incident and C added, the sheet lists A, B and C and the speech names C. The single
            // condition keeps a unit that is both assigned and newly requested from being listed
            // twice. Both follow the store's order, not that of the request.
            for (const Unit& u : m_store.units()) {
                const bool isNew = unitIds.contains(u.id);
                if (u.assignedIncidentId == incidentId || isNew)
                    run.sheetUnits.append(u);
                if (isNew)
                    newNames << u.callsign;
            }
            run.announcement =
                announcementForFollowUp(newNames, incident->keyword, IncidentPlace::spoken(*incident));
            run.printLine = S("[Master IPC] Starte Druck für Nachalarmierung...");
            run.printError = S("[Master IPC] Fehler beim Nachalarmierungs-Druck");
            run.speechLine =
                S("[Master IPC] Starte Sprachausgabe für Nachalarmierung: \"") + run.announcement + S("\"");
            co_await alarmSequence(run);
        } else {
            // No sequence runs in this branch, so it writes and broadcasts itself; the route's
            // rule BySequence leaves the push to it.
            co_await m_store.assignAdditionalUnits(unitIds, incidentId);
            m_logger.info(
                S("[Master IPC] Fahrzeuge für vorbereiteten Einsatz zugeordnet (kein Alarm ausgelöst)."));
            co_await broadcastState();
        }
    } catch (...) {
        m_logger.error(S("[Master IPC] Fehler bei Fahrzeugzuweisung"), currentExceptionText());
        rethrowStorageFailure();
    }
}

// Print in the background, the pause, the announcement where someone hears
// it, then the write, so the windows change together with the gong.
QCoro::Task<> MasterHub::alarmSequence(AlarmRun run) {
    const bool followUp = run.followUpUnitIds.has_value();
    m_logger.info(run.printLine);
    if (m_outputs.alarmSheet) {
        // The print runs detached and may still be busy when the hub is gone. Its error callback
        // therefore captures the logger and a copy of the title, not this, and the logger has to
        // outlive the print.
        AppLogger* logger = &m_logger;
        QCoro::Task<> print =
            followUp
                ? m_outputs.alarmSheet->printFollowUpFax(run.incident, run.sheetUnits, m_store.getSettings())
                : m_outputs.alarmSheet->printAlarmFax(run.incident, run.sheetUnits, m_store.getSettings());
        startDetached(std::move(print), [logger, title = run.printError](const QString& error) {
            logger->error(title, error);
        });
    }
    // The pause runs from the print on; the synthesiser starts within it, and
    // its end is the earliest playback.
    QCoro::Task<> pause = preciseSleep(m_clock, m_outputs.alarmPause);
    // QCoro tasks begin when they are called, so the pause is already running and the time spent
    // asking windows counts towards it. If the pause were 3 s and the question took 0.5 s, 2.5 s
    // would be left.
    if (co_await alarmIsHeard()) {
        AppLogger* logger = &m_logger;
        const QString line = run.speechLine;
        // Handed to the announcer to be called after the pause. It holds its own copy of the line
        // and the logger's address, so it doesn't depend on this function's locals.
        std::function<void()> afterPause = [logger, line] { logger->info(line); };
        const QJsonObject settings = m_store.getSettings();
        co_await m_announcer.announce(run.announcement, run.incident.priority, settings, std::move(pause),
                                      std::move(afterPause));
    } else {
        // The pause is kept even when nobody listens, so the windows don't change earlier than
        // they would with an announcement.
        co_await std::move(pause);
    }

    // The write comes after the print has started and the announcement has been handled. If it
    // throws, the push and the hall display below are skipped, and the exception goes to the
    // method that filled the run.
    if (followUp) {
        co_await m_store.assignAdditionalUnits(*run.followUpUnitIds, run.incident.id);
    } else {
        m_logger.info(S("[Master IPC] 3/3 Aktiviere Einsatz in DB & schalte UI synchron zum Gong..."));
        co_await m_store.activateIncident(run.incident.id);
    }
    co_await broadcastState();
    // Raised after the awaited push, whose run has already called stateChanged() on the display,
    // so the alarm comes after the notice of the new state.
    if (m_outputs.hallDisplay)
        m_outputs.hallDisplay->alarmRaised(run.incident.id, followUp, run.announcement);
}

QCoro::Task<bool> MasterHub::closeIncident(int senderId, QJsonObject argument, bool closesSender) {
    // closeActiveIncident() takes no ID, so an incident named by the sender has to be selected
    // first. Without an ID the one currently active in the store is meant. An unknown ID ends with
    // false before anything changes or is pushed.
    if (const auto incidentId = textOf(argument, WindowKey::kIncidentId)) {
        const auto incident = m_store.findIncident(*incidentId);
        if (!incident)
            co_return false;
        m_store.selectIncidentForPreparation(*incident);
    }
    const bool closed = co_await m_store.closeActiveIncident();
    // Sent even if nothing was closed, because the selection above may have changed the state.
    co_await broadcastState();
    // The sender's window is closed last, after the push, and only when the incident was really
    // closed. The master window is excluded, since its closing would take the hub's own window
    // away.
    if (closed && closesSender && senderId != WindowFacility::kMasterId)
        m_port.facility().close(senderId);
    co_return closed;
}

} // namespace talvorn
