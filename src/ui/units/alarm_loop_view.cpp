// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/units/alarm_loop_view.h"

#include "core/app/window_config.h"
#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"
#include "ui/units/alarm_loop_edit_dialog.h"
#include "ui/widgets/card_list.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/icon_glyph.h"
#include "ui/widgets/record_list.h"
#include "ui/widgets/theme_text.h"

#include <QDebug>
#include <QPointer>
#include <algorithm>

namespace talvorn {

namespace {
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
    m_list = RecordList::build(
                 this, {WindowConfig::getTitleForType(WindowType::kSettings), S(kEmpty), S(kAdd), QString()},
                 [this] { showEditAlarmLoopDialog(); })
                 .list;
    connect(&m_context.store(), &IncidentProvider::changed, this, &AlarmLoopView::rebuild);
    rebuild();
    ThemeText::apply(this);
}

QList<AlarmLoop> AlarmLoopView::sortedLoops(QList<AlarmLoop> loops) {
    std::stable_sort(loops.begin(), loops.end(), [](const AlarmLoop& a, const AlarmLoop& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return loops;
}

void AlarmLoopView::rebuild() {
    QList<QWidget*> rows;
    for (const AlarmLoop& loop : sortedLoops(m_context.store().alarmLoops()))
        rows.append(buildRow(loop));
    m_list->setRows(rows);
}

QWidget* AlarmLoopView::buildRow(const AlarmLoop& loop) {
    RecordList::RowSpec spec;
    spec.recordId = loop.id;
    spec.leading = new IconGlyph(QStringLiteral("notifications_active"), 28, Palette::info);
    spec.title = loop.name;
    spec.subtitle = loop.remarks.isEmpty() ? S(kNoRemarks) : loop.remarks;
    spec.editToolTip = S(kEdit);
    spec.deleteToolTip = S(kDelete);
    return RecordList::row(
        spec, [this, loop] { showEditAlarmLoopDialog(loop); },
        [this, loop] { showDeleteConfirmationDialog(loop); });
}

void AlarmLoopView::showEditAlarmLoopDialog(std::optional<AlarmLoop> loop) {
    auto* dialog = new AlarmLoopEditDialog(this, m_context.store(), std::move(loop));
    dialog->open();
}

void AlarmLoopView::showDeleteConfirmationDialog(const AlarmLoop& loop) {
    const ConfirmDialog::Options o =
        RecordList::deleteQuestion(S(kConfirmTitle), S(kConfirmText).arg(loop.name));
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
