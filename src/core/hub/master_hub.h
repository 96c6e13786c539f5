// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ipc/snapshot_encoder.h"
#include "core/ipc/window_facility.h"
#include "core/model/incident.h"
#include "core/model/unit.h"
#include "core/outputs/tts/alarm_announcer.h"
#include "core/state/alarm_sequence.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonArray>
#include <QJsonObject>
#include <QLatin1StringView>
#include <QList>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <coroutine>
#include <functional>
#include <optional>
#include <span>

namespace talvorn {

class AlarmSheetPrinter;
class AppLogger;
class Clock;
class DatabaseHelper;
class DayReportService;
class IncidentProvider;
class PrinterDirectory;
class RadioStick;
class SpeechOutput;
class StateDisplay;

// The master's side of the window messages: performs every change on the
// master's state store, drives print and speech, and pushes the new state to
// every sub-window after each change (what changed, or the full snapshot to a
// window that does not hold the state before).
class MasterHub : public QObject, public AlarmSequence {
    Q_OBJECT
public:
    // Every output may be null: that output is then simply absent.
    struct Outputs {
        AlarmSheetPrinter* alarmSheet = nullptr;
        SpeechOutput* speech = nullptr;
        PrinterDirectory* printers = nullptr;
        RadioStick* radioStick = nullptr;
        StateDisplay* hallDisplay = nullptr; // the hall display
        DayReportService* dayReport = nullptr;
        // "Alarmkette prüfen" with the stored settings: the answer it sends.
        std::function<QCoro::Task<QJsonObject>(QJsonObject settings)> checkAlarmChain;
        // The health strip's items, and a window's sign of its web services.
        std::function<QJsonArray()> health;
        std::function<void(const QString& key, bool ok)> healthSign;
        std::function<bool(const QUrl&)> openUrl;
        std::chrono::milliseconds alarmPause{300};
    };

    MasterHub(const WindowPort& port, IncidentProvider& store, DatabaseHelper& database, AppLogger& logger,
              Clock& clock, Outputs outputs, QObject* parent = nullptr);

    // Subscribes to the database's changes and installs the master handler.
    ~MasterHub() override;
    void setupMasterIPCHandlers();

    // The store's alarms in the master run the sequences below.
    QCoro::Task<> alarmIncident(QString incidentId) override;
    QCoro::Task<> alarmUnits(QString incidentId, QStringList unitIds) override;

    // How the other windows learn of what a message changed.
    enum class PushRule {
        None,       // nothing to push
        Started,    // a push starts; the answer does not wait for it
        Awaited,    // the answer follows the push, so the sender already shows the change
        BySequence, // the handler pushes at its own point of the sequence
    };

    // Unknown methods are answered null. A change that did not reach the database is
    // also reported to the window that asked for it (WindowMethod::kWriteFailed;
    // writeFailed() for the master itself).
    QCoro::Task<QJsonValue> handle(int senderId, QString method, QJsonValue argument);
    // Every method `handle` answers, in the order of its table.
    static QList<QLatin1StringView> handledMethods();

    // The state snapshot as a map, and as JSON text with the records' key order.
    QJsonObject collectFullState() const;
    QByteArray collectFullStateJson() const;
    // Ends once every sub-window has been sent a snapshot taken after the call.
    // Requests made while a push is under way share the one push that follows it.
    QCoro::Task<> broadcastState();
    // A push is under way or about to start.
    bool isPushing() const { return m_pushRunning; }
    QCoro::Task<bool> findAlarmMonitor();
    // An alarm monitor window is open, or a hall display is connected.
    QCoro::Task<bool> alarmIsHeard();

    static QString announcementForFirstAlarm(const QStringList& callsigns, const QString& keyword,
                                             const QString& address);
    // Spoken by the settings window's "Testdurchsage".
    static constexpr QLatin1StringView kTestAnnouncementText{
        "Achtung. Dies ist eine Testdurchsage der Leitstelle. Es liegt kein Einsatz vor."};
    static QString announcementForFollowUp(const QStringList& callsigns, const QString& keyword,
                                           const QString& address);
    // The answer of "audition_announcement" while an alarm is heard.
    // UTF-8.
    static constexpr const char* kAuditionRefusedText =
        "Während eine Alarmdurchsage läuft, kann nichts vorgehört werden.";

    // The exercise plan's launch: the messages of the overview's start button,
    // sent by the master to itself. An incident no longer in preparation is left alone.
    QCoro::Task<> launchPlanned(QString incidentId);
    // "In 1 Minute: {keyword}" to every sub-window; not awaited.
    void announcePlanned(const QString& incidentId);

private:
    // A handler's answer, and whether it changed what the windows show.
    struct Reply {
        QJsonValue answer;
        bool changed = false;
    };
    using Handler = QCoro::Task<Reply> (MasterHub::*)(int senderId, QJsonValue argument);
    struct Route {
        QLatin1StringView method;
        Handler handler;
        PushRule push;
    };
    static std::span<const Route> routes();
    static const Route* routeOf(const QString& method);
    static Reply unchanged(QJsonValue answer);
    static Reply changed(QJsonValue answer, bool didChange = true);

    // One handler per method; the table in the source names them.
    QCoro::Task<Reply> onGetState(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onCreateWindow(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onSetFocusedIncident(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onAddLogEntry(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onUpdateUnitStatus(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onOpenBrowserUrl(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onUnassignUnit(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onCloseIncident(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onCloseActiveIncident(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onReopenIncident(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onAssignUnits(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onActivateIncident(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onTriggerAlarmAudio(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onTestAnnouncement(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onPrintTestSheet(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onCheckAlarmChain(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onGetHealth(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onReportHealthSign(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onAuditionAnnouncement(int senderId, QJsonValue argument);
    // Starts the speech when the alarm is heard (alarmIsHeard); answers whether it did.
    QCoro::Task<bool> speakIfMonitored(QString text);
    QCoro::Task<Reply> onCulConnect(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onCulDisconnect(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onGetPrinters(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onSaveSetting(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onReprintAlarmFax(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onLogMessage(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onHallDisplayStatus(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onRenewHallDisplayKey(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onMakeDayReport(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onOpenDayReport(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onCreateBackup(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onRestoreBackup(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onPlanAlarm(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onExportExerciseDay(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onReadExerciseDay(int senderId, QJsonValue argument);
    QCoro::Task<Reply> onImportExerciseDay(int senderId, QJsonValue argument);
    // The forwarded record writes: a record map, or a bare id.
    template <typename Record, QCoro::Task<> (IncidentProvider::*Save)(Record)>
    QCoro::Task<Reply> onSaveRecord(int senderId, QJsonValue argument);
    template <QCoro::Task<> (IncidentProvider::*Change)(QString)>
    QCoro::Task<Reply> onChangeById(int senderId, QJsonValue argument);

    void reportWriteFailure(int senderId, const QString& message);
    QCoro::Task<> firstAlarm(QString incidentId);
    QCoro::Task<> assignUnits(QString incidentId, QStringList unitIds);
    // One alarm: the first of an incident, or a follow-up calling these units.
    struct AlarmRun {
        Incident incident;
        QList<Unit> sheetUnits;
        QString announcement;
        std::optional<QStringList> followUpUnitIds;
        QString printLine;
        QString printError;
        QString speechLine;
    };
    QCoro::Task<> alarmSequence(AlarmRun run);
    QCoro::Task<bool> closeIncident(int senderId, QJsonObject argument, bool closesSender);
    QJsonObject radioSettings(QJsonObject settings) const;
    // The state for the encoder, with the records touched since its last update.
    SnapshotEncoder::State snapshotState();
    // After each write: what it touched, for the encoder's next update.
    void noteTouched();
    // The current state as a map, for the answers that carry it: the
    // encoder's maps of the records, each read from its text once.
    QJsonObject currentStateMap();
    // A new window's argument text; "init_state": true becomes the master's
    // state, in the encoder's form and first, so the window reads it straight
    // from the text.
    QString windowArgumentText(QJsonObject request);
    void startPush();
    QCoro::Task<> runPushes();
    QCoro::Task<> pushOnce();

    // Suspends until the next push has been served; each waiter is resumed once,
    // on a later turn of the event loop.
    struct NextPush {
        MasterHub* hub;
        bool await_ready() const noexcept { return false; }
        void await_suspend(std::coroutine_handle<> waiting);
        void await_resume() const noexcept {}
    };
    void wakePushWaiters();

    const WindowPort& m_port;
    // The snapshot texts of the last push, kept for the next one.
    SnapshotEncoder m_encoder;
    // The records written since the encoder's last update; none: unknown.
    std::optional<SnapshotEncoder::Touched> m_touched;
    IncidentProvider& m_store;
    DatabaseHelper& m_db;
    AppLogger& m_logger;
    Clock& m_clock;
    Outputs m_outputs;
    AlarmAnnouncer m_announcer;
    // Push requests made, and how many of them a finished push has served.
    quint64 m_pushesRequested = 0;
    quint64 m_pushesServed = 0;
    bool m_pushRunning = false;
    QList<std::coroutine_handle<>> m_pushWaiters;

Q_SIGNALS:
    // A change the master window itself asked for did not reach the database.
    void writeFailed(const QString& message);
};

} // namespace talvorn
