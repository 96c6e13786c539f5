// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/alarm_loop_card.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/units/alarm_loop_edit_dialog.h"
#include "ui/widgets/icon_button.h"

#include <algorithm>

namespace talvorn {

namespace {
const char* const kTitle = "Alarmschleifen";
const char* const kCount = "%1 konfigurierte Schleife(n)";
const char* const kAdd = "Schleife hinzufügen";
const char* const kEmpty = "Keine Alarmschleifen angelegt.";
const char* const kEditName = "Alarmschleife %1 bearbeiten";
const char* const kDeleteName = "Alarmschleife %1 löschen";
// %1 takes the name of the loop, so the question says which one will go.
const char* const kConfirmText = "Möchtest du die Alarmschleife \"%1\" wirklich unwiderruflich entfernen?";
const char* const kDeleteFailed = "[Settings] Alarmschleife konnte nicht gelöscht werden: ";

} // namespace

// refresh() is called here and not left to the base constructor, as virtual calls reach this
// class's overrides only once the base part is complete.
AlarmLoopCard::AlarmLoopCard(WindowContext& context, QWidget* parent)
    : RecordListCard(
          context.store(),
          {QStringLiteral("loops"), QStringLiteral("notifications_active"), S(kTitle), S(kAdd), S(kEmpty)},
          parent) {
    refresh();
}

// Sorts the list it was given by value, so the store's order is untouched. Upper case comes before
// lower case: "Zug" stands before "alarm". Loops with equal names keep their stored order.
QList<AlarmLoop> AlarmLoopCard::sortedLoops(QList<AlarmLoop> loops) {
    std::stable_sort(loops.begin(), loops.end(),
                     [](const AlarmLoop& a, const AlarmLoop& b) { return a.name < b.name; });
    return loops;
}

QString AlarmLoopCard::countText() const {
    return S(kCount).arg(store().alarmLoops().size());
}

// Joins id, name and remarks of each loop into one string that changes with what the rows show.
// The separators keep field borders apart: "ab" and "c" would otherwise read the same as "a" and
// "bc". A field newly shown in buildRows() has to be added here.
QString AlarmLoopCard::rowsSignature() const {
    QStringList parts;
    for (const AlarmLoop& l : store().alarmLoops())
        parts << l.id + QLatin1Char('\x1f') + l.name + QLatin1Char('\x1f') + l.remarks;
    return parts.join(QLatin1Char('\x1e'));
}

QList<QWidget*> AlarmLoopCard::buildRows() {
    QList<QWidget*> rows;
    for (const AlarmLoop& loop : sortedLoops(store().alarmLoops())) {
        // The card's icons carry no tooltips; their names tell assistive technology what they do.
        auto* edit = new IconButton(QStringLiteral("edit"), QString());
        edit->setAccessibleLabel(S(kEditName).arg(loop.name));
        // The handler holds its own copy of the loop, as the sorted list is gone when the user
        // clicks.
        connect(edit, &QAbstractButton::clicked, this, [this, loop] { showAlarmLoopDialog(loop); });
        auto* remove = new IconButton(QStringLiteral("delete"), QString());
        remove->setAccessibleLabel(S(kDeleteName).arg(loop.name));
        connect(remove, &QAbstractButton::clicked, this, [this, loop] { startDetached(deleteLoop(loop)); });
        // Remarks only when there are some.
        rows.append(buildRow(loop.id, loop.name, loop.remarks, edit, remove));
    }
    return rows;
}

// Without a loop, as openNewDialog() calls it, the dialog gets an empty optional instead of a
// record to edit.
void AlarmLoopCard::showAlarmLoopDialog(std::optional<AlarmLoop> loop) {
    auto* dialog =
        new AlarmLoopEditDialog(this, store(), std::move(loop), AlarmLoopEditDialog::Look::SettingsCard);
    dialog->open();
}

// Not a coroutine itself: it returns the task of confirmDelete(), giving it the question, the log
// prefix, the provider method to call and the id for it.
QCoro::Task<> AlarmLoopCard::deleteLoop(AlarmLoop loop) {
    return confirmDelete(S(kConfirmText).arg(loop.name), S(kDeleteFailed), &IncidentProvider::deleteAlarmLoop,
                         loop.id);
}

} // namespace talvorn
