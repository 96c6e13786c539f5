#include "ui/units/alarm_loop_view.h"

#include "core/app/window_config.h"
#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "ui/theme/app_themes.h"
#include "ui/units/alarm_loop_edit_dialog.h"
#include "ui/widgets/card_list.h"
#include "ui/widgets/card_row.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/floating_action_button.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/screen_title_bar.h"
#include "ui/widgets/theme_text.h"

#include <QDebug>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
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
const char* const kCancel = "Abbrechen";
const char* const kConfirm = "Löschen";

const QColor kBlue(0xFF2196F3);
const QColor kRed(0xFFE53935);

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}
} // namespace

AlarmLoopView::AlarmLoopView(WindowContext& context, QWidget* parent) : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The list is opened from the settings side of the application: that title.
    layout->addWidget(new ScreenTitleBar(WindowConfig::getTitleForType(QStringLiteral("settings")), this));
    m_list = new CardList(S(kEmpty), this);
    layout->addWidget(m_list, 1);

    auto* add = new FloatingActionButton(QStringLiteral("add"), S(kAdd), this);
    connect(add, &QPushButton::clicked, this, [this] { showEditAlarmLoopDialog(); });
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
    const ThemeColors theme = AppThemes::of(this);
    auto* row = new CardRow;
    row->setObjectName(loop.id);
    row->setClickable(false);
    auto* bell = new QLabel(QStringLiteral("notifications_active"));
    bell->setFont(MaterialIcon::font(28));
    bell->setStyleSheet(QStringLiteral("color: %1;").arg(kBlue.name()));
    bell->setAccessibleName(QString());
    row->setLeading(bell);
    row->setTitle(loop.name);
    row->setBoldTitle(true);
    row->setSubtitle(loop.remarks.isEmpty() ? S(kNoRemarks) : loop.remarks);

    auto* edit = new IconButton(QStringLiteral("edit"), S(kEdit));
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setIconColor(theme.text);
    connect(edit, &QAbstractButton::clicked, this, [this, loop] { showEditAlarmLoopDialog(loop); });
    row->addTrailing(edit);
    auto* del = new IconButton(QStringLiteral("delete"), S(kDelete));
    del->setObjectName(QStringLiteral("deleteButton"));
    del->setIconColor(kRed);
    connect(del, &QAbstractButton::clicked, this, [this, loop] { showDeleteConfirmationDialog(loop); });
    row->addTrailing(del);
    return row;
}

void AlarmLoopView::showEditAlarmLoopDialog(std::optional<AlarmLoop> loop) {
    auto* dialog = new AlarmLoopEditDialog(this, m_context.store(), std::move(loop));
    dialog->open();
}

void AlarmLoopView::showDeleteConfirmationDialog(const AlarmLoop& loop) {
    ConfirmDialog::Options o;
    o.title = S(kConfirmTitle);
    o.message = S(kConfirmText).arg(loop.name);
    o.cancelText = S(kCancel);
    o.confirmText = S(kConfirm);
    o.confirmColor = kRed;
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
