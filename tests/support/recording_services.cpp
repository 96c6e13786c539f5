// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/recording_services.h"

#include "core/settings/settings_catalogue.h"

#include <QCoro/QCoroSignal>
#include <QCoro/QCoroTimer>
#include <chrono>
#include <stdexcept>

namespace talvorn::test {

QStringList EventLog::names() const {
    QStringList out;
    for (const auto& e : m_events)
        out << e.what;
    return out;
}

qint64 EventLog::timeOf(const QString& what) const {
    for (const auto& e : m_events)
        if (e.what == what)
            return e.ms;
    return -1;
}

QCoro::Task<> Gate::wait() {
    // A loop, because the gate may be closed again between the signal and the moment this
    // coroutine resumes. An open gate lets the caller through without suspending.
    while (!m_open)
        co_await qCoro(this, &Gate::opened);
}

QCoro::Task<> RecordingAlarmSheet::printAlarmFax(Incident incident, QList<Unit> units, QJsonObject settings) {
    calls.append({incident, units, settings});
    if (m_log)
        m_log->add(QString::fromUtf8("print"));
    co_await gate.wait();
    // Counted and logged before the check of fail, so a print that throws is in finished too. As
    // fail is read after the gate, a test can still set it while the print is held.
    ++finished;
    if (m_log)
        m_log->add(QString::fromUtf8("print done"));
    if (fail)
        throw std::runtime_error("Drucker brennt");
}

QCoro::Task<> RecordingAlarmSheet::printFollowUpFax(Incident incident, QList<Unit> units,
                                                    QJsonObject settings) {
    // Tasks start at once: the call is recorded before the first wait.
    QCoro::Task<> run = printAlarmFax(std::move(incident), std::move(units), std::move(settings));
    // Must come before the wait: the entry just added is still the last one here, but another
    // print could add its own while this one is held at the gate.
    calls.last().followUp = true;
    co_await std::move(run);
}

QCoro::Task<int> RecordingAlarmSheet::printTestSheet(QJsonObject settings) {
    testSheets.append(settings);
    co_return static_cast<int>(SettingsCatalogue::printerNamesForSheet(settings).size());
}

QCoro::Task<> RecordingSpeech::speak(QString text) {
    texts << text;
    if (m_log)
        m_log->add(QString::fromUtf8("speak"));
    if (onSpeak)
        onSpeak(text);
    // The weak token lives in the coroutine's own frame, so it can be checked after the wait
    // without touching the double.
    const std::weak_ptr<void> alive = m_lifetime.token();
    co_await QCoro::sleepFor(std::chrono::milliseconds(20));
    if (alive.expired())
        co_return;
    if (m_log)
        m_log->add(QString::fromUtf8("speak started"));
}

QCoro::Task<> RecordingSpeech::speakAfter(QString text, AlarmGong gong, QCoro::Task<> pause) {
    // The gong is recorded at once but the text only after the pause, so gongs can be ahead of
    // texts meanwhile.
    gongs << gong;
    const std::weak_ptr<void> alive = m_lifetime.token();
    co_await std::move(pause);
    if (alive.expired())
        co_return;
    co_await speak(std::move(text));
}

QCoro::Task<> RecordingSpeech::audition(QString text, std::optional<PronunciationList> list) {
    // A list that is given replaces the stored one entirely, even if it is empty.
    auditions << (list ? *list : stored).apply(text);
    if (m_log)
        m_log->add(QString::fromUtf8("audition"));
    co_return;
}

QCoro::Task<QList<PrinterInfo>> RecordingPrinterDirectory::getPrinters() {
    ++calls;
    const std::weak_ptr<void> alive = m_lifetime.token();
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    if (alive.expired())
        co_return {};
    // Checked before fail: with both set, the caller gets PrintingSystemUnavailable.
    if (noPrintingSystem)
        throw PrintingSystemUnavailable();
    if (fail)
        throw std::runtime_error("Spooler aus");
    co_return printers;
}

QCoro::Task<std::optional<QString>>
RecordingReportWriter::generateAndSaveReport(Incident incident, QList<ProtocolEntry> protocol,
                                             QJsonObject settings, QList<Unit> units) {
    calls.append({incident, protocol, settings, units});
    if (m_log)
        m_log->add(QString::fromUtf8("report"));
    const std::weak_ptr<void> alive = m_lifetime.token();
    co_await QCoro::sleepFor(std::chrono::milliseconds(1));
    if (alive.expired())
        co_return std::nullopt;
    if (fail)
        throw std::runtime_error("PDF kaputt");
    // A fixed answer; no report is written at this path.
    co_return QString::fromUtf8("/tmp/bericht.pdf");
}

} // namespace talvorn::test
