#pragma once

#include "core/ipc/window_facility.h"

#include <QByteArray>
#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QUrl>
#include <chrono>
#include <functional>

namespace talvorn {

class AlarmSheetPrinter;
class AppLogger;
class DatabaseHelper;
class IncidentProvider;
class PrinterDirectory;
class RadioStick;
class SpeechOutput;

// The master's side of the window messages: performs every change on the
// master's state store, drives print and speech, and pushes the full state to
// every sub-window after each change.
class MasterHub : public QObject {
    Q_OBJECT
public:
    // Every output may be null: that output is then simply absent.
    struct Outputs {
        AlarmSheetPrinter* alarmSheet = nullptr;
        SpeechOutput* speech = nullptr;
        PrinterDirectory* printers = nullptr;
        RadioStick* radioStick = nullptr;
        std::function<bool(const QUrl&)> openUrl;
        std::chrono::milliseconds alarmPause{300};
    };

    MasterHub(const WindowPort& port, IncidentProvider& store, DatabaseHelper& database, AppLogger& logger,
              Outputs outputs, QObject* parent = nullptr);

    // Subscribes to the database's changes and installs the master handler.
    void setupMasterIPCHandlers();

    QCoro::Task<QJsonValue> handle(int senderId, QString method, QJsonValue argument);

    // The state snapshot as a map, and as JSON text with the records' key order.
    QJsonObject collectFullState() const;
    QByteArray collectFullStateJson() const;
    // Ends once every sub-window has been sent a snapshot taken after the call.
    // Requests made while a push is under way share the one push that follows it.
    QCoro::Task<> broadcastState();
    QCoro::Task<bool> findAlarmMonitor();

    static QString announcementForFirstAlarm(const QStringList& callsigns, const QString& keyword,
                                             const QString& address);
    static QString announcementForFollowUp(const QStringList& callsigns, const QString& keyword,
                                           const QString& address);

private:
    QCoro::Task<> firstAlarm(QString incidentId);
    QCoro::Task<> assignUnits(QString incidentId, QStringList unitIds);
    QCoro::Task<bool> closeIncident(int senderId, QJsonObject argument, bool closesSender);
    QCoro::Task<QJsonValue> createWindow(QJsonObject argument);
    QCoro::Task<QJsonValue> printers();
    QCoro::Task<> reprint(QString incidentId);
    QCoro::Task<> speechOnly(QString text);
    QJsonObject radioSettings(QJsonObject settings) const;
    void startPush();
    QCoro::Task<> runPushes();
    QCoro::Task<> pushOnce();

    const WindowPort& m_port;
    IncidentProvider& m_store;
    DatabaseHelper& m_db;
    AppLogger& m_logger;
    Outputs m_outputs;
    // Push requests made, and how many of them a finished push has served.
    quint64 m_pushesRequested = 0;
    quint64 m_pushesServed = 0;
    bool m_pushRunning = false;

Q_SIGNALS:
    void pushServed();
};

} // namespace talvorn
