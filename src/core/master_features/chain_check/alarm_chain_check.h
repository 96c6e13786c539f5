// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/master_features/chain_check/chain_check_limits.h"
#include "core/master_features/chain_check/chain_check_row.h"
#include "core/master_features/chain_check/display_acknowledgement.h"
#include "core/outputs/print/direct_printer.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <chrono>
#include <functional>

namespace talvorn {

class AlarmSheetPrinter;
class AppLogger;
class Clock;
class RadioStick;
class SpeechOutput;
class SpoolerJobs;

// "Alarmkette prüfen": a probe alarm ("PROBEALARM") sent through every output
// of the master, each step confirmed by the output itself: the spooler's job
// state, the engine's count of played samples, the displays' answers after
// they showed the card, the stick's answer. Nothing is stored and no unit or
// incident changes. The steps run side by side; every row is also logged.
class AlarmChainCheck {
public:
    using ms = std::chrono::milliseconds;
    using Limits = ChainCheckLimits;
    // Sends the card to the displays of one kind and answers per display.
    using DisplayProbe =
        std::function<QCoro::Task<QList<DisplayAcknowledgement>>(QJsonObject card, ms limit)>;
    // Any may be null: its step is then reported as missing.
    struct Outputs {
        AlarmSheetPrinter* sheet = nullptr;
        SpoolerJobs* spooler = nullptr;
        SpeechOutput* speech = nullptr;
        RadioStick* stick = nullptr;
        DisplayProbe alarmMonitors;
        DisplayProbe hallDisplays;
    };

    static constexpr const char* kProbeAnnouncement =
        "Achtung. Probealarm. Dies ist ein Probealarm der Leitstelle. Es liegt kein Einsatz vor.";

    AlarmChainCheck(AppLogger& logger, Clock& clock, Outputs outputs, Limits limits = {});

    // The rows in a fixed order: printers, synthesis, gong, speech, alarm
    // monitors, hall displays, radio stick.
    QCoro::Task<QList<ChainCheckRow>> run(QJsonObject settings);
    bool isRunning() const { return m_running; }
    // Told the rows of every check once it has ended.
    void setFinished(std::function<void(const QList<ChainCheckRow>&)> finished) {
        m_finished = std::move(finished);
    }
    // The answer of "check_alarm_chain": the rows, or why none (one check at a time).
    QCoro::Task<QJsonObject> answer(QJsonObject settings);

    // The card the displays show, marked as a probe.
    static QJsonObject probeCard(qint64 raisedAtMs);
    // "2,1" for 2100 ms (and for 2001 ms).
    static QString seconds(qint64 ms);

private:
    QCoro::Task<QList<ChainCheckRow>> printRows(QJsonObject settings);
    QCoro::Task<ChainCheckRow> printOn(QString printer, QString file, DirectPrinter::PagePainter paint);
    QCoro::Task<QList<ChainCheckRow>> soundRows();
    QCoro::Task<QList<ChainCheckRow>> displayRows(QJsonObject settings);
    QCoro::Task<QList<ChainCheckRow>> radioRows();
    ChainCheckRow row(QString subject, ChainCheckRow::Outcome outcome, QString text) const;

    AppLogger& m_log;
    Clock& m_clock;
    Outputs m_outputs;
    Limits m_limits;
    bool m_running = false;
    std::function<void(const QList<ChainCheckRow>&)> m_finished;
};

} // namespace talvorn
