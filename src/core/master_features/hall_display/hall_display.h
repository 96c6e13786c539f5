// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/hub/state_display.h"
#include "core/master_features/chain_check/display_acknowledgement.h"
#include "core/master_features/hall_display/hall_display_server.h"
#include "core/master_features/hall_display/hall_projection.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QVector>

namespace talvorn {

class AppLogger;
class Clock;
class DatabaseHelper;
class IncidentProvider;

// The master's hall display: follows its settings (on/off, port, key), feeds the
// server from the state pushes and alarms of the hub, keeps the announcement of
// the latest alarm, and reports its state to the settings card.
class HallDisplay : public QObject, public StateDisplay {
    Q_OBJECT
public:
    static constexpr quint32 kSpeechRate = 22050;

    // `database`: the master's, for when each incident was alarmed.
    HallDisplay(IncidentProvider& store, DatabaseHelper& database, Clock& clock, AppLogger& logger,
                QObject* parent = nullptr);
    ~HallDisplay() override;

    // After every change of the master's state: applies the settings and brings
    // the displays up to date (built only while one is connected).
    void stateChanged() override;
    // The hub alarmed an incident (after its activation or follow-up was pushed).
    void alarmRaised(const QString& incidentId, bool followUp, const QString& announcement) override;
    // The speech pipeline synthesised `text` (22,050 Hz mono).
    void speechSynthesised(const QString& text, const QVector<qint16>& samples);
    // A new key: every display is disconnected; saved in the settings. False
    // (and logged) when it could not be saved.
    QCoro::Task<bool> renewKey() override;

    // The master's health items, for the band of every display (sent with the heartbeat).
    void setHealth(const QJsonArray& items) { m_server.setHealth(items); }
    // The probe card of "Alarmkette prüfen" to every display, one answer each.
    QCoro::Task<QList<DisplayAcknowledgement>> probe(QJsonObject card, std::chrono::milliseconds limit);

    bool hasDisplays() const override { return m_server.displayCount() > 0; }
    // For the settings card: {"enabled", "listening", "port", "error", "link", "displays": [...]}.
    QJsonObject status() const override;
    // The address a display opens; empty while there is no key.
    QString link() const;
    // An address a link can carry: an IP address or a host name (at most 253
    // characters, labels of letters, digits and hyphens; umlauts allowed).
    static bool isValidAddress(const QString& address);
    HallDisplayServer& server() { return m_server; }

Q_SIGNALS:
    void statusChanged();

private:
    void applySettings();
    QJsonObject buildState() const;
    QString shownAddress() const;

    IncidentProvider& m_store;
    DatabaseHelper& m_db;
    Clock& m_clock;
    AppLogger& m_logger;
    HallDisplayServer m_server;
    QList<HallAlarm> m_recentAlarms;
    quint64 m_alarmSerial = 0;
    quint64 m_speechSerial = 0;
    QString m_speechText;
    QString m_speechName;
    quint16 m_port = 0;
    bool m_creatingKey = false;
};

} // namespace talvorn
