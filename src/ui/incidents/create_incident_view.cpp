// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/incidents/create_incident_view.h"

#include "ui/incidents/planned_alarm_field.h"
#include "ui/incidents/unit_takeover.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/geo/coordinate_text.h"
#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/address_field_search.h"
#include "ui/widgets/check_list_dialog.h"
#include "ui/widgets/drop_down.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/key_commands.h"
#include "ui/widgets/page_stack.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/selector_field.h"
#include "ui/widgets/text_field.h"
#include "ui/widgets/theme_text.h"

#include <QComboBox>
#include <QDate>
#include <QDateTimeEdit>
#include <QDebug>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QUuid>
#include <QVBoxLayout>

namespace talvorn {

namespace {
const char* const kSave = "Einsatz speichern";
const char* const kNumber = "Einsatz-Nr: %1";
const char* const kKeyword = "Einsatzstichwort";
const char* const kKeywordHint = "z.B. B2, TH1 Y";
const char* const kKeywordRequired = "Stichwort ist ein Pflichtfeld.";
const char* const kAddress = "Adresse";
const char* const kAddressHint = "z.B. Musterstraße 1, 12345 Musterstadt";
const char* const kAddressRequired = "Adresse ist ein Pflichtfeld.";
const char* const kPriority = "Priorität";
const char* const kReporter = "Melder";
const char* const kReporterHint = "z.B. IRLS Orbenwald, Anrufer";
const char* const kReporterRequired = "Melder ist ein Pflichtfeld.";
const char* const kRemarks = "Bemerkungen / Beschreibungen";
const char* const kChannel = "Funkkanal (optional)";
const char* const kChannelPlaceholder = "Kanal auswählen...";
const char* const kNoChannel = "Kein Kanal";
const char* const kLoops = "Alarmschleife auslösen (optional)";
const char* const kNoLoops = "Keine Alarmschleife ausgewählt";
const char* const kLoopCount = "%1 Schleife(n) ausgewählt";
const char* const kUnits = "Fahrzeuge direkt zuweisen (optional)";
const char* const kNoUnits = "Keine Fahrzeuge direkt zugewiesen";
const char* const kUnitCount = "%1 Fahrzeug(e) ausgewählt";
const char* const kLoopDialogTitle = "Alarmschleifen auswählen";
const char* const kUnitDialogTitle = "Einsatzkräfte direkt zuweisen";
const char* const kUnitRowSubtitle = "%1 | Status %2";
const char* const kNoFreeUnits = "Keine freien Einsatzkräfte im Status 1 oder 2 verfügbar.";
const char* const kDone = "Fertig";
// Goes to the debug log from mergeUnitIds; the user does not see it.
const char* const kLoopMissing = "Konnte Alarmschleife mit ID %1 nicht finden.";
const char* const kUnitMissing = "Konnte Fahrzeug mit ID %1 für Zuweisung nicht finden.";

// Builds the small caption above a drop-down. The buddy ties the caption to its control, and the
// accessible name gives assistive tools the same text for a control that shows just its current
// value.
QLabel* fieldLabel(const QString& text, QWidget* buddy, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont f = label->font();
    f.setPixelSize(13);
    label->setFont(f);
    label->setForegroundRole(QPalette::PlaceholderText);
    label->setBuddy(buddy);
    buddy->setAccessibleName(text);
    return label;
}

// An assignment can be missing or an empty string; both count as not bound.
bool isFree(const std::optional<QString>& assignment) {
    return !assignment || assignment->isEmpty();
}
} // namespace

// Builds the form from top to bottom, connects it, then lets rebuild() fill in what depends on the
// store. rebuild() runs again on each store change, so it must leave alone what the user has
// typed.
CreateIncidentView::CreateIncidentView(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);

    auto* bar = new ScreenTitleBar(WindowConfig::getTitleForType(WindowType::kCreateIncident), this);
    auto* save = new IconButton(QStringLiteral("save"), S(kSave), bar);
    save->setObjectName(QStringLiteral("saveButton"));
    save->setIconColor(AppThemes::of(this).appBarText);
    bar->addTrailing(save);
    root->addWidget(bar);

    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* page = new QWidget;
    auto* centre = new QHBoxLayout(page);
    centre->setContentsMargins(24, 20, 24, 32);
    auto* formHost = new QWidget(page);
    formHost->setMaximumWidth(760);
    auto* form = new QVBoxLayout(formHost);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(14);
    // Stretches of 1:8:1 centre the form, and its maximum width caps it. In a page 1048 wide, 1000
    // remain inside the margins; eight tenths would be 800, so the form stops at 760 and the side
    // stretches take the rest.
    centre->addStretch(1);
    centre->addWidget(formHost, 8);
    centre->addStretch(1);
    scroll->setWidget(page);
    // The window's page colour shows through.
    scroll->viewport()->setAutoFillBackground(false);
    page->setAutoFillBackground(false);
    root->addWidget(scroll, 1);

    m_numberLabel = new QLabel(formHost);
    m_numberLabel->setObjectName(QStringLiteral("incidentNumber"));
    QFont nf = m_numberLabel->font();
    nf.setPixelSize(22);
    m_numberLabel->setFont(nf);
    m_numberLabel->setStyleSheet(QStringLiteral("color: #9E9E9E;"));
    form->addWidget(m_numberLabel);

    m_keyword = new TextField(S(kKeyword), S(kKeywordHint), 1, formHost);
    m_keyword->setValidator(TextField::required(S(kKeywordRequired)));
    form->addWidget(m_keyword);

    m_address = new TextField(S(kAddress), S(kAddressHint), 1, formHost);
    m_address->setValidator(TextField::required(S(kAddressRequired)));
    // The settings are passed as a function, so each call reads them from the store at that moment
    // instead of keeping a copy from when the form was built.
    m_addressSearch = new AddressFieldSearch(
        m_address, [this] { return m_context.store().getSettings(); }, formHost);
    auto* addressRow = new QHBoxLayout;
    addressRow->addWidget(m_address, 1);
    addressRow->addWidget(m_addressSearch->button(), 0, Qt::AlignBottom);
    form->addLayout(addressRow);

    m_priority = new DropDown(formHost);
    // The enum value travels as item data, and saveIncident reads it back from there and not from
    // the label.
    for (IncidentPriority p : kAllPriorities)
        m_priority->addItem(label(p), static_cast<int>(p));
    // Uses the enum value as an index, so kAllPriorities has to list the priorities in numeric
    // order starting at zero.
    m_priority->setCurrentIndex(static_cast<int>(IncidentPriority::Medium));
    auto* priorityBlock = new QVBoxLayout;
    priorityBlock->setSpacing(4);
    priorityBlock->addWidget(fieldLabel(S(kPriority), m_priority, formHost));
    priorityBlock->addWidget(m_priority);
    form->addLayout(priorityBlock);

    m_reporter = new TextField(S(kReporter), S(kReporterHint), 1, formHost);
    m_reporter->setValidator(TextField::required(S(kReporterRequired)));
    form->addWidget(m_reporter);

    m_remarks = new TextField(S(kRemarks), {}, 4, formHost);
    form->addWidget(m_remarks);

    m_channel = new DropDown(formHost);
    m_channel->setPlaceholderText(S(kChannelPlaceholder));
    auto* channelBlock = new QVBoxLayout;
    channelBlock->setSpacing(4);
    channelBlock->addWidget(fieldLabel(S(kChannel), m_channel, formHost));
    channelBlock->addWidget(m_channel);
    form->addLayout(channelBlock);

    m_loopSelector = new SelectorField(S(kLoops), formHost);
    form->addWidget(m_loopSelector);
    m_unitSelector = new SelectorField(S(kUnits), formHost);
    form->addWidget(m_unitSelector);
    m_plannedAlarm = new PlannedAlarmField(formHost);
    // Starts without a planned time. The present time comes from the context's clock, as it does
    // for the later validation.
    m_plannedAlarm->setPlannedAt(std::nullopt, m_context.clock().now());
    form->addWidget(m_plannedAlarm);
    // The save action stands in the title bar above the form: Tab from the last field reaches it.
    setTabOrder(m_plannedAlarm->timeEdit(), save);
    form->addStretch(1);

    // saveIncident is a coroutine and nobody waits for it here. A second click while the first run
    // is still going is stopped by m_saving.
    connect(save, &QAbstractButton::clicked, this, [this] { startDetached(saveIncident()); });
    // The save button sits in the title bar, outside the form's Tab order.
    auto* keys = new KeyCommands(this);
    // The shortcut clicks the button instead of calling saveIncident, so both ways of saving stay
    // one path.
    keys->add(QKeyCombination(Qt::ControlModifier, Qt::Key_S), [save] { save->click(); });
    keys->describe(QStringLiteral("Strg+S"), S(kSave));
    // activated reports choices made by the user, not index changes made in code, so refilling the
    // box in rebuildChannels does not come through here. The first entry carries an empty string,
    // which becomes "no channel".
    connect(m_channel, &QComboBox::activated, this, [this](int index) {
        const QString id = m_channel->itemData(index).toString();
        m_radioChannelId = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
    });
    connect(m_loopSelector, &QAbstractButton::clicked, this,
            &CreateIncidentView::showAlarmLoopSelectionDialog);
    connect(m_unitSelector, &QAbstractButton::clicked, this, &CreateIncidentView::showUnitSelectionDialog);
    // Changes made elsewhere can alter the next free number and the free channels while the form
    // is open.
    connect(&m_context.store(), &IncidentProvider::changed, this, &CreateIncidentView::rebuild);
    rebuild();
    // Giving the page focus puts the cursor into the keyword field.
    setFocusProxy(m_keyword->input());
    ThemeText::apply(this);
}

// Takes the highest running number of the year and adds one; gaps are not filled. For 2025, the
// numbers "2025-007", "2025-12", "2024-040" and "2025-1-2" give "2025-013": the third belongs to
// another year and the last has three parts.
QString CreateIncidentView::generateIncidentNumber(const QList<Incident>& incidents, int year) {
    qint64 highest = 0;
    for (const Incident& incident : incidents) {
        const QStringList parts = incident.incidentNumber.split(QLatin1Char('-'));
        if (parts.size() != 2)
            continue;
        bool yearOk = false;
        // toLongLong returns 0 for text that is no number, so the flag is tested as well. The
        // conversion stands on the left because it has to run before yearOk is read.
        if (parts[0].trimmed().toLongLong(&yearOk) != year || !yearOk)
            continue;
        bool ok = false;
        const qint64 n = parts[1].trimmed().toLongLong(&ok);
        if (ok && n > highest)
            highest = n;
    }
    // Without a match highest stays 0 and the result ends in "001". rightJustified pads but does
    // not cut, so 999 is followed by "1000".
    return QString::number(year) + QLatin1Char('-') +
           QString::number(highest + 1).rightJustified(3, QLatin1Char('0'));
}

// Keeps the first place of each id. Direct units B and A plus a loop with targets A and C give B,
// A, C. Whether an id belongs to an existing unit is not checked here; saveIncident does that when
// it looks each one up.
QStringList CreateIncidentView::mergeUnitIds(const QStringList& directUnitIds, const QStringList& loopIds,
                                             const QList<AlarmLoop>& loops) {
    QStringList ids;
    for (const QString& id : directUnitIds)
        if (!ids.contains(id))
            ids.append(id);
    for (const QString& loopId : loopIds) {
        // Points into the caller's list, which stays unchanged during the call; null means that no
        // loop has this id.
        const AlarmLoop* loop = nullptr;
        for (const AlarmLoop& l : loops)
            if (l.id == loopId) {
                loop = &l;
                break;
            }
        if (!loop) {
            // A loop may have been deleted after it was ticked. Its id is logged and the remaining
            // loops still count.
            qDebug().noquote() << S(kLoopMissing).arg(loopId);
            continue;
        }
        for (const QString& target : loop->targetUnitIds)
            if (!ids.contains(target))
                ids.append(target);
    }
    return ids;
}

// Units bound to an incident are not offered for direct choice. They can still come in through a
// chosen loop, and saveIncident then asks what to do with them.
QList<Unit> CreateIncidentView::offeredUnits() const {
    QList<Unit> out;
    for (const Unit& u : m_context.store().units())
        if (isFree(u.assignedIncidentId))
            out.append(u);
    return out;
}

// Refreshes what is derived from the store: proposed number, channel list and selector texts. If
// another incident takes the proposed number while the form is open, the proposal moves on with
// the next change signal. The year is read anew each time too.
void CreateIncidentView::rebuild() {
    m_proposedNumber =
        generateIncidentNumber(m_context.store().incidents(), m_context.clock().now().date().year());
    m_numberLabel->setText(S(kNumber).arg(m_proposedNumber));
    rebuildChannels();
    refreshSelectorTexts();
}

// Refills the drop-down with the free channels and restores the current choice. m_radioChannelId
// holds that choice; the box merely displays it, which is why the box can be emptied here.
void CreateIncidentView::rebuildChannels() {
    const QList<RadioChannel>& channels = m_context.store().radioChannels();
    // A chosen channel that no longer exists cannot be shown or bound: back to none.
    if (m_radioChannelId) {
        bool exists = false;
        for (const RadioChannel& c : channels)
            exists = exists || c.id == *m_radioChannelId;
        if (!exists)
            m_radioChannelId.reset();
    }
    // Clearing and refilling would otherwise send index changes for states the user did not
    // choose. The block ends with the function.
    const QSignalBlocker block(m_channel);
    m_channel->clear();
    // Has to stay the first entry: index 0 is the fallback below and gets the italic font. Its
    // empty data is what the activated handler reads as no channel.
    m_channel->addItem(S(kNoChannel), QString());
    QFont italic = m_channel->font();
    italic.setItalic(true);
    m_channel->setItemData(0, italic, Qt::FontRole);
    int current = 0;
    for (const RadioChannel& c : channels) {
        // The chosen channel stays in the list even if it has since been bound, so that a store
        // change does not silently alter the form.
        const bool chosen = m_radioChannelId && c.id == *m_radioChannelId;
        if (!isFree(c.assignedIncidentId) && !chosen)
            continue;
        m_channel->addItem(c.name, c.id);
        // Taken from the box and not from the store's list, because bound channels are skipped.
        // With channels A (bound), B (free) and C (chosen) the entries are none, B, C, and current
        // becomes 2.
        if (chosen)
            current = m_channel->count() - 1;
    }
    m_channel->setCurrentIndex(current);
}

// Must follow each change of m_selectedLoops or m_selectedUnits, since the selector fields hold
// plain text and no link to the lists.
void CreateIncidentView::refreshSelectorTexts() {
    m_loopSelector->setValueText(m_selectedLoops.isEmpty() ? S(kNoLoops)
                                                           : S(kLoopCount).arg(m_selectedLoops.size()));
    m_unitSelector->setValueText(m_selectedUnits.isEmpty() ? S(kNoUnits)
                                                           : S(kUnitCount).arg(m_selectedUnits.size()));
}

// Offers the store's loops with the present selection ticked. Each toggle is taken over at once,
// so closing the dialog has nothing left to apply.
void CreateIncidentView::showAlarmLoopSelectionDialog() {
    QList<CheckListDialog::Item> items;
    for (const AlarmLoop& loop : m_context.store().alarmLoops())
        items.append({loop.id, loop.name, QString()});
    auto* dialog =
        new CheckListDialog(this, S(kLoopDialogTitle), items, m_selectedLoops, QString(), S(kDone));
    // The dialog is the sender, so the captured pointer is valid whenever this runs.
    connect(dialog, &CheckListDialog::toggled, this, [this, dialog] {
        m_selectedLoops = dialog->selectedIds();
        refreshSelectorTexts();
    });
    dialog->open();
}

// Works like the loop dialog, but with a second line per entry and a text for the case that no
// unit is free. The list is taken when the dialog opens and does not follow later store changes.
void CreateIncidentView::showUnitSelectionDialog() {
    QList<CheckListDialog::Item> items;
    for (const Unit& unit : offeredUnits())
        items.append({unit.id, unit.callsign,
                      S(kUnitRowSubtitle).arg(unit.vehicleType).arg(statusNumber(unit.currentStatus))});
    auto* dialog = new CheckListDialog(this, S(kUnitDialogTitle), items, m_selectedUnits, S(kNoFreeUnits),
                                       S(kDone), 400);
    connect(dialog, &CheckListDialog::toggled, this, [this, dialog] {
        m_selectedUnits = dialog->selectedIds();
        refreshSelectorTexts();
    });
    dialog->open();
}

// Runs in stages: validate, ask about units bound elsewhere, build the incident, store it, store
// the planned time, leave the page. The page can be destroyed at each co_await, so self is checked
// after each one before members are used.
QCoro::Task<> CreateIncidentView::saveIncident() {
    // Every field shows its message, not only the first failing one.
    const bool keywordOk = m_keyword->validate();
    const bool addressOk = m_address->validate();
    const bool reporterOk = m_reporter->validate();
    const bool plannedOk = m_plannedAlarm->validate(m_context.clock().now());
    // m_saving is tested after the validation, so a second call still refreshes the field messages
    // but starts no second save.
    if (!keywordOk || !addressOk || !reporterOk || !plannedOk || m_saving)
        co_return;

    IncidentProvider& store = m_context.store();
    // Read before the first wait, so the time stored later is the one that was just validated.
    const std::optional<QDateTime> plannedAt = m_plannedAlarm->plannedAt();
    // The id is needed before the incident exists: the takeover question and the units' bindings
    // both refer to it.
    const QString incidentId = QUuid::createUuid().toString(QUuid::WithoutBraces);
    QList<Unit> wanted;
    for (const QString& id : mergeUnitIds(m_selectedUnits, m_selectedLoops, store.alarmLoops())) {
        // Any unit of the store: a loop may bring in one that is bound elsewhere.
        const std::optional<Unit> unit = store.findUnit(id);
        if (unit)
            wanted.append(*unit);
        else
            qDebug().noquote() << S(kUnitMissing).arg(id);
    }

    // Set before the first wait, because from there on the event loop runs and the button can be
    // clicked again.
    m_saving = true;
    QPointer<CreateIncidentView> self(this);
    const UnitTakeover::Answer takeover =
        co_await UnitTakeover::ask(this, wanted, store.incidents(), incidentId);
    if (!self)
        co_return;
    // Nothing has been stored yet, so releasing the guard is enough to let the user go on editing.
    if (takeover == UnitTakeover::Answer::Cancel) {
        m_saving = false;
        co_return;
    }
    // The units as they are now: the store may have changed while the question was open.
    QList<Unit> current;
    // A unit deleted in the meantime is no longer found and drops out.
    for (const Unit& unit : std::as_const(wanted)) {
        const std::optional<Unit> now = store.findUnit(unit.id);
        if (now)
            current.append(*now);
    }
    // With A free and B bound to another incident, Leave puts B here and just A is assigned. With
    // the remaining answer the list stays empty and both are assigned.
    QStringList left;
    if (takeover == UnitTakeover::Answer::Leave)
        for (const Unit& unit : UnitTakeover::boundElsewhere(current, store.incidents(), incidentId))
            left.append(unit.id);
    QList<Unit> assigned;
    for (const Unit& unit : std::as_const(current)) {
        if (left.contains(unit.id))
            continue;
        // The binding is the one change requested; it is made on a copy, and the store learns of
        // it through the incident saved below.
        Unit::Changes bind;
        bind.assignedIncidentId = incidentId;
        assigned.append(unit.copyWith(bind));
    }

    Incident incident;
    incident.id = incidentId;
    // Read after the question, so a number moved on by rebuild() in the meantime is the one used.
    incident.incidentNumber = m_proposedNumber;
    incident.keyword = m_keyword->text().trimmed();
    incident.address = m_address->text().trimmed();
    // Without a position the coordinates keep their defaults and the address is stored as typed.
    if (const std::optional<GeoCoordinate> at = positionToSave()) {
        incident.latitude = at->latitude;
        incident.longitude = at->longitude;
        // Typed coordinates are the place, not an address to print or read out.
        if (CoordinateText::parse(incident.address))
            incident.address.clear();
    }
    incident.reporter = m_reporter->text().trimmed();
    incident.remarks = m_remarks->text().trimmed();
    // Reverses the cast made when the drop-down was filled.
    incident.priority = static_cast<IncidentPriority>(m_priority->currentData().toInt());
    // New incidents start in preparation; the dashboard lists this status under "Vorbereitung".
    incident.status = IncidentStatus::Dispatched;
    incident.radioChannelId = m_radioChannelId;
    incident.assignedUnits = assigned;

    try {
        co_await store.saveIncident(incident);
    } catch (...) {
        // The page stays open with everything typed.
        qDebug().noquote() << QString::fromUtf8(
                                  "[CreateIncident] Einsatz konnte nicht gespeichert werden: ") +
                                  currentExceptionText();
        // A failed save can also end after the page has gone. If the page is still there,
        // releasing the guard allows another try.
        if (self)
            self->m_saving = false;
        co_return;
    }
    if (!self)
        co_return;
    // The incident stands: a plan that fails is told by the window's write
    // failure message, and saving again would make a second incident.
    if (plannedAt) {
        // Caught separately so that the page still closes below.
        try {
            co_await store.planAlarm(incidentId, plannedAt);
        } catch (...) {
            qDebug().noquote() << QString::fromUtf8("[CreateIncident] Planzeit nicht gespeichert: ") +
                                      currentExceptionText();
        }
        if (!self)
            co_return;
    }
    // m_saving stays set on this path, so the page cannot save a second time while it is being
    // removed.
    if (PageStack* stack = PageStack::of(self))
        stack->popPage(self);
}

// The search object keeps the position; saveIncident uses this same function, so what callers see
// here is what gets stored.
std::optional<GeoCoordinate> CreateIncidentView::positionToSave() const {
    return m_addressSearch->position();
}

IconButton* CreateIncidentView::addressSearchButton() const {
    return m_addressSearch->button();
}

} // namespace talvorn
