// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/planned_alarm_field.h"

#include "core/model/planned_alarm.h"
#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"

#include <QCheckBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Lets the user switch a planned alarm on and pick its minute. The owner fills the field with
// setPlannedAt(), calls validate() to check the input and show any message, and reads the result
// with plannedAt(). The checkbox decides whether there is a plan at all; the time editor keeps a
// value even while it is off. The current time is passed in by the caller, so the field never
// reads a clock.
const char* const kSwitch = "Alarm zu fester Zeit auslösen (Übungsplan)";
const char* const kTime = "Geplante Alarmzeit";
const char* const kPast = "Die geplante Alarmzeit muss in der Zukunft liegen.";

} // namespace

PlannedAlarmField::PlannedAlarmField(QWidget* parent) : QWidget(parent) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_on = new QCheckBox(S(kSwitch), this);
    m_on->setObjectName(QStringLiteral("plannedAlarmSwitch"));
    layout->addWidget(m_on);
    m_time = new QDateTimeEdit(this);
    m_time->setObjectName(QStringLiteral("plannedAlarmTime"));
    m_time->setDisplayFormat(QStringLiteral("dd.MM.yyyy HH:mm"));
    m_time->setCalendarPopup(true);
    m_time->setAccessibleName(S(kTime));
    // Must match the unchecked box: toggled fires on a change only, so nothing else would disable
    // the editor at the start.
    m_time->setEnabled(false);
    layout->addWidget(m_time);
    m_error = new QLabel(this);
    m_error->setObjectName(QStringLiteral("plannedAlarmError"));
    m_error->setStyleSheet(QStringLiteral("color: %1;").arg(Palette::errorRed.name()));
    m_error->setWordWrap(true);
    m_error->hide();
    layout->addWidget(m_error);
    connect(m_on, &QCheckBox::toggled, m_time, &QWidget::setEnabled);
    // A message about the earlier choice no longer applies once the switch changes.
    connect(m_on, &QCheckBox::toggled, m_error, &QWidget::hide);
}

void PlannedAlarmField::setPlannedAt(const std::optional<QDateTime>& at, const QDateTime& now) {
    // Without a plan the field offers the next full quarter hour.
    const QDateTime minute = PlannedAlarm::wholeMinute(now);
    // At 10:07 this adds 15 - 7 = 8 minutes and offers 10:15. At exactly 10:30 it adds a full 15,
    // so the offer always lies ahead. Near midnight addSecs() moves on to the next day.
    const QDateTime offered = minute.addSecs((15 - minute.time().minute() % 15) * 60);
    m_time->setDateTime(at.value_or(offered));
    m_on->setChecked(at.has_value());
    // Needed besides the toggled connection, because setChecked() emits nothing when the state
    // stays the same.
    m_error->hide();
}

std::optional<QDateTime> PlannedAlarmField::plannedAt() const {
    if (!m_on->isChecked())
        return std::nullopt;
    return PlannedAlarm::wholeMinute(m_time->dateTime());
}

bool PlannedAlarmField::validate(const QDateTime& now) {
    const auto at = plannedAt();
    // No plan is valid. With now at 10:15:30, a plan for 10:15 is refused and one for 10:16
    // passes; an equal time is refused too.
    const bool ok = !at || *at > now;
    m_error->setText(ok ? QString() : S(kPast));
    m_error->setVisible(!ok);
    return ok;
}

QString PlannedAlarmField::errorText() const {
    // isHidden() tells whether the label itself was hidden, so the text is reported even while the
    // surrounding page is not on screen.
    return m_error->isHidden() ? QString() : m_error->text();
}

} // namespace talvorn
