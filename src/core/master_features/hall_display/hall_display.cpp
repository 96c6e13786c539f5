// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_display.h"

#include "core/async/detached.h"
#include "core/database/database_helper.h"
#include "core/ipc/window_protocol.h"
#include "core/log/app_logger.h"
#include "core/master_features/hall_display/hall_display_key.h"
#include "core/master_features/hall_display/wav_encoder.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/state/incident_provider.h"

#include <QDebug>
#include <QHostAddress>
#include <QJsonArray>
#include <QNetworkInterface>
#include <QRegularExpression>
#include <QUrl>
#include <algorithm>

namespace talvorn {

// Joins the master's data to the hall display server: the settings decide whether it listens, on
// which port and with which key, while incidents and alarms become the JSON it sends. State
// changes come in through stateChanged, which applies the settings first and then either publishes
// a new state or marks the old one outdated. An outdated state is rebuilt when the server asks for
// it with stateWanted. Speech has to reach speechSynthesised before alarmRaised is called with its
// text, because the alarm takes the file name from there. renewKey is a coroutine that comes back
// to applySettings once the key is saved.
HallDisplay::HallDisplay(IncidentProvider& store, DatabaseHelper& database, Clock& clock, AppLogger& logger,
                         QObject* parent)
    : QObject(parent), m_store(store), m_db(database), m_clock(clock), m_logger(logger), m_server(clock) {
    // The server reads its state right after emitting this signal, so publishState must have run
    // by the time the emit returns. A queued connection would let the outdated state go out.
    connect(&m_server, &HallDisplayServer::stateWanted, this,
            [this] { m_server.publishState(buildState()); });
    connect(&m_server, &HallDisplayServer::displaysChanged, this, &HallDisplay::statusChanged);
    connect(&m_server, &HallDisplayServer::announcementFetched, this, [](const QString& address) {
        qDebug().noquote() << QStringLiteral("[HallDisplay] Ansage abgerufen von %1").arg(address);
    });
}

HallDisplay::~HallDisplay() = default;

void HallDisplay::stateChanged() {
    applySettings();
    // Without a display the state is not built; the mark makes the server ask for it as soon as a
    // request or a new display needs one.
    if (m_server.displayCount() > 0)
        m_server.publishState(buildState());
    else
        m_server.invalidateState();
}

void HallDisplay::applySettings() {
    const QJsonObject settings = m_store.getSettings();
    if (!SettingsCatalogue::hallDisplayEnabled(settings)) {
        if (m_server.isListening()) {
            m_server.stop();
            m_logger.info(QStringLiteral("[Hallenmonitor] Abgeschaltet."));
            Q_EMIT statusChanged();
        }
        // Forgetting the port makes the next switch-on count as a port change, so the server
        // starts again even on the same port.
        m_port = 0;
        return;
    }
    const QString key = SettingsCatalogue::hallDisplayKey(settings);
    // No start without a key: renewKey calls applySettings again after saving, and that call gets
    // past here. Until then m_creatingKey keeps further state changes from making a second key.
    if (key.isEmpty()) {
        // Switched on for the first time: the key is made here, never sent in a message.
        if (!m_creatingKey)
            startDetached(renewKey());
        return;
    }
    // Set before the start, so the server has the current key from its first connection on. An
    // unchanged key leaves the displays connected.
    m_server.setKey(key);
    const quint16 port = SettingsCatalogue::hallDisplayPort(settings);
    if (port == m_port)
        return;
    // Kept even when the start fails: later state changes then return above instead of trying and
    // logging the same error each time. Another port, or switching off and on, tries again.
    m_port = port;
    if (m_server.start(port))
        m_logger.info(QStringLiteral("[Hallenmonitor] Bereit auf Port %1.").arg(port));
    else
        m_logger.error(QStringLiteral("[Hallenmonitor] Port %1 konnte nicht geöffnet werden").arg(port),
                       m_server.errorString());
    Q_EMIT statusChanged();
}

QCoro::Task<bool> HallDisplay::renewKey() {
    m_creatingKey = true;
    const QString key = HallDisplayKey::generate();
    // Disconnect at once, not only when the saved setting comes back.
    m_server.setKey(key);
    bool saved = true;
    try {
        co_await m_store.saveSetting(QString(SettingsCatalogue::kHallDisplayKey), key);
        m_logger.info(
            QStringLiteral("[Hallenmonitor] Neuer Schlüssel erzeugt; alle Anzeigen wurden getrennt."));
        m_creatingKey = false;
        // Starts the server if this was its first key; if it already runs on the configured port,
        // it is not restarted.
        applySettings();
    } catch (...) {
        // The server keeps the new key until the next applySettings, which goes by the stored
        // settings again.
        saved = false;
        m_logger.error(QStringLiteral("[Hallenmonitor] Schlüssel konnte nicht gespeichert werden"),
                       currentExceptionText());
    }
    m_creatingKey = false;
    Q_EMIT statusChanged();
    co_return saved;
}

// m_recentAlarms can still hold alarms whose card has run out, as only alarmRaised removes them;
// the current time is passed along with them.
QJsonObject HallDisplay::buildState() const {
    return HallProjection::state(
        m_store.units(), m_store.incidents(), m_recentAlarms, m_db.latestFirstAlarms(), m_clock.now(),
        SettingsCatalogue::expectedTimes(m_store.getSettings()), m_store.radioChannels());
}

void HallDisplay::alarmRaised(const QString& incidentId, bool followUp, const QString& announcement) {
    const QDateTime now = m_clock.now();
    HallAlarm alarm;
    alarm.serial = ++m_alarmSerial;
    alarm.incidentId = incidentId;
    alarm.followUp = followUp;
    alarm.raisedAt = now;
    // The sound belongs to this alarm only if the latest speech was made from the same text;
    // otherwise the displays would play the announcement of another alarm.
    if (!m_speechName.isEmpty() && m_speechText == announcement)
        alarm.sound = m_speechName;
    // Clearing out expired alarms at each new one keeps the list from growing for as long as the
    // program runs.
    m_recentAlarms.erase(
        std::remove_if(m_recentAlarms.begin(), m_recentAlarms.end(),
                       [&](const HallAlarm& a) { return !HallProjection::showsCard(a, now); }),
        m_recentAlarms.end());
    m_recentAlarms.append(alarm);
    // The alarm is already in the list, so a state built later for a new display still takes it
    // into account.
    if (m_server.displayCount() == 0) {
        m_server.invalidateState();
        return;
    }
    const QJsonObject card = HallProjection::alarmCard(alarm, m_store.units(), m_store.incidents());
    // The state goes first, so the displays have the current incidents when the card arrives. The
    // card itself is sent once and not kept.
    m_server.publishState(buildState());
    if (!card.isEmpty())
        m_server.publishAlarm(card);
}

void HallDisplay::speechSynthesised(const QString& text, const QVector<qint16>& samples) {
    // Without samples the earlier announcement stays available under its own text and name.
    if (samples.isEmpty())
        return;
    m_speechText = text;
    // The number rises each time, announcement-1.wav and then announcement-2.wav, so an old name
    // can't fetch a newer announcement.
    m_speechName = QStringLiteral("announcement-%1.wav").arg(++m_speechSerial);
    m_server.setAnnouncement(m_speechName, WavEncoder::mono16(samples, kSpeechRate));
}

bool HallDisplay::isValidAddress(const QString& address) {
    // IP addresses, IPv6 among them, are settled here, since the pattern below allows no colons.
    if (QHostAddress probe; probe.setAddress(address))
        return true;
    static const QRegularExpression hostName(
        QStringLiteral("^(?=.{1,253}$)[A-Za-z0-9](?:[A-Za-z0-9-]{0,61}[A-Za-z0-9])?(?:\\.[A-Za-z0-9](?:[A-Za-"
                       "z0-9-]{0,61}[A-Za-z0-9])?)*\\.?$"));
    // The pattern sees the ASCII form, so umlauts pass in their xn-- spelling and lengths count in
    // that form. A label may have 1 + 61 + 1 = 63 characters; wache_1 fails for its underscore.
    const QByteArray ace = QUrl::toAce(address);
    return !ace.isEmpty() && hostName.match(QString::fromLatin1(ace)).hasMatch();
}

QString HallDisplay::shownAddress() const {
    const QString stored = SettingsCatalogue::hallDisplayAddress(m_store.getSettings());
    // A stored address no link can carry would give "http://:port/…".
    if (!stored.isEmpty() && isValidAddress(stored))
        return stored;
    // The first address of this machine that others in the network can reach.
    for (const QNetworkInterface& nic : QNetworkInterface::allInterfaces()) {
        const auto flags = nic.flags();
        if (!flags.testFlag(QNetworkInterface::IsUp) || !flags.testFlag(QNetworkInterface::IsRunning) ||
            flags.testFlag(QNetworkInterface::IsLoopBack))
            continue;
        // Interfaces are tried in the order the system lists them; one with only IPv6 addresses is
        // passed over.
        for (const QNetworkAddressEntry& entry : nic.addressEntries())
            if (entry.ip().protocol() == QAbstractSocket::IPv4Protocol)
                return entry.ip().toString();
    }
    // A link with this name opens only on the machine itself.
    return QStringLiteral("localhost");
}

QString HallDisplay::link() const {
    const QString key = SettingsCatalogue::hallDisplayKey(m_store.getSettings());
    if (key.isEmpty())
        return {};
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(shownAddress());
    url.setPort(SettingsCatalogue::hallDisplayPort(m_store.getSettings()));
    // The key abc gives /abc/, the form the server answers with the page; /abc would cost a
    // redirect first.
    url.setPath(QLatin1Char('/') + key + QLatin1Char('/'));
    return url.toString();
}

QCoro::Task<QList<DisplayAcknowledgement>> HallDisplay::probe(QJsonObject card,
                                                              std::chrono::milliseconds limit) {
    // Nothing of this object is touched after the wait, since the server's probe can also end
    // because the object was destroyed.
    const QList<HallDisplayServer::ProbeAnswer> answers = co_await m_server.probe(std::move(card), limit);
    QList<DisplayAcknowledgement> acks;
    for (const HallDisplayServer::ProbeAnswer& answer : answers) {
        DisplayAcknowledgement ack;
        ack.name = QStringLiteral("Hallenanzeige %1").arg(answer.address);
        // A display that stayed connected but silent has shown false and no error; its time is
        // then the whole wait.
        ack.shown = answer.shown;
        ack.afterMs = answer.afterMs;
        if (answer.dropped)
            ack.error = QStringLiteral("Verbindung getrennt");
        acks.append(ack);
    }
    co_return acks;
}

QJsonObject HallDisplay::status() const {
    QJsonArray displays;
    for (const HallDisplayServer::Display& d : m_server.displays())
        displays.append(QJsonObject{{QString(WindowKey::kAddress), d.address},
                                    {QString(WindowKey::kConnectedAt), d.connectedAt.toMSecsSinceEpoch()},
                                    {QString(WindowKey::kLastAnswer), d.lastAnswer.toMSecsSinceEpoch()}});
    // The port comes from the settings and is reported even while nothing listens; the link stays
    // empty until then.
    const QJsonObject settings = m_store.getSettings();
    return QJsonObject{{QString(WindowKey::kEnabled), SettingsCatalogue::hallDisplayEnabled(settings)},
                       {QString(WindowKey::kListening), m_server.isListening()},
                       {QString(WindowKey::kPort), SettingsCatalogue::hallDisplayPort(settings)},
                       {QString(WindowKey::kError), m_server.errorString()},
                       {QString(WindowKey::kLink), m_server.isListening() ? link() : QString()},
                       {QString(WindowKey::kDisplays), displays}};
}

} // namespace talvorn
