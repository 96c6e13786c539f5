// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QWidget>

namespace talvorn {

class ElidedLabel;

// "METEO LIVE": temperature, conditions and wind at the station, one tile each.
class WeatherPanel : public QWidget {
    Q_OBJECT
public:
    explicit WeatherPanel(QWidget* parent = nullptr);

    void setValues(const QString& temperature, const QString& condition, const QString& wind);

    ElidedLabel* temperature() const { return m_temperature; }
    ElidedLabel* condition() const { return m_condition; }
    ElidedLabel* wind() const { return m_wind; }

private:
    ElidedLabel* addTile(const QString& icon, const QString& label);

    ElidedLabel* m_temperature;
    ElidedLabel* m_condition;
    ElidedLabel* m_wind;
};

} // namespace talvorn
