// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/incident_detail_view.h"
#include "ui/widgets/address_field_search.h"

#include "ui/incidents/planned_alarm_field.h"

#include "ui/incidents/alarm_without_units.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/geo/coordinate_text.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/incidents/bound_units_card.h"
#include "ui/incidents/incident_record_card.h"
#include "ui/incidents/incident_timeline_card.h"
#include "ui/speech/announcement_audition.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/check_list_dialog.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/selector_field.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/theme_text.h"
#include "ui/workspace/operation_workspace_view.h"

#include <QComboBox>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Shows one incident, lets the user edit it, and offers deleting it, taking it over and hearing
// its announcement. rebuild() is the centre: it runs on every change of the store and brings
// title, buttons and cards in line with the record, or shows the missing page when the record is
// gone. The form is filled from the record by initializeFormState() and is left alone by rebuild()
// while m_editing is set. Editing holds back the window's updates through setIsolation(), which
// must be lifted before a save or a take-over. Those steps are coroutines that check after waiting
// whether the page still exists.
const char* const kErrorTitle = "Fehler";
const char* const kMissing = "Einsatz nicht mehr verfügbar.";
const char* const kBackToDashboard = "Zurück zum Dashboard";
const char* const kEditTitle = "Bearbeiten: %1";
const char* const kDeleteTip = "Einsatz pflegen / löschen";
const char* const kDeleteDisabledTip = "Aktive Einsätze können nicht gelöscht werden";
const char* const kEdit = "Bearbeiten";
const char* const kCancel = "Abbrechen";
const char* const kSave = "Speichern";
const char* const kTakeOver = "Einsatz übernehmen";
const char* const kAudition = "Durchsage anhören";
// Three different cases: the read view of an incident without a channel, an id that matches no
// known channel, and the entry of the selection box that removes the channel.
const char* const kNoChannelShown = "Keiner";
const char* const kUnknownChannel = "Unbekannt";
const char* const kNoChannel = "Kein Kanal";
const char* const kNoUnitsChosen = "Keine Fahrzeuge zugewiesen";
const char* const kUnitCount = "%1 Fahrzeug(e) ausgewählt";
const char* const kUnitDialogTitle = "Zugeordnete Einsatzkräfte bearbeiten";
const char* const kUnitRowSubtitle = "%1 | Status %2";
const char* const kNoUnitsOffered = "Keine Einsatzkräfte verfügbar.";
const char* const kDone = "Fertig";
const char* const kUnitMissing = "Fahrzeug mit ID %1 für Aktualisierung nicht gefunden.";
const char* const kDeleteDialogTitle = "Einsatz endgültig löschen?";
const char* const kDeleteDialogText = "Diese Aktion kann nicht rückgängig gemacht werden. Alle zugehörigen "
                                      "Daten, inklusive der Chronik, werden "
                                      "unwiderruflich gelöscht und zugewiesene Einheiten freigegeben.";
const char* const kDeleteConfirm = "Löschen";

// Decides what the form may offer, for units and channels alike. For incident "7" an unset
// assignment, an empty one and "7" itself pass, while "8" does not. The incident's own resources
// must pass, or they would vanish from its own form.
bool isFreeOrOf(const std::optional<QString>& assignment, const QString& incidentId) {
    return !assignment || assignment->isEmpty() || *assignment == incidentId;
}

bool boundTo(const Unit& u, const QString& incidentId) {
    return u.assignedIncidentId && *u.assignedIncidentId == incidentId;
}

} // namespace

IncidentDetailView::IncidentDetailView(WindowContext& context, const QString& incidentId, QWidget* parent)
    : QWidget(parent), m_context(context), m_store(&context.store()), m_incidentId(incidentId) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    m_bar = new ScreenTitleBar(QString(), this);
    m_deleteButton = new IconButton(QStringLiteral("delete"), S(kDeleteTip), m_bar);
    m_deleteButton->setObjectName(QStringLiteral("deleteButton"));
    m_editButton = new IconButton(QStringLiteral("edit"), S(kEdit), m_bar);
    m_editButton->setObjectName(QStringLiteral("editButton"));
    m_cancelButton = new IconButton(QStringLiteral("close"), S(kCancel), m_bar);
    m_cancelButton->setObjectName(QStringLiteral("cancelButton"));
    m_saveButton = new IconButton(QStringLiteral("save"), S(kSave), m_bar);
    m_saveButton->setObjectName(QStringLiteral("saveButton"));
    m_auditionButton = new IconButton(QStringLiteral("hearing"), S(kAudition), m_bar);
    m_auditionButton->setObjectName(QStringLiteral("auditionButton"));
    for (IconButton* b : {m_auditionButton, m_deleteButton, m_editButton, m_cancelButton, m_saveButton})
        m_bar->addTrailing(b);
    root->addWidget(m_bar);

    m_body = new QStackedWidget(this);
    root->addWidget(m_body, 1);

    // Added to the stack first, so the record page has index 0, which rebuild() relies on.
    auto* scroll = new QScrollArea(m_body);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    // Room at the bottom so that the floating button covers no row.
    column->setContentsMargins(16, 16, 16, 96);
    column->setSpacing(16);
    scroll->setWidget(page);
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    m_body->addWidget(scroll);

    m_record = new IncidentRecordCard(page);
    m_keyword = m_record->keyword();
    m_address = m_record->address();
    // The settings are fetched whenever the search calls the function, so it does not work with a
    // copy from the time of construction.
    m_addressSearch = new AddressFieldSearch(
        m_address, [this] { return m_context.store().getSettings(); }, page);
    m_record->addAddressAction(m_addressSearch->button());
    m_reporter = m_record->reporter();
    m_remarks = m_record->remarks();
    m_priority = m_record->priority();
    m_channel = m_record->channel();
    m_unitSelector = m_record->unitSelector();
    column->addWidget(m_record);
    m_unitsCard = new BoundUnitsCard(page);
    column->addWidget(m_unitsCard);
    m_timelineCard = new IncidentTimelineCard(page);
    column->addWidget(m_timelineCard);
    column->addStretch(1);

    m_missing = new QWidget(m_body);
    auto* missing = new QVBoxLayout(m_missing);
    missing->addStretch(1);
    auto* missingText = new QLabel(S(kMissing), m_missing);
    missingText->setObjectName(QStringLiteral("missingText"));
    missingText->setAlignment(Qt::AlignCenter);
    missing->addWidget(missingText);
    auto* back = new QPushButton(S(kBackToDashboard), m_missing);
    back->setObjectName(QStringLiteral("backToDashboard"));
    auto* backRow = new QHBoxLayout;
    backRow->addStretch(1);
    backRow->addWidget(back);
    backRow->addStretch(1);
    missing->addSpacing(16);
    missing->addLayout(backRow);
    missing->addStretch(1);
    m_body->addWidget(m_missing);

    // The button is a child of the view and not of the scrolled page, so it stays in place while
    // the cards scroll.
    m_takeOver = new FloatingActionButton(QStringLiteral("play_arrow"), QString(), this, S(kTakeOver));
    m_takeOver->setLabel(S(kTakeOver));
    m_takeOver->setColor(Palette::alarmRed);

    connect(m_deleteButton, &QAbstractButton::clicked, this,
            &IncidentDetailView::showDeleteConfirmationDialog);
    connect(m_editButton, &QAbstractButton::clicked, this, &IncidentDetailView::startEditing);
    connect(m_cancelButton, &QAbstractButton::clicked, this, &IncidentDetailView::cancelEditing);
    connect(m_saveButton, &QAbstractButton::clicked, this, [this] { startDetached(saveChanges()); });
    connect(m_takeOver, &QAbstractButton::clicked, this, [this] { startDetached(takeOver()); });
    connect(m_auditionButton, &QAbstractButton::clicked, this,
            [this] { startDetached(auditionIncidentAnnouncement(m_context, this, m_incidentId)); });
    connect(back, &QAbstractButton::clicked, this, [this] {
        if (PageStack* stack = PageStack::of(this))
            stack->popPage(this);
    });
    connect(m_keyword, &TextField::textChanged, this, &IncidentDetailView::refreshTitle);
    // activated fires only for a choice made by the user. Refilling the box in
    // initializeFormState() therefore never overwrites m_radioChannelId. The entry without a
    // channel carries an empty id, which becomes an unset value here.
    connect(m_channel, &QComboBox::activated, this, [this](int index) {
        const QString id = m_channel->itemData(index).toString();
        m_radioChannelId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    connect(m_unitSelector, &QAbstractButton::clicked, this, &IncidentDetailView::showUnitSelectionDialog);
    connect(m_store.data(), &IncidentProvider::changed, this, &IncidentDetailView::rebuild);

    // Comes after all widgets and connections exist, because it touches nearly all of them.
    // m_formSource is still unset, so this call also fills the form for the first time.
    rebuild();
    ThemeText::apply(m_body);
}

IncidentDetailView::~IncidentDetailView() {
    // Leaving the page in edit mode discards the form; the window follows pushes again.
    setIsolation(false);
}

bool IncidentDetailView::isShowingMissing() const {
    return m_body->currentWidget() == m_missing;
}

// Turns the store's editing status on or off for this page. m_isolated remembers what was last
// set, so repeated calls, such as the one in the destructor after a finished save, do nothing. A
// page that never edited thus does not reset the status either.
void IncidentDetailView::setIsolation(bool on) {
    if (m_isolated == on || !m_store)
        return;
    m_isolated = on;
    m_store->setEditingStatus(on);
}

void IncidentDetailView::rebuild() {
    const std::optional<Incident> incident = m_store->findIncident(m_incidentId);
    if (!incident) {
        showMissing();
        return;
    }
    m_current = incident;
    // The form is refilled only when the record differs from the one it was last filled from. In
    // edit mode it is never refilled here, so a change of the store cannot wipe out what the user
    // has typed.
    if (!m_editing && m_formSource != incident)
        initializeFormState(*incident, m_store->units());

    m_body->setCurrentIndex(0);
    applyBarColors(Palette::priorityBar(incident->priority), Palette::priorityBarText(incident->priority));
    refreshTitle();

    const bool active = incident->status == IncidentStatus::Active;
    m_deleteButton->setEnabled(!active);
    m_deleteButton->setToolTip(S(active ? kDeleteDisabledTip : kDeleteTip));
    m_deleteButton->setVisible(!m_editing);
    m_editButton->setVisible(!m_editing);
    m_auditionButton->setVisible(!m_editing);
    m_cancelButton->setVisible(m_editing);
    m_saveButton->setVisible(m_editing);
    // This depends on the status alone, so the button is also there in edit mode.
    m_takeOver->setVisible(incident->status == IncidentStatus::Dispatched);

    m_record->setEditing(m_editing);
    m_record->showRecord(*incident, getChannelName(incident->radioChannelId).value_or(S(kNoChannelShown)),
                         plannedAt());
    m_unitsCard->setUnits(m_store->unitsOfIncident(incident->id));
    m_timelineCard->setEntries(incident->timeline);
    ThemeText::apply(m_body);
}

void IncidentDetailView::showMissing() {
    m_current.reset();
    // The incident vanished while it was being edited: there is nothing left to save, so edit mode
    // ends and the window follows updates again.
    if (m_editing) {
        m_editing = false;
        setIsolation(false);
    }
    m_bar->setTitle(S(kErrorTitle));
    const ThemeColors theme = AppThemes::of(this);
    applyBarColors(theme.appBar, theme.appBarText);
    for (QWidget* w : {static_cast<QWidget*>(m_auditionButton), static_cast<QWidget*>(m_deleteButton),
                       static_cast<QWidget*>(m_editButton), static_cast<QWidget*>(m_cancelButton),
                       static_cast<QWidget*>(m_saveButton), static_cast<QWidget*>(m_takeOver)})
        w->hide();
    m_body->setCurrentWidget(m_missing);
}

void IncidentDetailView::showEvent(QShowEvent* event) {
    // The stack adds its back button after construction; it takes the bar's colours here.
    applyBarColors(m_barBackground, m_barForeground);
    QWidget::showEvent(event);
}

// Keeps the colours as well as applying them, since showEvent() has to apply them again to buttons
// added to the bar later.
void IncidentDetailView::applyBarColors(const QColor& background, const QColor& foreground) {
    m_barBackground = background;
    m_barForeground = foreground;
    m_bar->setColors(background, foreground);
    for (IconButton* b : m_bar->findChildren<IconButton*>())
        if (b != m_deleteButton)
            b->setIconColor(foreground);
    // Red on a plate: it keeps its colour on the red bar of a high priority.
    m_deleteButton->setIconColor(Palette::dangerOnPlate);
    m_deleteButton->setPlate(Qt::white);
}

// In edit mode the title follows the keyword field, whose textChanged signal leads here on each
// keystroke. Otherwise it shows the stored keyword.
void IncidentDetailView::refreshTitle() {
    if (!m_current)
        return;
    m_bar->setTitle(m_editing ? S(kEditTitle).arg(m_keyword->text()) : m_current->keyword);
}

void IncidentDetailView::initializeFormState(const Incident& incident, const QList<Unit>& units) {
    // Remembered for two later comparisons: rebuild() uses it to see whether the form is out of
    // date, and saveChanges() to see whether the address was edited.
    m_formSource = incident;
    m_keyword->setText(incident.keyword);
    // Saved by coordinates alone: the field shows them, so they can be corrected.
    const std::optional<GeoCoordinate> position =
        incident.hasPosition() ? std::optional<GeoCoordinate>({*incident.latitude, *incident.longitude})
                               : std::nullopt;
    m_address->setText(incident.address.isEmpty() && position ? CoordinateText::format(*position)
                                                              : incident.address);
    m_addressSearch->keep(m_address->text(), position);
    m_reporter->setText(incident.reporter);
    m_remarks->setText(incident.remarks);
    // The box holds the priority as the number of its enum value; saveChanges() casts the same
    // number back.
    m_priority->setCurrentIndex(m_priority->findData(static_cast<int>(incident.priority)));
    m_radioChannelId = incident.radioChannelId;

    m_selectedUnits.clear();
    for (const Unit& u : units)
        if (boundTo(u, incident.id))
            m_selectedUnits.append(u.id);
    refreshUnitSelectorText();
    // A refilled form starts without the messages of an earlier save.
    for (TextField* f : {m_keyword, m_address, m_reporter})
        if (f->hasError())
            f->validate();

    // Clearing and filling the box changes its current index several times; the blocker keeps
    // those steps from sending signals.
    const QSignalBlocker block(m_channel);
    m_channel->clear();
    m_channel->addItem(S(kNoChannel), QString());
    // Index 0 is the entry without a channel. With free channels A and B and an incident on B, A
    // gets index 1 and B gets 2, which is count() - 1 right after adding it. If the stored id is
    // not offered, the index stays -1, but m_radioChannelId keeps the id, so saving does not drop
    // it unless the user picks another entry.
    int current = m_radioChannelId ? -1 : 0;
    for (const RadioChannel& c : m_store->radioChannels()) {
        if (!isFreeOrOf(c.assignedIncidentId, incident.id))
            continue;
        m_channel->addItem(c.name, c.id);
        if (m_radioChannelId && c.id == *m_radioChannelId)
            current = m_channel->count() - 1;
    }
    // A channel id that names no offered channel leaves the placeholder standing.
    m_channel->setCurrentIndex(current);

    // Only an incident in preparation can be planned.
    m_record->plannedAlarm()->setPlannedAt(plannedAt(), m_context.clock().now());
    m_record->plannedAlarm()->setEnabled(incident.status == IncidentStatus::Dispatched);
}

// Looks the incident up in the exercise plan, as the time is not read from the incident record. An
// unset result means that no alarm is planned.
std::optional<QDateTime> IncidentDetailView::plannedAt() const {
    for (const PlannedAlarm& p : m_store->exercisePlan())
        if (p.incidentId == m_incidentId)
            return p.plannedAt;
    return std::nullopt;
}

void IncidentDetailView::refreshUnitSelectorText() {
    m_unitSelector->setValueText(m_selectedUnits.isEmpty() ? S(kNoUnitsChosen)
                                                           : S(kUnitCount).arg(m_selectedUnits.size()));
}

// Unset only when the incident has no channel, so the caller can choose its own text for that. An
// id without a matching channel gives "Unbekannt" instead.
std::optional<QString> IncidentDetailView::getChannelName(const std::optional<QString>& channelId) const {
    if (!channelId)
        return std::nullopt;
    for (const RadioChannel& c : m_store->radioChannels())
        if (c.id == *channelId)
            return c.name;
    return S(kUnknownChannel);
}

QStringList IncidentDetailView::readOnlyRows() const {
    return m_record->readOnlyRows();
}

// The order matters. Isolation comes first, so that the record does not move on under the form,
// then the form is filled, and m_editing is set before rebuild() so that the latter shows the edit
// controls and leaves the fields alone.
void IncidentDetailView::startEditing() {
    if (m_editing || !m_current)
        return;
    setIsolation(true);
    initializeFormState(*m_current, m_store->units());
    m_editing = true;
    rebuild();
    m_keyword->input()->setFocus();
}

void IncidentDetailView::cancelEditing() {
    // While a save or a take-over is running, m_busy keeps the form from being reset under it.
    if (!m_editing || m_busy)
        return;
    setIsolation(false);
    m_editing = false;
    // The refill must be explicit. Typing does not alter m_formSource, so rebuild() would find it
    // equal to the stored record and leave the discarded text in the fields.
    if (m_current)
        initializeFormState(*m_current, m_store->units());
    rebuild();
}

// Used after a failed save or take-over. A take-over can start outside edit mode, and edit mode
// may have ended during the wait if the incident vanished; in both cases the window must keep
// following updates.
void IncidentDetailView::restoreIsolation() {
    if (m_editing)
        setIsolation(true);
}

void IncidentDetailView::showUnitSelectionDialog() {
    QList<CheckListDialog::Item> items;
    for (const Unit& u : m_store->units())
        if (isFreeOrOf(u.assignedIncidentId, m_incidentId))
            items.append({u.id, u.callsign,
                          S(kUnitRowSubtitle).arg(u.vehicleType).arg(statusNumber(u.currentStatus))});
    auto* dialog = new CheckListDialog(this, S(kUnitDialogTitle), items, m_selectedUnits, S(kNoUnitsOffered),
                                       S(kDone), 400);
    for (CheckRow* row : dialog->rows()) {
        QFont f = row->font();
        f.setBold(true);
        row->setFont(f);
    }
    // Each tick is taken over at once, without a confirming step. It changes only the form's
    // selection; the units themselves are bound by saveChanges().
    connect(dialog, &CheckListDialog::toggled, this, [this, dialog] {
        m_selectedUnits = dialog->selectedIds();
        refreshUnitSelectorText();
    });
    dialog->open();
}

// Checks the form, refreshes the store, applies the form to the fresh record and saves it,
// followed by the planned alarm if its time changed. m_editing stays set until the end, so a
// rebuild() caused by the refresh or the save does not refill the form halfway.
QCoro::Task<> IncidentDetailView::saveChanges() {
    // Every field shows its message, not only the first failing one.
    const bool keywordOk = m_keyword->validate();
    const bool addressOk = m_address->validate();
    const bool reporterOk = m_reporter->validate();
    // A planned time only needs to lie ahead when it is set anew.
    const std::optional<QDateTime> planned = m_record->plannedAlarm()->plannedAt();
    // If the alarm was planned for 14:00 and the field still says so at 15:00, nothing was
    // replanned and the other fields can be saved. Clearing a planned time counts as a change too,
    // and the unset value is then passed to planAlarm().
    const bool replanned = planned != plannedAt();
    const bool plannedOk = !replanned || m_record->plannedAlarm()->validate(m_context.clock().now());
    if (!keywordOk || !addressOk || !reporterOk || !plannedOk || !m_editing || m_busy)
        co_return;

    m_busy = true;
    // The page can be closed during any wait. The guard tells so afterwards, and the local store
    // pointer allows calls without reading a member of a destroyed page.
    QPointer<IncidentDetailView> self(this);
    IncidentProvider* store = m_store;
    // Off before saving, so that the push the save causes reaches this window.
    setIsolation(false);
    // The form was filled from a frozen mirror. The record is taken fresh so that
    // a take-over or a deletion made meanwhile elsewhere is not undone by the save.
    co_await store->rehydrateState();
    if (!self)
        co_return;
    const std::optional<Incident> current = store->findIncident(m_incidentId);
    // Deleted elsewhere in the meantime: saving is given up, and rebuild() switches to the missing
    // page.
    if (!current) {
        m_busy = false;
        m_editing = false;
        rebuild();
        co_return;
    }

    QList<Unit> assigned;
    for (const QString& id : m_selectedUnits) {
        const std::optional<Unit> unit = store->findUnit(id);
        // A chosen unit may have been removed since the form was filled; it is skipped and the
        // rest is saved.
        if (!unit) {
            qDebug().noquote() << S(kUnitMissing).arg(id);
            continue;
        }
        Unit::Changes bind;
        bind.assignedIncidentId = m_incidentId;
        assigned.append(unit->copyWith(bind));
    }
    Incident::Changes changes;
    changes.keyword = m_keyword->text().trimmed();
    const QString place = m_address->text().trimmed();
    // Text that reads as coordinates is not stored as an address, which stays empty. The point
    // itself is handled below.
    changes.address = CoordinateText::parse(place) ? QString() : place;
    // Another address (or other coordinates) puts the incident elsewhere: the
    // point found for it, or none until the workspace looks it up. The same
    // text keeps the stored point, also one moved on the map meanwhile.
    const QString shownBefore =
        m_formSource && m_formSource->address.isEmpty() && m_formSource->hasPosition()
            ? CoordinateText::format({*m_formSource->latitude, *m_formSource->longitude})
            : (m_formSource ? m_formSource->address.trimmed() : QString());
    if (place != shownBefore) {
        if (const std::optional<GeoCoordinate> at = m_addressSearch->position())
            changes.position = std::make_pair(at->latitude, at->longitude);
        else
            changes.clearPosition = true;
    }
    changes.reporter = m_reporter->text().trimmed();
    changes.remarks = m_remarks->text().trimmed();
    changes.priority = static_cast<IncidentPriority>(m_priority->currentData().toInt());
    changes.radioChannelId = m_radioChannelId;
    // The flag states that the channel is to be removed, which an unset id alone would not make
    // explicit.
    changes.clearRadioChannel = !m_radioChannelId.has_value();
    changes.assignedUnits = assigned;
    const Incident edited = current->copyWith(changes);

    try {
        co_await store->saveIncident(edited);
        // The alarm is planned only after the record was saved, and only if its time was changed
        // in the form.
        if (replanned && self)
            co_await store->planAlarm(edited.id, planned);
    } catch (...) {
        // The form stays open with everything typed.
        if (self) {
            self->m_busy = false;
            self->restoreIsolation();
        }
        // Passed on after the page is usable again, so the failure is still reported to whatever
        // started the coroutine.
        throw;
    }
    if (!self)
        co_return;
    // Both flags are reset before rebuild(), which then brings back the read view and refills the
    // form if the saved record differs from its source.
    m_busy = false;
    m_editing = false;
    rebuild();
}

void IncidentDetailView::showDeleteConfirmationDialog() {
    // The status is checked again on the click, in addition to the disabled button, so an active
    // incident is never passed on to deletion from here.
    if (m_current && m_current->status != IncidentStatus::Active)
        startDetached(deleteIncident());
}

QCoro::Task<> IncidentDetailView::deleteIncident() {
    QPointer<IncidentDetailView> self(this);
    // Copied before the first wait, so that the id does not depend on the page still existing.
    const QString id = m_incidentId;
    ConfirmDialog::Options o;
    o.title = S(kDeleteDialogTitle);
    o.message = S(kDeleteDialogText);
    o.cancelText = S(kCancel);
    o.confirmText = S(kDeleteConfirm);
    o.confirmColor = Palette::brandRed;
    o.confirmStyle = OverlayDialog::ActionStyle::Text;
    // The page may have gone while the question was open, so it is checked after the answer and
    // before m_store is read.
    if (!co_await ConfirmDialog::ask(this, o) || !self)
        co_return;
    IncidentProvider* store = m_store;
    co_await store->deleteIncident(id);
    if (!self)
        co_return;
    // The page closes only after a successful deletion; if deleteIncident() of the store throws,
    // this point is not reached.
    if (PageStack* stack = PageStack::of(self))
        stack->popPage(self);
}

// Asks for confirmation, activates the incident and puts the workspace in place of this page.
// m_busy is set before the question, so a second click cannot start another take-over and a save
// cannot run alongside.
QCoro::Task<> IncidentDetailView::takeOver() {
    if (m_busy || !m_current)
        co_return;
    // A copy, because rebuild() may replace or reset m_current while the coroutine waits.
    const Incident incident = *m_current;
    QPointer<IncidentDetailView> self(this);
    IncidentProvider* store = m_store;
    m_busy = true;
    const bool go = co_await AlarmWithoutUnits::confirm(this, incident, store->units());
    if (!self)
        co_return;
    if (!go) {
        m_busy = false;
        co_return;
    }
    // The page goes with the take-over: the push that the activation causes must reach this window.
    setIsolation(false);
    store->selectIncidentForPreparation(incident);
    try {
        co_await store->activateIncident(incident.id);
    } catch (...) {
        if (self) {
            self->m_busy = false;
            self->restoreIsolation();
        }
        throw;
    }
    if (!self)
        co_return;
    m_busy = false;
    if (PageStack* stack = PageStack::of(self))
        stack->replace(self, OperationWorkspaceView::createPage(m_context, stack));
}

} // namespace talvorn
