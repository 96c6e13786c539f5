#include "ui/radio/radio_channel_view.h"

#include "core/app/window_config.h"
#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "ui/radio/radio_channel_edit_dialog.h"
#include "ui/theme/app_themes.h"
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
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace talvorn {

namespace {
const char* const kAdd = "Neuer Funkkanal";
const char* const kEmpty = "Keine Funkkanäle konfiguriert.";
const char* const kFree = "Frei";
const char* const kAssigned = "Belegt durch Einsatz";
const char* const kEdit = "Kanal bearbeiten";
const char* const kDelete = "Kanal löschen";
const char* const kDeleteBlocked = "Kanal ist aktuell einem Einsatz zugewiesen";
const char* const kConfirmTitle = "Funkkanal löschen?";
const char* const kConfirmText = "Möchten Sie den Funkkanal \"%1\" wirklich unwiderruflich löschen?";
const char* const kCancel = "Abbrechen";
const char* const kConfirm = "Löschen";

const QColor kRed(0xFFE53935);

QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

// Pure yellow and green are unreadable on a white card: darker shades there.
QColor green(bool dark) {
    return dark ? QColor(0xFF4CAF50) : QColor(0xFF2E7D32);
}
QColor yellow(bool dark) {
    return dark ? QColor(0xFFFFEB3B) : QColor(0xFFB59A00);
}
} // namespace

RadioChannelView::RadioChannelView(WindowContext& context, QWidget* parent)
    : QWidget(parent), m_context(context) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(new ScreenTitleBar(WindowConfig::getTitleForType(QStringLiteral("settings")), this));
    m_list = new CardList(S(kEmpty), this);
    layout->addWidget(m_list, 1);

    auto* add = new FloatingActionButton(QStringLiteral("add"), S(kAdd), this);
    connect(add, &QPushButton::clicked, this, [this] { showEditChannelDialog(); });
    connect(&m_context.store(), &IncidentProvider::changed, this, &RadioChannelView::rebuild);
    rebuild();
    ThemeText::apply(this);
}

QList<RadioChannel> RadioChannelView::sortedChannels(QList<RadioChannel> channels) {
    std::stable_sort(channels.begin(), channels.end(), [](const RadioChannel& a, const RadioChannel& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return channels;
}

void RadioChannelView::rebuild() {
    QList<QWidget*> rows;
    for (const RadioChannel& channel : sortedChannels(m_context.store().radioChannels()))
        rows.append(buildRow(channel));
    m_list->setRows(rows);
}

QWidget* RadioChannelView::buildRow(const RadioChannel& channel) {
    const ThemeColors theme = AppThemes::of(this);
    const bool assigned = channel.assignedIncidentId.has_value() && !channel.assignedIncidentId->isEmpty();
    const QColor state = assigned ? yellow(theme.dark) : green(theme.dark);

    auto* row = new CardRow;
    row->setObjectName(channel.id);
    row->setClickable(false);
    auto* icon = new QLabel(QStringLiteral("radio"));
    icon->setObjectName(QStringLiteral("channelIcon"));
    icon->setFont(MaterialIcon::font(28));
    icon->setStyleSheet(QStringLiteral("color: %1;").arg(state.name()));
    icon->setAccessibleName(QString());
    row->setLeading(icon);
    row->setTitle(channel.name);
    row->setBoldTitle(true);
    row->setSubtitle(assigned ? S(kAssigned) : S(kFree));
    row->setSubtitleColor(state);

    auto* edit = new IconButton(QStringLiteral("edit"), S(kEdit));
    edit->setObjectName(QStringLiteral("editButton"));
    edit->setIconColor(theme.text);
    connect(edit, &QAbstractButton::clicked, this, [this, channel] { showEditChannelDialog(channel); });
    row->addTrailing(edit);

    auto* del = new IconButton(QStringLiteral("delete"), assigned ? S(kDeleteBlocked) : S(kDelete));
    del->setObjectName(QStringLiteral("deleteButton"));
    del->setIconColor(kRed);
    del->setEnabled(!assigned);
    connect(del, &QAbstractButton::clicked, this, [this, channel] { showDeleteConfirmationDialog(channel); });
    row->addTrailing(del);
    return row;
}

void RadioChannelView::showEditChannelDialog(std::optional<RadioChannel> channel) {
    auto* dialog = new RadioChannelEditDialog(this, m_context.store(), std::move(channel));
    dialog->open();
}

void RadioChannelView::showDeleteConfirmationDialog(const RadioChannel& channel) {
    ConfirmDialog::Options o;
    o.title = S(kConfirmTitle);
    o.message = S(kConfirmText).arg(channel.name);
    o.cancelText = S(kCancel);
    o.confirmText = S(kConfirm);
    o.confirmColor = kRed;
    IncidentProvider* store = &m_context.store();
    const QString id = channel.id;
    ConfirmDialog::runOnConfirm(
        this, o, [store, id] { return store->deleteRadioChannel(id); },
        [](const QString& error) {
            qDebug().noquote() << QString::fromUtf8(
                                      "[RadioChannels] Funkkanal konnte nicht gelöscht werden: ") +
                                      error;
        });
}

} // namespace talvorn
