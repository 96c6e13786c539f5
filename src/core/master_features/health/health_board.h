// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/master_features/chain_check/chain_check_row.h"
#include "core/master_features/health/health_item.h"

#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <chrono>
#include <functional>

namespace talvorn {

class Clock;
class HallDisplay;
class RadioStick;
class SpeechOutput;

// The master's view of its outputs for the health strip: printers, sound,
// radio stick, hall displays and the web services (map, weather), each with
// the time of its last good sign. It reads the outputs on a short tick and
// hears of prints, failed prints, the windows' web answers and the chain check.
class HealthBoard : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kTick{3};

    struct Sources {
        SpeechOutput* speech = nullptr;
        RadioStick* stick = nullptr;
        HallDisplay* hall = nullptr;
        std::function<QJsonObject()> settings;
    };

    HealthBoard(Clock& clock, Sources sources, QObject* parent = nullptr);
    ~HealthBoard() override;

    // Reads the outputs now and then on every tick.
    void start();
    QList<HealthItem> items() const { return m_items; }

    // A printer took a sheet, or the spooler completed one.
    void printed();
    // A sheet did not print (the German sentence the windows are told).
    void notPrinted(const QString& message);
    // A window's map tiles or weather answered (or failed to): key "map" or "weather".
    void webSign(const QString& key, bool ok);
    // What a chain check found.
    void checked(const QList<ChainCheckRow>& rows);

    // Builds the items again; changed() when they differ from the last ones.
    void refresh();

Q_SIGNALS:
    void changed();

private:
    struct Sign {
        QDateTime lastGood;
        // Why the latest sign was bad; empty when it was good.
        QString failure;
        QDateTime failedAt;
    };
    HealthItem printers(const QJsonObject& settings) const;
    HealthItem sound();
    HealthItem radio() const;
    HealthItem hall(const QJsonObject& settings) const;
    HealthItem web(const QString& key, const char* name) const;
    void scheduleTick();

    Clock& m_clock;
    Sources m_sources;
    QList<HealthItem> m_items;
    Sign m_print;
    Sign m_sound;
    QHash<QString, Sign> m_web;
    quint64 m_playedSamples = 0;
    int m_tick = 0;
};

} // namespace talvorn
