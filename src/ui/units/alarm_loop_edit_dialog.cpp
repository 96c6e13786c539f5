// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/units/alarm_loop_edit_dialog.h"

#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/widgets/check_row.h"
#include "ui/widgets/text_field.h"

#include <QDebug>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>
#include <algorithm>

namespace talvorn {

namespace {
// Shows a form for an alarm loop's name, remarks and units, and saves the result through the
// store. The constructor copies the edited loop, if there is one, into the fields and the
// selection, then adds a check row for each unit of the store. Ticking a row changes the selection
// at once, while the name and remarks are read when save() runs. save() validates, waits for the
// store and then closes the dialog itself.
const char* const kTitleNew = "Neue Alarmschleife";
const char* const kTitleEdit = "Alarmschleife bearbeiten";
const char* const kName = "Name der Schleife";
const char* const kNameHint = "z.B. Löschzug 1 oder Vollalarm";
const char* const kNameRequired = "Der Name darf nicht leer sein.";
const char* const kRemarks = "Bemerkungen (optional)";
const char* const kCardTitleEdit = "Schleife bearbeiten";
const char* const kCardName = "Name";
const char* const kCardRemarks = "Bemerkung";
const char* const kUnitsHeading = "Zugeordnete Fahrzeuge:";
const char* const kNoUnits = "Keine Fahrzeuge vorhanden.";
const char* const kCancel = "Abbrechen";
const char* const kSave = "Speichern";

} // namespace

AlarmLoopEditDialog::AlarmLoopEditDialog(QWidget* anchor, IncidentProvider& store,
                                         std::optional<AlarmLoop> edited, Look look)
    : OverlayDialog(anchor), m_store(store), m_edited(std::move(edited)) {
    // The settings card differs in its edit title, width, labels and missing name hint; without an
    // edited loop both looks share the same title.
    const bool card = look == Look::SettingsCard;
    setTitle(m_edited ? S(card ? kCardTitleEdit : kTitleEdit) : S(kTitleNew));
    setContentWidth(card ? 400 : 420);

    m_name = new TextField(S(card ? kCardName : kName), card ? QString() : S(kNameHint), 1, contentWidget());
    m_name->setValidator(TextField::required(S(kNameRequired)));
    m_remarks = new TextField(S(card ? kCardRemarks : kRemarks), {}, 1, contentWidget());
    if (m_edited) {
        m_name->setText(m_edited->name);
        m_remarks->setText(m_edited->remarks);
        // Ids of units that are gone stay selected and are saved again.
        for (const QString& id : m_edited->targetUnitIds)
            if (!m_selection.contains(id))
                m_selection.append(id);
    }
    contentLayout()->addWidget(m_name);
    contentLayout()->addWidget(m_remarks);

    auto* heading = new QLabel(S(kUnitsHeading), contentWidget());
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    contentLayout()->addSpacing(6);
    contentLayout()->addWidget(heading);
    auto* line = new QFrame(contentWidget());
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    line->setForegroundRole(QPalette::Mid);
    contentLayout()->addWidget(line);

    // A local copy, so the sort below leaves the store's order alone.
    QList<Unit> units = store.units();
    if (units.isEmpty()) {
        auto* none = new QLabel(S(kNoUnits), contentWidget());
        none->setObjectName(QStringLiteral("noUnits"));
        QFont f = none->font();
        f.setItalic(true);
        none->setFont(f);
        none->setForegroundRole(QPalette::PlaceholderText);
        contentLayout()->addWidget(none);
    }
    // The comparison is case-sensitive, and units with equal call signs keep the store's order.
    if (!card)
        std::stable_sort(units.begin(), units.end(),
                         [](const Unit& a, const Unit& b) { return a.callsign < b.callsign; });
    for (const Unit& unit : units) {
        auto* row = new CheckRow(unit.callsign, card ? QString() : unit.vehicleType, contentWidget());
        // Set before the connection, so filling in the form does not run the handler.
        row->setChecked(m_selection.contains(unit.id));
        // Copied because the handler outlives `unit`, which refers into the local list.
        const QString id = unit.id;
        connect(row, &QCheckBox::toggled, this, [this, id](bool checked) {
            // The selection follows the order of ticking, not of the rows: with A, B chosen,
            // clearing and ticking A again gives B, A.
            if (checked && !m_selection.contains(id))
                m_selection.append(id);
            if (!checked)
                m_selection.removeAll(id);
        });
        contentLayout()->addWidget(row);
        m_rows.append(row);
    }

    addAction(S(kCancel), ActionStyle::Text, {}, Rejected);
    // Save is passed no result code, unlike Cancel: save() closes the dialog when the store is
    // done.
    QPushButton* saveButton = addAction(S(kSave), ActionStyle::Filled);
    connect(saveButton, &QPushButton::clicked, this, [this] { startDetached(save()); });
    setInitialFocus(m_name->input());
}

QCoro::Task<> AlarmLoopEditDialog::save() {
    // The flag stops a second click from saving again while the first save is waiting. It is set
    // only after validation, so a rejected name can be corrected and saved.
    if (m_saving || !m_name->validate())
        co_return;
    m_saving = true;
    // Starts from an empty loop, not from the edited one; a field added to AlarmLoop must be
    // filled in here too.
    AlarmLoop loop;
    // An edited loop keeps its id; a new one gets a random UUID in the 36-character form without
    // braces.
    loop.id = m_edited ? m_edited->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    loop.name = m_name->text().trimmed();
    loop.remarks = m_remarks->text().trimmed();
    loop.targetUnitIds = m_selection;
    // The dialog can be destroyed while the store works. After the wait, go through `self` and
    // touch no member before checking it; `loop` lives in the coroutine and stays valid.
    QPointer<AlarmLoopEditDialog> self(this);
    try {
        co_await m_store.saveAlarmLoop(loop);
    } catch (...) {
        qDebug().noquote() << QString::fromUtf8(
                                  "[AlarmLoops] Alarmschleife konnte nicht gespeichert werden: ") +
                                  currentExceptionText();
    }
    // Closes once the operation has returned, whatever its outcome.
    if (self)
        self->done(Accepted);
}

} // namespace talvorn
