// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"
#include "core/model/alarm_loop.h"
#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;

namespace talvorn {

class AddressFieldSearch;
class IconButton;
class PlannedAlarmField;
class SelectorField;
class TextField;
class WindowContext;

// The form that captures a new incident in preparation: proposed number,
// keyword, address, priority, caller, remarks, radio channel, alarm loops and units.
class CreateIncidentView : public QWidget {
    Q_OBJECT
public:
    explicit CreateIncidentView(WindowContext& context, QWidget* parent = nullptr);

    // "{year}-{n}" with n one above the highest number of that year, at least three digits.
    static QString generateIncidentNumber(const QList<Incident>& incidents, int year);
    // The units to bind: the directly chosen ones in ticking order, then each
    // chosen loop's targets in loop order; every id once. Unknown loops are skipped.
    static QStringList mergeUnitIds(const QStringList& directUnitIds, const QStringList& loopIds,
                                    const QList<AlarmLoop>& loops);

    void showAlarmLoopSelectionDialog();
    void showUnitSelectionDialog();
    // Validates, builds and stores the incident, then leaves the page.
    QCoro::Task<> saveIncident();
    // The point the incident will be saved with: typed coordinates, or the hit
    // found for the address as it stands.
    std::optional<GeoCoordinate> positionToSave() const;

    QString proposedNumber() const { return m_proposedNumber; }
    TextField* keywordField() const { return m_keyword; }
    TextField* addressField() const { return m_address; }
    IconButton* addressSearchButton() const;
    TextField* reporterField() const { return m_reporter; }
    TextField* remarksField() const { return m_remarks; }
    QComboBox* priorityBox() const { return m_priority; }
    QComboBox* channelBox() const { return m_channel; }
    SelectorField* loopSelector() const { return m_loopSelector; }
    SelectorField* unitSelector() const { return m_unitSelector; }
    PlannedAlarmField* plannedAlarm() const { return m_plannedAlarm; }
    QLabel* numberLabel() const { return m_numberLabel; }
    QStringList selectedLoopIds() const { return m_selectedLoops; }
    QStringList selectedUnitIds() const { return m_selectedUnits; }

private:
    void rebuild();
    void rebuildChannels();
    void refreshSelectorTexts();
    QList<Unit> offeredUnits() const;

    WindowContext& m_context;
    QLabel* m_numberLabel;
    TextField* m_keyword;
    TextField* m_address;
    AddressFieldSearch* m_addressSearch;
    QComboBox* m_priority;
    TextField* m_reporter;
    TextField* m_remarks;
    QComboBox* m_channel;
    SelectorField* m_loopSelector;
    SelectorField* m_unitSelector;
    PlannedAlarmField* m_plannedAlarm;

    QString m_proposedNumber;
    std::optional<QString> m_radioChannelId;
    QStringList m_selectedLoops;
    QStringList m_selectedUnits;
    bool m_saving = false;
};

} // namespace talvorn
