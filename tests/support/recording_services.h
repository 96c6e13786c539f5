// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/alarm_sheet/alarm_sheet_printer.h"
#include "core/outputs/print/printer_directory.h"
#include "core/outputs/report/incident_report_writer.h"
#include "core/outputs/tts/speech_output.h"

#include <QElapsedTimer>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>

namespace talvorn::test {

// One clock and one list of what happened, shared by all doubles of a test,
// so the order and spacing of outputs can be checked.
class EventLog {
public:
    EventLog() { m_clock.start(); }
    void add(const QString& what) { m_events.append({what, m_clock.elapsed()}); }
    QStringList names() const;
    // Milliseconds since the log was made when `what` first happened, or -1.
    qint64 timeOf(const QString& what) const;
    void clear() { m_events.clear(); }

private:
    struct Event {
        QString what;
        qint64 ms;
    };
    QElapsedTimer m_clock;
    QList<Event> m_events;
};

// Tells a double's coroutine, after a wait, whether the double is still there:
// the master window that owns it may have closed meanwhile.
class Lifetime {
public:
    std::weak_ptr<void> token() const { return m_token; }

private:
    std::shared_ptr<int> m_token = std::make_shared<int>(0);
};

// A gate a double waits at while the test keeps it closed (open at first).
class Gate : public QObject {
    Q_OBJECT
public:
    bool isOpen() const { return m_open; }
    void close() { m_open = false; }
    void open() {
        m_open = true;
        Q_EMIT opened();
    }
    QCoro::Task<> wait();
Q_SIGNALS:
    void opened();

private:
    bool m_open = true;
};

class RecordingAlarmSheet : public AlarmSheetPrinter {
public:
    struct Call {
        Incident incident;
        QList<Unit> units;
        QJsonObject settings;
        bool followUp = false;
    };
    explicit RecordingAlarmSheet(EventLog* log = nullptr) : m_log(log) {}
    QCoro::Task<> printAlarmFax(Incident incident, QList<Unit> units, QJsonObject settings) override;
    QCoro::Task<> printFollowUpFax(Incident incident, QList<Unit> units, QJsonObject settings) override;
    // Answers that every named printer took the sheet.
    QCoro::Task<int> printTestSheet(QJsonObject settings) override;

    QList<Call> calls;
    QList<QJsonObject> testSheets;
    int finished = 0;
    // Closed: every print waits until the test opens it.
    Gate gate;
    bool fail = false;

private:
    EventLog* m_log;
};

class RecordingSpeech : public SpeechOutput {
public:
    explicit RecordingSpeech(EventLog* log = nullptr) : m_log(log) {}
    QCoro::Task<> speak(QString text) override;
    QCoro::Task<> audition(QString text, std::optional<PronunciationList> list) override;
    QCoro::Task<> speakAfter(QString text, AlarmGong gong, QCoro::Task<> pause) override;
    bool isPlaying() override { return playing && playing(); }
    void chime() override { ++chimes; }
    int chimes = 0;
    // The gong of every alarm announcement, in order.
    QList<AlarmGong> gongs;

    QStringList texts;
    // Auditions, as they would be spoken (the list given, or the stored one).
    QStringList auditions;
    // What the stored pronunciation list is for this double.
    PronunciationList stored;
    // Whether the last announcement is still heard; unset: never.
    std::function<bool()> playing;
    // Runs when speak() is entered (e.g. to look at the master's state then).
    std::function<void(const QString&)> onSpeak;

private:
    EventLog* m_log;
    Lifetime m_lifetime;
};

class RecordingPrinterDirectory : public PrinterDirectory {
public:
    QCoro::Task<QList<PrinterInfo>> getPrinters() override;
    QList<PrinterInfo> printers;
    bool fail = false;
    bool noPrintingSystem = false; // throws PrintingSystemUnavailable
    int calls = 0;

private:
    Lifetime m_lifetime;
};

class RecordingReportWriter : public IncidentReportWriter {
public:
    struct Call {
        Incident incident;
        QList<ProtocolEntry> protocol;
        QJsonObject settings;
        QList<Unit> units;
    };
    explicit RecordingReportWriter(EventLog* log = nullptr) : m_log(log) {}
    QCoro::Task<std::optional<QString>> generateAndSaveReport(Incident incident,
                                                              QList<ProtocolEntry> protocol,
                                                              QJsonObject settings,
                                                              QList<Unit> units) override;

    QList<Call> calls;
    bool fail = false;

private:
    EventLog* m_log;
    Lifetime m_lifetime;
};

} // namespace talvorn::test
