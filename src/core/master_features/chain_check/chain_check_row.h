// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace talvorn {

// One confirmed (or failed) step of "Alarmkette prüfen", as the dialog lists it.
struct ChainCheckRow {
    enum class Outcome { Passed, Failed, Skipped };

    // Which output the row is about (kPrintStep, ...); not shown.
    static constexpr const char* kPrintStep = "print";
    static constexpr const char* kSoundStep = "sound";
    static constexpr const char* kDisplayStep = "display";
    static constexpr const char* kRadioStep = "radio";
    QString step;
    // "Drucker PDF", "Durchsage", "Hallenanzeige 192.168.0.23".
    QString subject;
    Outcome outcome = Outcome::Failed;
    // The whole line: "Drucker PDF: gedruckt in 2,1 s".
    QString text;
    // When the step was confirmed or given up.
    QDateTime at;

    bool failed() const { return outcome == Outcome::Failed; }

    QJsonObject toMap() const;
    static ChainCheckRow fromMap(const QJsonObject& map);
    static QJsonArray toList(const QList<ChainCheckRow>& rows);
    static QList<ChainCheckRow> fromList(const QJsonArray& list);
};

} // namespace talvorn
