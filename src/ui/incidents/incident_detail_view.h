// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/unit.h"

#include <QColor>
#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <optional>

class QComboBox;
class QLabel;
class QStackedWidget;
class QVBoxLayout;

namespace talvorn {

class AddressFieldSearch;

class BoundUnitsCard;
class FloatingActionButton;
class IconButton;
class IncidentProvider;
class IncidentRecordCard;
class IncidentTimelineCard;
class ScreenTitleBar;
class SelectorField;
class TextField;
class WindowContext;

// The record card of one incident: read-only or in edit mode, with its bound
// units and its operations log; deletes the incident and takes it over.
// While the form is open the window's store ignores state pushes.
class IncidentDetailView : public QWidget {
    Q_OBJECT
public:
    IncidentDetailView(WindowContext& context, const QString& incidentId, QWidget* parent = nullptr);
    ~IncidentDetailView() override;

    QString incidentId() const { return m_incidentId; }
    bool isEditing() const { return m_editing; }
    // True while the incident is gone and only the error text stands.
    bool isShowingMissing() const;

    // What the title-bar actions and the floating button do.
    void startEditing();
    void cancelEditing();
    QCoro::Task<> saveChanges();
    void showUnitSelectionDialog();
    void showDeleteConfirmationDialog();
    QCoro::Task<> takeOver();

    // The channel's name; "Unbekannt" for an id no channel has; none without an id.
    std::optional<QString> getChannelName(const std::optional<QString>& channelId) const;

    ScreenTitleBar* titleBar() const { return m_bar; }
    IconButton* deleteButton() const { return m_deleteButton; }
    IconButton* editButton() const { return m_editButton; }
    IconButton* auditionButton() const { return m_auditionButton; }
    FloatingActionButton* takeOverButton() const { return m_takeOver; }
    TextField* keywordField() const { return m_keyword; }
    TextField* addressField() const { return m_address; }
    TextField* reporterField() const { return m_reporter; }
    TextField* remarksField() const { return m_remarks; }
    QComboBox* priorityBox() const { return m_priority; }
    QComboBox* channelBox() const { return m_channel; }
    SelectorField* unitSelector() const { return m_unitSelector; }
    QStringList selectedUnitIds() const { return m_selectedUnits; }
    // The read-only rows as "label value" texts, in shown order.
    QStringList readOnlyRows() const;
    BoundUnitsCard* unitsCard() const { return m_unitsCard; }
    IncidentTimelineCard* timelineCard() const { return m_timelineCard; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    void rebuild();
    void showMissing();
    void refreshTitle();
    void applyBarColors(const QColor& background, const QColor& foreground);
    void initializeFormState(const Incident& incident, const QList<Unit>& units);
    void refreshUnitSelectorText();
    // Switches the store's form isolation, once per change.
    void setIsolation(bool on);
    // Edit mode and the store's isolation go together; a failed store call can part them.
    void restoreIsolation();
    QCoro::Task<> deleteIncident();

    // The incident's minute in the exercise plan, if it has one.
    std::optional<QDateTime> plannedAt() const;

    WindowContext& m_context;
    QPointer<IncidentProvider> m_store;
    QString m_incidentId;
    bool m_editing = false;
    bool m_isolated = false;
    bool m_busy = false;
    QColor m_barBackground;
    QColor m_barForeground;
    std::optional<Incident> m_current;
    // The record the form was last filled from.
    std::optional<Incident> m_formSource;
    AddressFieldSearch* m_addressSearch = nullptr;

    ScreenTitleBar* m_bar;
    IconButton* m_deleteButton;
    IconButton* m_editButton;
    IconButton* m_auditionButton;
    IconButton* m_cancelButton;
    IconButton* m_saveButton;
    FloatingActionButton* m_takeOver;
    QStackedWidget* m_body;
    QWidget* m_missing;

    IncidentRecordCard* m_record;
    BoundUnitsCard* m_unitsCard;
    IncidentTimelineCard* m_timelineCard;

    TextField* m_keyword;
    TextField* m_address;
    TextField* m_reporter;
    TextField* m_remarks;
    QComboBox* m_priority;
    QComboBox* m_channel;
    SelectorField* m_unitSelector;

    std::optional<QString> m_radioChannelId;
    QStringList m_selectedUnits;
};

} // namespace talvorn
