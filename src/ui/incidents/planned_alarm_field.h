// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QWidget>
#include <optional>

class QCheckBox;
class QDateTimeEdit;
class QLabel;

namespace talvorn {

// "Geplanter Alarm (Übungsplan)": off, or a date and time to the minute at
// which the master alarms the incident by itself.
class PlannedAlarmField : public QWidget {
    Q_OBJECT
public:
    explicit PlannedAlarmField(QWidget* parent = nullptr);

    // Shows the planned time, or switches the plan off.
    void setPlannedAt(const std::optional<QDateTime>& at, const QDateTime& now);
    std::optional<QDateTime> plannedAt() const;
    // A planned time must lie after the current minute; the message stands under the field.
    bool validate(const QDateTime& now);

    QCheckBox* switchBox() const { return m_on; }
    QDateTimeEdit* timeEdit() const { return m_time; }
    QString errorText() const;

private:
    QCheckBox* m_on;
    QDateTimeEdit* m_time;
    QLabel* m_error;
};

} // namespace talvorn
