// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "ui/incidents/detail_card.h"

#include <QDateTime>
#include <QStringList>
#include <optional>

class QComboBox;
class QVBoxLayout;

namespace talvorn {

class PlannedAlarmField;
class SelectorField;
class TextField;

// "Einsatzstammkarte - {number}": the incident's data as read-only rows, or the
// form that edits them. The page fills the form and saves it.
class IncidentRecordCard : public DetailCard {
    Q_OBJECT
public:
    explicit IncidentRecordCard(QWidget* parent = nullptr);

    // The read-only rows; `channelText` is the channel as the page names it.
    // `plannedAt`: the minute of the exercise plan, shown when there is one.
    void showRecord(const Incident& incident, const QString& channelText,
                    const std::optional<QDateTime>& plannedAt = std::nullopt);
    void setEditing(bool editing);
    // The read-only rows as "label value" texts, in shown order.
    QStringList readOnlyRows() const;

    TextField* keyword() const { return m_keyword; }
    TextField* address() const { return m_address; }
    // A control beside the address field (its search button).
    void addAddressAction(QWidget* action);
    TextField* reporter() const { return m_reporter; }
    TextField* remarks() const { return m_remarks; }
    QComboBox* priority() const { return m_priority; }
    QComboBox* channel() const { return m_channel; }
    SelectorField* unitSelector() const { return m_unitSelector; }
    PlannedAlarmField* plannedAlarm() const { return m_plannedAlarm; }

private:
    QWidget* buildEditableDetails();

    QWidget* m_readOnly;
    QVBoxLayout* m_readOnlyLayout;
    QWidget* m_editable;
    TextField* m_keyword;
    TextField* m_address;
    TextField* m_reporter;
    TextField* m_remarks;
    QComboBox* m_priority;
    QComboBox* m_channel;
    SelectorField* m_unitSelector;
    PlannedAlarmField* m_plannedAlarm;
};

} // namespace talvorn
