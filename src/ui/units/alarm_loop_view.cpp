// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/units/alarm_loop_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"
#include "ui/units/alarm_loop_edit_dialog.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/record_list.h"
#include "ui/widgets/theme_text.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace talvorn {

namespace {
// Lists the alarm loops of the store and opens the dialogs to add, edit or delete one. The
// constructor builds the list with its callbacks, connects to the store's change signal and fills
// the rows. Actions reach the view as a loop id, which is looked up in the store at that moment.
// The dialogs do not touch the rows: a change travels through the store, whose signal makes
// rebuild() read and sort everything again.
const char* const kAdd = "Neue Alarmschleife";
const char* const kEmpty = "Keine Alarmschleifen konfiguriert.";
const char* const kNoRemarks = "Keine Bemerkungen";
const char* const kEdit = "Schleife bearbeiten";
const char* const kDelete = "Schleife löschen";
const char* const kConfirmTitle = "Alarmschleife löschen?";
const char* const kConfirmText = "Möchten Sie die Alarmschleife \"%1\" wirklich unwiderruflich löschen?";

} // namespace

AlarmLoopView::AlarmLoopView(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    // The list is opened from the settings side of the application: that title.
    const auto byId = [this](const QString& id) -> std::optional<AlarmLoop> {
        for (const AlarmLoop& l : m_context.store().alarmLoops())
            if (l.id == id)
                return l;
        return std::nullopt;
    };
    const RecordList::Frame frame = RecordList::build(
        this,
        {WindowConfig::getTitleForType(WindowType::kSettings), S(kEmpty), S(kAdd), QString(),
         QStringLiteral("notifications_active"), false, QString()},
        [this] { showEditAlarmLoopDialog(); },
        [this, byId](const QString& id) {
            if (const auto loop = byId(id))
                showEditAlarmLoopDialog(loop);
        },
        [this, byId](const QString& id) {
            if (const auto loop = byId(id))
                showDeleteConfirmationDialog(*loop);
        });
    m_list = frame.list;
    // Must be set before rebuild(), which writes through it.
    m_rows = frame.rows;
    connect(&m_context.store(), &IncidentProvider::changed, this, &AlarmLoopView::rebuild);
    rebuild();
    ThemeText::apply(this);
}

QList<AlarmLoop> AlarmLoopView::sortedLoops(QList<AlarmLoop> loops) {
    // Works on its own copy of the list. Case is ignored, and names equal but for case keep the
    // store's order. The comparison goes by character code, not by language rules, so "Ölwehr"
    // comes after "Zug".
    std::stable_sort(loops.begin(), loops.end(), [](const AlarmLoop& a, const AlarmLoop& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return loops;
}

void AlarmLoopView::rebuild() {
    QList<RecordListModel::Record> records;
    // The placeholder for empty remarks goes into the row only; editing starts from the stored
    // loop and shows an empty field.
    for (const AlarmLoop& loop : sortedLoops(m_context.store().alarmLoops()))
        records.append({loop.id, loop.name, loop.remarks.isEmpty() ? S(kNoRemarks) : loop.remarks,
                        Palette::info, QColor(), S(kEdit), S(kDelete), true});
    m_rows->setRecords(std::move(records));
}

// Without a loop the dialog creates a new one. open() returns at once, so nothing here waits for
// the result.
void AlarmLoopView::showEditAlarmLoopDialog(std::optional<AlarmLoop> loop) {
    auto* dialog = new AlarmLoopEditDialog(this, m_context.store(), std::move(loop));
    dialog->open();
}

void AlarmLoopView::showDeleteConfirmationDialog(const AlarmLoop& loop) {
    const ConfirmDialog::Options o =
        RecordList::deleteQuestion(S(kConfirmTitle), S(kConfirmText).arg(loop.name));
    // The confirmation comes after this method has returned, when `loop` may be gone. The action
    // therefore holds its own copy of the id and a pointer to the store, which must outlive the
    // question, and does not use the view.
    IncidentProvider* store = &m_context.store();
    const QString id = loop.id;
    ConfirmDialog::runOnConfirm(
        this, o, [store, id] { return store->deleteAlarmLoop(id); },
        [](const QString& error) {
            qDebug().noquote() << QString::fromUtf8(
                                      "[AlarmLoops] Alarmschleife konnte nicht gelöscht werden: ") +
                                      error;
        });
}

} // namespace talvorn
