// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/chain_check/alarm_chain_check.h"

#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/log/app_logger.h"
#include "core/outputs/alarm_sheet/alarm_sheet_printer.h"
#include "core/outputs/print/spooler_jobs.h"
#include "core/outputs/radio/radio_stick.h"
#include "core/outputs/tts/speech_output.h"
#include "core/platform/clock.h"
#include "core/settings/settings_catalogue.h"
#include "core/text/utf8_text.h"

#include <QCoro/QCoroTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QLocale>
#include <algorithm>
#include <vector>

namespace talvorn {

namespace {

using Outcome = ChainCheckRow::Outcome;

// Sends a probe alarm to printers, speech, displays and radio stick side by side and turns what
// each one reports into rows that are passed, failed or skipped. The run starts one coroutine per
// step, collects their rows in a fixed order whichever ends first, then logs and counts them and
// calls the finished callback. Requests come in through answer, which refuses a second check while
// one is running; run itself does not test for that. The coroutines use the members across their
// waits, so the object must outlive a check.
const char* const kLogTag = "[Alarmkette] ";
const char* const kStarted = "PROBEALARM gestartet (kein Einsatz, keine Statusänderung)";
const char* const kAlreadyRunning = "Die Alarmkette wird bereits geprüft.";
const char* const kSummary = "Ergebnis: %1 von %2 Schritten bestätigt";

const char* const kPrinter = "Drucker %1";
const char* const kPrinters = "Drucker";
const char* const kPrinted = "gedruckt in %1 s";
const char* const kNotPrinted = "nicht gedruckt – %1";
const char* const kStuck = "nach %1 s noch %2";
const char* const kSheetsOff = "Alarmdepeschen ausgeschaltet";
const char* const kNoPrinterChosen = "keiner gewählt";
const char* const kNoSpooler = "kein Drucksystem verfügbar";
const char* const kNoSheet = "Probedepesche nicht erstellt – %1";

const char* const kSynthesis = "Sprachsynthese";
const char* const kSynthesised = "%1 s";
const char* const kSynthesisFailed = "fehlgeschlagen";
const char* const kGong = "Gong";
const char* const kSpeech = "Durchsage";
const char* const kPlayed = "%1 s abgespielt";
const char* const kPartlyPlayed = "nur %1 von %2 s abgespielt";
const char* const kNotPlayed = "nicht abgespielt – %1";

const char* const kAlarmMonitor = "Alarm-Monitor";
const char* const kHallDisplay = "Hallenanzeige";
const char* const kShown = "angezeigt nach %1 s";
const char* const kNoAnswer = "keine Bestätigung nach %1 s";
const char* const kNotShown = "nicht angezeigt – %1";
const char* const kNoMonitor = "keiner geöffnet";
const char* const kNoHallDisplay = "keine verbunden";

const char* const kRadioStick = "Funkstick";
const char* const kAnswered = "antwortet nach %1 s (%2)";
const char* const kNoStickAnswer = "keine Antwort nach %1 s";
const char* const kStickNotConnected = "nicht verbunden";

const char* const kProbeTitle = "PROBEALARM";
const char* const kProbeText = "Kein Einsatz – die Leitstelle prüft die Alarmkette.";

QString line(const QString& subject, const QString& text) {
    return subject + S(": ") + text;
}

// Multiplies before dividing to keep the milliseconds: 11025 samples at a rate of 22050 give 500.
// A rate of 0 gives 0 instead of a division by zero.
qint64 lengthMs(quint64 samples, quint32 rate) {
    return rate == 0 ? 0 : static_cast<qint64>(samples * 1000 / rate);
}

} // namespace

AlarmChainCheck::AlarmChainCheck(AppLogger& logger, Clock& clock, Outputs outputs, Limits limits)
    : m_log(logger), m_clock(clock), m_outputs(std::move(outputs)), m_limits(limits) {}

// Up to the next tenth: a step confirmed within 40 ms reads "0,1 s", never "0,0 s".
QString AlarmChainCheck::seconds(qint64 ms) {
    // Adding 99 before the integer division rounds up: 2001 + 99 = 2100 gives 21 tenths, "2,1",
    // while 2000 gives 20, "2,0". Negative times count as 0.
    const qint64 tenths = (std::max<qint64>(ms, 0) + 99) / 100;
    return QLocale(QLocale::German).toString(static_cast<double>(tenths) / 10.0, 'f', 1);
}

QJsonObject AlarmChainCheck::probeCard(qint64 raisedAtMs) {
    QJsonObject card;
    card.insert(QStringLiteral("probe"), true);
    card.insert(QStringLiteral("title"), S(kProbeTitle));
    card.insert(QStringLiteral("text"), S(kProbeText));
    // JSON numbers are doubles; milliseconds since the epoch stay far below 2^53 and so remain
    // exact.
    card.insert(QStringLiteral("raisedAt"), static_cast<double>(raisedAtMs));
    return card;
}

ChainCheckRow AlarmChainCheck::row(QString subject, Outcome outcome, QString text) const {
    ChainCheckRow r;
    // Built before the next line moves the subject away.
    r.text = line(subject, text);
    r.subject = std::move(subject);
    r.outcome = outcome;
    r.at = m_clock.now();
    return r;
}

QCoro::Task<QList<ChainCheckRow>> AlarmChainCheck::run(QJsonObject settings) {
    // Set before the first wait. Nothing suspends between the test in answer and this line, so two
    // requests on one thread cannot both get through.
    m_running = true;
    m_log.info(S(kLogTag) + S(kStarted));
    // Started together: each runs until its first wait, then the next begins.
    auto printing = printRows(settings);
    auto sound = soundRows();
    auto displays = displayRows(settings);
    auto radio = radioRows();
    QList<ChainCheckRow> rows;
    // Stamps the step name on the rows, which the step functions leave unset.
    const auto add = [&rows](QList<ChainCheckRow> part, const char* step) {
        for (ChainCheckRow& r : part)
            r.step = QString::fromLatin1(step);
        rows += part;
    };
    // Awaiting in turn fixes only the order of the rows; the steps are already under way, so a
    // slow printer does not delay the start of the others.
    add(co_await std::move(printing), ChainCheckRow::kPrintStep);
    add(co_await std::move(sound), ChainCheckRow::kSoundStep);
    add(co_await std::move(displays), ChainCheckRow::kDisplayStep);
    add(co_await std::move(radio), ChainCheckRow::kRadioStep);
    int passed = 0;
    int counted = 0;
    for (const ChainCheckRow& r : std::as_const(rows)) {
        if (r.outcome == Outcome::Failed)
            m_log.error(S(kLogTag) + r.text);
        else
            m_log.info(S(kLogTag) + r.text);
        // Skipped rows are logged but not counted: 3 passed, 1 failed and 2 skipped give "3 von
        // 4".
        if (r.outcome != Outcome::Skipped) {
            ++counted;
            passed += r.outcome == Outcome::Passed ? 1 : 0;
        }
    }
    m_log.info(S(kLogTag) + S(kSummary).arg(passed).arg(counted));
    // Cleared before the callback, so that the callback can already ask for a new check.
    m_running = false;
    if (m_finished)
        m_finished(rows);
    co_return rows;
}

QCoro::Task<QJsonObject> AlarmChainCheck::answer(QJsonObject settings) {
    if (m_running)
        co_return jsonObject(WindowKey::kError, S(kAlreadyRunning));
    const QList<ChainCheckRow> rows = co_await run(std::move(settings));
    co_return jsonObject(WindowKey::kRows, ChainCheckRow::toList(rows));
}

QCoro::Task<QList<ChainCheckRow>> AlarmChainCheck::printRows(QJsonObject settings) {
    QList<ChainCheckRow> rows;
    // Sheets switched off are a choice and only skip the step; sheets switched on without a
    // printer fail it, since nothing would be printed.
    if (!SettingsCatalogue::faxModeForSheet(settings)) {
        rows.append(row(S(kPrinters), Outcome::Skipped, S(kSheetsOff)));
        co_return rows;
    }
    const QStringList printers = SettingsCatalogue::printerNamesForSheet(settings);
    if (printers.isEmpty()) {
        rows.append(row(S(kPrinters), Outcome::Failed, S(kNoPrinterChosen)));
        co_return rows;
    }
    if (!m_outputs.sheet || !m_outputs.spooler) {
        for (const QString& printer : printers)
            rows.append(row(S(kPrinter).arg(printer), Outcome::Failed, S(kNotPrinted).arg(S(kNoSpooler))));
        co_return rows;
    }
    // Made once and shared by all printers; if this fails, one row stands for all of them.
    PrintableSheet sheet;
    try {
        sheet = co_await m_outputs.sheet->probeSheet(settings);
    } catch (...) {
        rows.append(row(S(kPrinters), Outcome::Failed, S(kNoSheet).arg(currentExceptionText())));
        co_return rows;
    }
    // All jobs are started before the first is awaited, so their waiting times overlap instead of
    // adding up. The rows follow the order of the printer names.
    std::vector<QCoro::Task<ChainCheckRow>> jobs;
    for (const QString& printer : printers)
        jobs.push_back(printOn(printer, sheet.file, sheet.paint));
    for (auto& job : jobs)
        rows.append(co_await std::move(job));
    // Only after the last job has been awaited, because all of them were given this path.
    QFile::remove(sheet.file);
    co_return rows;
}

// Submits one job, then polls until its state is final or the time limit has passed. Exceptions
// from the spooler end up in the row or, for a failed cancel, in a warning, so one printer does
// not stop the others.
QCoro::Task<ChainCheckRow> AlarmChainCheck::printOn(QString printer, QString file,
                                                    DirectPrinter::PagePainter paint) {
    const QString subject = S(kPrinter).arg(printer);
    // Started before submit, so the time in the row includes handing the job over.
    QElapsedTimer elapsed;
    elapsed.start();
    SpoolerJob job;
    try {
        job = co_await m_outputs.spooler->submit(printer, file, S(kProbeTitle), std::move(paint));
    } catch (...) {
        co_return row(subject, Outcome::Failed, S(kNotPrinted).arg(currentExceptionText()));
    }
    SpoolerJobState state;
    QString lastError;
    while (true) {
        try {
            state = co_await m_outputs.spooler->state(job);
            lastError.clear();
        } catch (...) {
            // A failed query does not end the wait; the next round asks again, and a good answer
            // clears the error. The text is stored because co_await, needed for the pause below,
            // is not allowed inside a handler.
            lastError = currentExceptionText();
        }
        // After a failed query the state still holds the value of an earlier round, so it counts
        // only when there is no error.
        if (lastError.isEmpty() && state.isFinal())
            break;
        // Tested after the final state, so a job found completed passes even if the limit has just
        // run out.
        if (elapsed.elapsed() >= m_limits.print.count()) {
            // The latest query error takes precedence over the last known state. With 2001 ms
            // elapsed the row reads "nicht gedruckt – nach 2,1 s noch", followed by this text.
            const QString stuck = lastError.isEmpty() ? state.text : lastError;
            try {
                co_await m_outputs.spooler->cancel(job);
            } catch (...) {
                m_log.warning(
                    S(kLogTag) +
                    S("Probedruck auf %1 nicht abgebrochen: %2").arg(printer, currentExceptionText()));
            }
            co_return row(subject, Outcome::Failed,
                          S(kNotPrinted).arg(S(kStuck).arg(seconds(elapsed.elapsed()), stuck)));
        }
        co_await QCoro::sleepFor(m_limits.printPoll);
    }
    if (!state.isCompleted())
        co_return row(subject, Outcome::Failed, S(kNotPrinted).arg(state.text));
    co_return row(subject, Outcome::Passed, S(kPrinted).arg(seconds(elapsed.elapsed())));
}

QCoro::Task<QList<ChainCheckRow>> AlarmChainCheck::soundRows() {
    QList<ChainCheckRow> rows;
    if (!m_outputs.speech) {
        rows.append(row(S(kSpeech), Outcome::Failed, S(kNotPlayed).arg(S("keine Sprachausgabe vorhanden"))));
        co_return rows;
    }
    const PlayedAnnouncement played =
        co_await m_outputs.speech->playCounted(S(kProbeAnnouncement), m_limits.soundSlack);
    // A negative time stands for no finished synthesis. It gets its own failed row only if a gong
    // was queued; with nothing queued, the single speech row below carries the error.
    if (played.synthesisMs >= 0)
        rows.append(row(S(kSynthesis), Outcome::Passed, S(kSynthesised).arg(seconds(played.synthesisMs))));
    else if (played.gongSamples > 0)
        rows.append(row(S(kSynthesis), Outcome::Failed, S(kSynthesisFailed)));

    const quint64 queued = played.gongSamples + played.speechSamples;
    if (queued == 0) {
        rows.append(row(S(kSpeech), Outcome::Failed, S(kNotPlayed).arg(played.error)));
        co_return rows;
    }
    // The engine plays the gong first: what it counted goes to the gong until it is full.
    const quint64 gongPlayed = std::min(played.playedSamples, played.gongSamples);
    // With a gong of 1000 samples, speech of 5000 and 2500 played, the gong gets 1000 and the
    // speech 1500. The minimum above keeps this unsigned subtraction from wrapping.
    const quint64 speechPlayed = played.playedSamples - gongPlayed;
    // Used only with a total above 0; a total of 0 would count as fully played, as 0 >= 0.
    const auto soundRow = [&](const char* subject, quint64 total, quint64 done) {
        const qint64 totalMs = lengthMs(total, played.sampleRate);
        if (done >= total)
            return row(S(subject), Outcome::Passed, S(kPlayed).arg(seconds(totalMs)));
        if (done == 0)
            return row(S(subject), Outcome::Failed,
                       S(kNotPlayed).arg(played.error.isEmpty() ? S("kein Ton") : played.error));
        return row(S(subject), Outcome::Failed,
                   S(kPartlyPlayed).arg(seconds(lengthMs(done, played.sampleRate)), seconds(totalMs)));
    };
    if (played.gongSamples > 0)
        rows.append(soundRow(kGong, played.gongSamples, gongPlayed));
    if (played.speechSamples > 0)
        rows.append(soundRow(kSpeech, played.speechSamples, speechPlayed));
    else
        rows.append(row(S(kSpeech), Outcome::Failed, S(kNotPlayed).arg(S(kSynthesisFailed))));
    co_return rows;
}

QCoro::Task<QList<ChainCheckRow>> AlarmChainCheck::displayRows(QJsonObject settings) {
    // One card for both kinds of display, so they show the same time of alarm.
    const QJsonObject card = probeCard(m_clock.now().toMSecsSinceEpoch());
    QList<DisplayAcknowledgement> monitors;
    QList<DisplayAcknowledgement> halls;
    // Both probes start before either is awaited, so their limits run at the same time. The
    // default task for an absent probe holds no coroutine and must not be awaited, hence the same
    // tests again below.
    auto monitorWait = m_outputs.alarmMonitors ? m_outputs.alarmMonitors(card, m_limits.display)
                                               : QCoro::Task<QList<DisplayAcknowledgement>>();
    auto hallWait = m_outputs.hallDisplays ? m_outputs.hallDisplays(card, m_limits.display)
                                           : QCoro::Task<QList<DisplayAcknowledgement>>();
    if (m_outputs.alarmMonitors)
        monitors = co_await std::move(monitorWait);
    if (m_outputs.hallDisplays)
        halls = co_await std::move(hallWait);

    QList<ChainCheckRow> rows;
    // Shown wins over an error text; neither of the two means no answer came, and the row then
    // names the limit, not a measured time.
    const auto ackRow = [&](const DisplayAcknowledgement& ack) {
        if (ack.shown)
            return row(ack.name, Outcome::Passed, S(kShown).arg(seconds(ack.afterMs)));
        if (!ack.error.isEmpty())
            return row(ack.name, Outcome::Failed, S(kNotShown).arg(ack.error));
        return row(ack.name, Outcome::Failed, S(kNoAnswer).arg(seconds(m_limits.display.count())));
    };
    // Without any display nobody sees the alarm; with a hall display alone that is enough.
    if (monitors.isEmpty())
        rows.append(
            row(S(kAlarmMonitor), halls.isEmpty() ? Outcome::Failed : Outcome::Skipped, S(kNoMonitor)));
    for (const DisplayAcknowledgement& ack : std::as_const(monitors))
        rows.append(ackRow(ack));
    // Mentioned only if the settings enable hall displays, and then as skipped, so it does not
    // lower the result.
    if (halls.isEmpty() && SettingsCatalogue::hallDisplayEnabled(settings))
        rows.append(row(S(kHallDisplay), Outcome::Skipped, S(kNoHallDisplay)));
    for (const DisplayAcknowledgement& ack : std::as_const(halls))
        rows.append(ackRow(ack));
    co_return rows;
}

QCoro::Task<QList<ChainCheckRow>> AlarmChainCheck::radioRows() {
    QList<ChainCheckRow> rows;
    // A stick that is absent or not connected is skipped and stays out of the count; only a
    // connected one that does not answer fails.
    if (!m_outputs.stick || !m_outputs.stick->isConnected()) {
        rows.append(row(S(kRadioStick), Outcome::Skipped, S(kStickNotConnected)));
        co_return rows;
    }
    QElapsedTimer elapsed;
    elapsed.start();
    // An empty result means no answer within the limit.
    const std::optional<QString> answer = co_await m_outputs.stick->queryVersion(m_limits.radio);
    if (answer)
        rows.append(
            row(S(kRadioStick), Outcome::Passed, S(kAnswered).arg(seconds(elapsed.elapsed()), *answer)));
    else
        rows.append(
            row(S(kRadioStick), Outcome::Failed, S(kNoStickAnswer).arg(seconds(m_limits.radio.count()))));
    co_return rows;
}

} // namespace talvorn
