#include "ui/units/unit_management_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "ui/theme/app_themes.h"
#include "ui/units/unit_dialog.h"
#include "ui/widgets/card_list.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/circle_badge.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/theme_text.h"
#include "ui/widgets/title_search_field.h"

#include <QDebug>
#include <QPointer>
#include <QVBoxLayout>
#include <algorithm>

namespace talvorn {

namespace {
const char* const kSearchHint = "Suche nach Funkrufname oder Typ...";
const char* const kEmpty = "Keine Fahrzeuge angelegt.";
const char* const kSubtitle = "%1 | Stärke: %2 (AGT: %3)";
const char* const kEdit = "Fahrzeug bearbeiten";
const char* const kDelete = "Fahrzeug löschen";
const char* const kDeleteBlocked = "Fahrzeug ist einem Einsatz zugewiesen";
const char* const kAdd = "Neues Fahrzeug anlegen";
const char* const kConfirmTitle = "Fahrzeug löschen?";
const char* const kConfirmText = "Soll das Fahrzeug '%1' wirklich gelöscht werden?";
const char* const kCancel = "Abbrechen";
const char* const kConfirm = "Löschen";

const QColor kRed(0xFFE53935);

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}
} // namespace

UnitManagementView::UnitManagementView(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* bar = new ScreenTitleBar(QString(), this);
    m_search = new TitleSearchField(S(kSearchHint), bar);
    bar->setTitleWidget(m_search);
    layout->addWidget(bar);

    m_list = new CardList(S(kEmpty), this);
    layout->addWidget(m_list, 1);

    // The add button has no tooltip; assistive technology still gets a name.
    auto* add = new FloatingActionButton(QStringLiteral("add"), QString(), this, S(kAdd));
    connect(add, &QPushButton::clicked, this, [this] { showUnitDialog(); });

    connect(m_search, &TitleSearchField::textChanged, this, &UnitManagementView::rebuild);
    connect(&m_context.store(), &IncidentProvider::changed, this, &UnitManagementView::rebuild);
    rebuild();
    ThemeText::apply(this);
}

QList<Unit> UnitManagementView::filteredUnits(const QList<Unit>& units, const QString& search) {
    const QString key = search.toLower();
    QList<Unit> out;
    for (const Unit& u : units) {
        if (key.isEmpty() || u.callsign.toLower().contains(key) || u.vehicleType.toLower().contains(key))
            out.append(u);
    }
    // Plain code-unit order: no locale collation, umlauts after "z".
    std::stable_sort(out.begin(), out.end(), [](const Unit& a, const Unit& b) {
        return a.callsign.toLower() < b.callsign.toLower();
    });
    return out;
}

void UnitManagementView::rebuild() {
    QList<QWidget*> rows;
    for (const Unit& unit : filteredUnits(m_context.store().units(), m_search->text()))
        rows.append(buildRow(unit));
    m_list->setRows(rows);
}

QWidget* UnitManagementView::buildRow(const Unit& unit) {
    const ThemeColors theme = AppThemes::of(this);
    auto* row = new CardRow;
    row->setObjectName(unit.id);
    row->setClickable(false);
    auto* icon = new CircleBadge(QString(), theme.primary);
    icon->setIconName(QStringLiteral("fire_truck"));
    row->setLeading(icon);
    row->setTitle(unit.callsign);
    row->setBoldTitle(true);
    row->setSubtitle(S(kSubtitle).arg(unit.vehicleType, QString::number(unit.strength.total),
                                      QString::number(unit.strength.agt)));

    auto* edit = new IconButton(QStringLiteral("edit"), S(kEdit));
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setIconColor(theme.text);
    connect(edit, &QAbstractButton::clicked, this, [this, unit] { showUnitDialog(unit); });
    row->addTrailing(edit);

    const bool assigned = unit.assignedIncidentId.has_value() && !unit.assignedIncidentId->isEmpty();
    auto* del = new IconButton(QStringLiteral("delete"), assigned ? S(kDeleteBlocked) : S(kDelete));
    del->setObjectName(QStringLiteral("deleteButton"));
    del->setIconColor(kRed);
    del->setEnabled(!assigned);
    connect(del, &QAbstractButton::clicked, this, [this, unit] { startDetached(deleteUnit(unit)); });
    row->addTrailing(del);
    return row;
}

void UnitManagementView::showUnitDialog(std::optional<Unit> unit) {
    auto* dialog = new UnitDialog(this, m_context.store(), std::move(unit));
    dialog->open();
}

QCoro::Task<> UnitManagementView::deleteUnit(Unit unit) {
    QPointer<UnitManagementView> self(this);
    ConfirmDialog::Options o;
    o.title = S(kConfirmTitle);
    o.message = S(kConfirmText).arg(unit.callsign);
    o.cancelText = S(kCancel);
    o.confirmText = S(kConfirm);
    o.confirmColor = kRed;
    const bool yes = co_await ConfirmDialog::ask(this, o);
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
