// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QTime>
#include <QWidget>

class QLabel;

namespace talvorn {

class ElidedLabel;

// "METEO LIVE": temperature, conditions and wind at the station, one tile each.
class WeatherPanel : public QWidget {
    Q_OBJECT
public:
    explicit WeatherPanel(QWidget* parent = nullptr);

    void setValues(const QString& temperature, const QString& condition, const QString& wind);
    // "Wetter nicht erreichbar", with the time of the last good reading when
    // there was one; an invalid time hides the notice.
    void setUnreachable(const QTime& lastReading, bool unreachable);
    QLabel* notice() const { return m_notice; }

    ElidedLabel* temperature() const { return m_temperature; }
    ElidedLabel* condition() const { return m_condition; }
    ElidedLabel* wind() const { return m_wind; }

private:
    ElidedLabel* addTile(const QString& icon, const QString& label);

    ElidedLabel* m_temperature;
    ElidedLabel* m_condition;
    ElidedLabel* m_wind;
    QLabel* m_notice;
};

} // namespace talvorn
