// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/units/unit_management_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/units/unit_dialog.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/record_list.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/theme_text.h"
#include "ui/widgets/title_search_field.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace talvorn {

namespace {
// Shows the units as a searchable list of cards and starts their dialogs. Typing in the search
// field and the store's changed signal both lead to rebuild(), which filters, sorts and replaces
// all records at once. Card actions pass only a unit's id, and the unit is looked up in the store
// again before it is edited or deleted. Deletion is a coroutine that first waits for the user's
// answer and then for the store.
const char* const kSearchHint = "Suche nach Funkrufname oder Typ...";
const char* const kEmpty = "Keine Fahrzeuge angelegt.";
const char* const kSubtitle = "%1 | Stärke: %2 (AGT: %3)";
const char* const kEdit = "Fahrzeug bearbeiten";
const char* const kDelete = "Fahrzeug löschen";
const char* const kDeleteBlocked = "Fahrzeug ist einem Einsatz zugewiesen";
const char* const kAdd = "Neues Fahrzeug anlegen";
const char* const kConfirmTitle = "Fahrzeug löschen?";
const char* const kConfirmText = "Soll das Fahrzeug '%1' wirklich gelöscht werden?";

} // namespace

UnitManagementView::UnitManagementView(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    // The add button has no tooltip; assistive technology still gets a name.
    const RecordList::Frame frame = RecordList::build(
        this, {QString(), S(kEmpty), QString(), S(kAdd), QStringLiteral("fire_truck"), true, QString()},
        [this] { showUnitDialog(); },
        [this](const QString& id) {
            // The card may be older than the store's data. Looking the unit up at the click gives
            // the dialog its present values, and nothing opens if it is gone.
            if (const auto unit = m_context.store().findUnit(id))
                showUnitDialog(unit);
        },
        [this](const QString& id) {
            if (const auto unit = m_context.store().findUnit(id))
                startDetached(deleteUnit(*unit));
        });
    m_search = new TitleSearchField(S(kSearchHint), frame.bar);
    frame.bar->setTitleWidget(m_search);
    m_list = frame.list;
    m_rows = frame.rows;

    connect(m_search, &TitleSearchField::textChanged, this, &UnitManagementView::rebuild);
    connect(&m_context.store(), &IncidentProvider::changed, this, &UnitManagementView::rebuild);
    // The first fill has to come after m_search and m_rows are set, because rebuild() reads one
    // and writes to the other.
    rebuild();
    ThemeText::apply(this);
}

QList<Unit> UnitManagementView::filteredUnits(const QList<Unit>& units, const QString& search) {
    const QString key = search.toLower();
    QList<Unit> out;
    for (const Unit& u : units) {
        // An empty search keeps all units. Otherwise a part of either text is enough: "lf" finds
        // the type "HLF 20".
        if (key.isEmpty() || u.callsign.toLower().contains(key) || u.vehicleType.toLower().contains(key))
            out.append(u);
    }
    // Plain code-unit order: no locale collation, umlauts after "z".
    std::stable_sort(out.begin(), out.end(), [](const Unit& a, const Unit& b) {
        // Call signs that differ only in case count as equal here, and the stable sort keeps them
        // in the store's order.
        return a.callsign.toLower() < b.callsign.toLower();
    });
    return out;
}

void UnitManagementView::rebuild() {
    const QColor badge = AppThemes::of(this).primary;
    QList<RecordListModel::Record> records;
    for (const Unit& unit : filteredUnits(m_context.store().units(), m_search->text())) {
        // An empty incident id counts as not assigned. An assigned unit has its delete action
        // switched off, with the reason as its text.
        const bool assigned = unit.assignedIncidentId.has_value() && !unit.assignedIncidentId->isEmpty();
        records.append({unit.id, unit.callsign,
                        S(kSubtitle).arg(unit.vehicleType, QString::number(unit.strength.total),
                                         QString::number(unit.strength.agt)),
                        badge, QColor(), S(kEdit), assigned ? S(kDeleteBlocked) : S(kDelete), !assigned});
    }
    m_rows->setRecords(std::move(records));
}

void UnitManagementView::showUnitDialog(std::optional<Unit> unit) {
    auto* dialog = new UnitDialog(this, m_context.store(), m_context.clock(), std::move(unit));
    dialog->open();
}

// The unit is taken by value because the coroutine outlives the caller's variable, which is gone
// once the click handler returns.
QCoro::Task<> UnitManagementView::deleteUnit(Unit unit) {
    QPointer<UnitManagementView> self(this);
    const bool yes = co_await ConfirmDialog::ask(
        this, RecordList::deleteQuestion(S(kConfirmTitle), S(kConfirmText).arg(unit.callsign)));
    // The view can be destroyed while the question is open, so the pointer is checked before the
    // store is reached through it. Nothing after the next wait touches the view.
    if (!yes || !self)
        co_return;
    try {
        co_await self->m_context.store().deleteUnit(unit.id);
    } catch (...) {
        qDebug().noquote() << QString::fromUtf8("[Units] Fahrzeug konnte nicht gelöscht werden: ") +
                                  currentExceptionText();
    }
}

} // namespace talvorn
