// SPDX-License-Identifier: GPL-3.0-or-later

#include "ui/incidents/incident_record_card.h"
#include "ui/incidents/planned_alarm_field.h"

#include "core/geo/incident_place.h"
#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"
#include "ui/widgets/chip.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/selector_field.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/theme_text.h"
#include "ui/widgets/wrap_text.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows an incident's master record in two forms stacked in one card: read-only rows and an edit
// form, of which setEditing() shows one at a time. The constructor builds the form once, while
// showRecord() throws the read-only rows away and makes them anew on each call, without writing
// anything into the inputs. Both kinds of row start from labelledRow(), so their labels share one
// column. Each read-only row also keeps its plain text as a property, which readOnlyRows() reads
// back.
const char* const kTitle = "Einsatzstammkarte - %1";
const char* const kStatusRow = "Status:";
const char* const kAddressRow = "Adresse:";
const char* const kReporterRow = "Melder:";
const char* const kRemarksRow = "Bemerkungen:";
const char* const kChannelRow = "Funkkanal:";
const char* const kPlannedRow = "Geplanter Alarm:";
const char* const kKeywordRow = "Stichwort:";
const char* const kPriorityRow = "Priorität:";
const char* const kUnitsRow = "Fahrzeuge:";
const char* const kStatusActive = "AKTIV";
const char* const kStatusDispatched = "IN VORBEREITUNG";
const char* const kStatusClosed = "BEENDET";
const char* const kRequired = "Pflichtfeld";
const char* const kChannelPlaceholder = "Kanal auswählen...";
const int kLabelColumn = 120;

// A form row: the bold label in its fixed column, the layout for what follows.
QHBoxLayout* labelledRow(QWidget* row, const QString& label, QLabel** name) {
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    *name = new QLabel(label, row);
    QFont f = (*name)->font();
    f.setBold(true);
    (*name)->setFont(f);
    (*name)->setFixedWidth(kLabelColumn);
    return layout;
}

// The label has no parent yet; detailRow() puts it into its row.
QLabel* wrapped(const QString& text) {
    auto* label = new QLabel;
    WrapText::set(label, text);
    return label;
}

// Builds one read-only row and takes the value widget over as its child. The row itself is
// returned without a parent and gets one when showRecord() adds it to the layout.
QWidget* detailRow(const QString& label, QWidget* value) {
    auto* row = new QWidget;
    QLabel* name = nullptr;
    QHBoxLayout* layout = labelledRow(row, label, &name);
    auto* text = qobject_cast<QLabel*>(value);
    // A chip is ruled out separately, so that it is laid out as a chip even if the cast to QLabel
    // succeeds for it.
    const bool isText = text && !qobject_cast<Chip*>(value);
    // Beside wrapping text the label stays on the first line; beside a chip it is centred.
    name->setAlignment(Qt::AlignLeft | (isText ? Qt::AlignTop : Qt::AlignVCenter));
    layout->addWidget(name, 0, isText ? Qt::AlignTop : Qt::AlignVCenter);
    value->setParent(row);
    // Text takes the whole remaining width, which it needs to wrap sensibly. A chip keeps its own
    // size, and the stretch behind it fills the rest.
    if (isText) {
        text->setWordWrap(true);
        text->setTextInteractionFlags(Qt::TextSelectableByMouse);
        layout->addWidget(value, 1);
    } else {
        layout->addWidget(value, 0, Qt::AlignLeft | Qt::AlignVCenter);
        layout->addStretch(1);
    }
    return row;
}

// Builds one form row and makes it the parent of the input. addAddressAction() relies on this
// structure: a row widget with a horizontal layout and the input directly inside.
QWidget* editableRow(const QString& label, QWidget* input) {
    auto* row = new QWidget;
    QLabel* name = nullptr;
    QHBoxLayout* layout = labelledRow(row, label, &name);
    // Level with the first line of the input, not with its error line.
    name->setMinimumHeight(38);
    name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    layout->addWidget(name, 0, Qt::AlignTop);
    input->setParent(row);
    layout->addWidget(input, 1);
    // A TextField wraps the actual input, so the label's buddy and the accessible name go to the
    // inner widget. Other inputs receive both themselves.
    if (auto* field = qobject_cast<TextField*>(input)) {
        name->setBuddy(field->input());
        field->input()->setAccessibleName(label);
    } else {
        name->setBuddy(input);
        input->setAccessibleName(label);
    }
    return row;
}
} // namespace

IncidentRecordCard::IncidentRecordCard(QWidget* parent) : DetailCard(QString(), parent) {
    setObjectName(QStringLiteral("recordCard"));
    // Only one of the two shows, and the card takes its height, not the taller one's.
    m_readOnly = new QWidget(this);
    m_readOnlyLayout = new QVBoxLayout(m_readOnly);
    m_readOnlyLayout->setContentsMargins(0, 0, 0, 0);
    m_readOnlyLayout->setSpacing(10);
    body()->addWidget(m_readOnly);
    m_editable = buildEditableDetails();
    m_editable->setParent(this);
    // The card starts read-only. A widget hidden explicitly stays hidden when its parent is shown,
    // so the form appears only through setEditing().
    m_editable->hide();
    body()->addWidget(m_editable);
}

// Creates the inputs without a parent; editableRow() gives each its row, and the rows end up under
// the returned host.
QWidget* IncidentRecordCard::buildEditableDetails() {
    auto* host = new QWidget;
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);

    m_keyword = new TextField(QString(), QString(), 1);
    m_address = new TextField(QString(), QString(), 1);
    m_reporter = new TextField(QString(), QString(), 1);
    // Keyword, address and reporter are mandatory. Remarks get no validator and may stay empty, in
    // which case showRecord() leaves their row out.
    for (TextField* f : {m_keyword, m_address, m_reporter})
        f->setValidator(TextField::required(S(kRequired)));
    m_remarks = new TextField(QString(), QString(), 3);

    m_priority = new DropDown;
    // Each entry carries the enum value as its data, so a choice can be turned back into a
    // priority without reading the label.
    for (IncidentPriority p : kAllPriorities)
        m_priority->addItem(label(p), static_cast<int>(p));
    m_channel = new DropDown;
    m_channel->setPlaceholderText(S(kChannelPlaceholder));
    m_unitSelector = new SelectorField(QString());
    m_plannedAlarm = new PlannedAlarmField;

    layout->addWidget(editableRow(S(kKeywordRow), m_keyword));
    layout->addWidget(editableRow(S(kAddressRow), m_address));
    layout->addWidget(editableRow(S(kReporterRow), m_reporter));
    layout->addWidget(editableRow(S(kRemarksRow), m_remarks));
    layout->addWidget(editableRow(S(kPriorityRow), m_priority));
    layout->addWidget(editableRow(S(kChannelRow), m_channel));
    layout->addWidget(editableRow(S(kUnitsRow), m_unitSelector));
    layout->addWidget(editableRow(S(kPlannedRow), m_plannedAlarm));
    return host;
}

// Puts a widget to the right of the address input. It finds the row through the input's parent, so
// m_address must stay a direct child of the row made by editableRow(). Aligned to the top, the
// action stays level with the input when an error line appears below it.
void IncidentRecordCard::addAddressAction(QWidget* action) {
    auto* row = qobject_cast<QHBoxLayout*>(m_address->parentWidget()->layout());
    action->setParent(m_address->parentWidget());
    row->addWidget(action, 0, Qt::AlignTop);
}

void IncidentRecordCard::setEditing(bool editing) {
    m_readOnly->setVisible(!editing);
    m_editable->setVisible(editing);
}

// Replaces the whole read-only side, whichever form is showing at the moment, and does not switch
// between the two.
void IncidentRecordCard::showRecord(const Incident& incident, const QString& channelText,
                                    const std::optional<QDateTime>& plannedAt) {
    setTitle(S(kTitle).arg(incident.incidentNumber));
    // Rows hold no controls, so they can go at once and never show beside their successors.
    while (QLayoutItem* item = m_readOnlyLayout->takeAt(0)) {
        // takeAt() hands over just the layout item, and deleting that leaves its widget alive, so
        // the row is deleted separately.
        delete item->widget();
        delete item;
    }
    // Stores label and value as one string, for example "Status: AKTIV", because the value may be
    // a chip or a label and readOnlyRows() should not have to tell them apart.
    auto add = [this](const char* label, QWidget* value, const QString& text) {
        QWidget* row = detailRow(S(label), value);
        row->setProperty("detailRow", S(label) + QLatin1Char(' ') + text);
        m_readOnlyLayout->addWidget(row);
    };

    QString statusText;
    QColor statusColor;
    switch (incident.status) {
    case IncidentStatus::Active:
        statusText = S(kStatusActive);
        statusColor = Palette::alarmRed;
        break;
    case IncidentStatus::Dispatched:
        statusText = S(kStatusDispatched);
        statusColor = Palette::info;
        break;
    case IncidentStatus::Closed:
        statusText = S(kStatusClosed);
        statusColor = Palette::closedGrey;
        break;
    }
    auto* status = new Chip(statusText);
    status->setObjectName(QStringLiteral("statusChip"));
    status->setColors(statusColor, Qt::white);
    add(kStatusRow, status, statusText);
    const QString place = IncidentPlace::printed(incident);
    add(kAddressRow, wrapped(place), place);
    add(kReporterRow, wrapped(incident.reporter), incident.reporter);
    // Remarks and the planned alarm get a row only when there is something to show; the other rows
    // appear even with an empty value.
    if (!incident.remarks.isEmpty())
        add(kRemarksRow, wrapped(incident.remarks), incident.remarks);
    add(kChannelRow, wrapped(channelText), channelText);
    if (plannedAt) {
        // MM stands for the month and mm for the minutes, so the case matters here.
        const QString planned = plannedAt->toString(QStringLiteral("dd.MM.yyyy HH:mm"));
        add(kPlannedRow, wrapped(planned), planned);
    }
    // Runs last, so that the rows just added are already inside the widget it is given.
    ThemeText::apply(m_readOnly);
}

// Returns the texts from top to bottom as add() stored them, also while the edit form is showing.
// Before the first showRecord() the list is empty.
QStringList IncidentRecordCard::readOnlyRows() const {
    QStringList rows;
    for (int i = 0; i < m_readOnlyLayout->count(); ++i)
        if (QWidget* w = m_readOnlyLayout->itemAt(i)->widget())
            rows.append(w->property("detailRow").toString());
    return rows;
}

} // namespace talvorn
