// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/radio/radio_channel_view.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_config.h"
#include "core/ipc/window_protocol.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/radio/radio_channel_edit_dialog.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/record_list.h"
#include "ui/widgets/theme_text.h"

#include <QDebug>
#include <algorithm>

namespace talvorn {

namespace {
// Lists the radio channels and offers to add, edit and delete them. RecordList builds the widgets
// and calls back with a row's id; the view looks the channel up in the store and opens the
// matching dialog. Neither dialog touches the list: the store's changed signal runs rebuild(),
// which sorts the channels and replaces all records. The store is thus the only source of what is
// shown.
const char* const kAdd = "Neuer Funkkanal";
const char* const kEmpty = "Keine Funkkanäle konfiguriert.";
const char* const kFree = "Frei";
const char* const kAssigned = "Belegt durch Einsatz";
const char* const kEdit = "Kanal bearbeiten";
const char* const kDelete = "Kanal löschen";
const char* const kDeleteBlocked = "Kanal ist aktuell einem Einsatz zugewiesen";
const char* const kConfirmTitle = "Funkkanal löschen?";
const char* const kConfirmText = "Möchten Sie den Funkkanal \"%1\" wirklich unwiderruflich löschen?";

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
    // Looks the channel up at the moment of the click, so a dialog starts from current data. A
    // channel that has vanished since the last rebuild gives nullopt, and the callbacks then do
    // nothing.
    const auto byId = [this](const QString& id) -> std::optional<RadioChannel> {
        for (const RadioChannel& c : m_context.store().radioChannels())
            if (c.id == id)
                return c;
        return std::nullopt;
    };
    // The three callbacks are add, edit and delete, in that order. They capture byId by copy,
    // because it is a local that ends with the constructor while they live on.
    const RecordList::Frame frame = RecordList::build(
        this,
        {WindowConfig::getTitleForType(WindowType::kSettings), S(kEmpty), S(kAdd), QString(),
         QStringLiteral("radio"), false, QStringLiteral("channelIcon")},
        [this] { showEditChannelDialog(); },
        [this, byId](const QString& id) {
            if (const auto channel = byId(id))
                showEditChannelDialog(channel);
        },
        [this, byId](const QString& id) {
            if (const auto channel = byId(id))
                showDeleteConfirmationDialog(*channel);
        });
    m_list = frame.list;
    m_rows = frame.rows;
    // m_rows must be set before this point, since rebuild() writes to it. The signal reports later
    // changes only, so the direct call below fills the list for the first time.
    connect(&m_context.store(), &IncidentProvider::changed, this, &RadioChannelView::rebuild);
    rebuild();
    ThemeText::apply(this);
}

// Works on its own copy and leaves the store's order alone. Case is ignored, and names that differ
// in case only keep their store order. The comparison goes character by character, so "Kanal 10"
// comes before "Kanal 2".
QList<RadioChannel> RadioChannelView::sortedChannels(QList<RadioChannel> channels) {
    std::stable_sort(channels.begin(), channels.end(), [](const RadioChannel& a, const RadioChannel& b) {
        return a.name.toLower() < b.name.toLower();
    });
    return channels;
}

void RadioChannelView::rebuild() {
    // Read on each rebuild, because the state colours are computed into the records.
    const bool dark = AppThemes::of(this).dark;
    QList<RecordListModel::Record> records;
    for (const RadioChannel& channel : sortedChannels(m_context.store().radioChannels())) {
        // An empty incident id counts as free, just like a missing one.
        const bool assigned =
            channel.assignedIncidentId.has_value() && !channel.assignedIncidentId->isEmpty();
        const QColor state = assigned ? yellow(dark) : green(dark);
        // An assigned channel gets the text that explains why it cannot be deleted, and its last
        // value is false; a free one gets the plain delete text and true.
        records.append({channel.id, channel.name, assigned ? S(kAssigned) : S(kFree), state, state, S(kEdit),
                        assigned ? S(kDeleteBlocked) : S(kDelete), !assigned});
    }
    m_rows->setRecords(std::move(records));
}

// Without a channel the dialog creates a new one. open() returns at once, so nothing is known here
// about the outcome.
void RadioChannelView::showEditChannelDialog(std::optional<RadioChannel> channel) {
    auto* dialog = new RadioChannelEditDialog(this, m_context.store(), std::move(channel));
    dialog->open();
}

// The question names the channel, but the deletion works by id.
void RadioChannelView::showDeleteConfirmationDialog(const RadioChannel& channel) {
    const ConfirmDialog::Options o =
        RecordList::deleteQuestion(S(kConfirmTitle), S(kConfirmText).arg(channel.name));
    // The store pointer and a copy of the id are captured instead of the view and the channel
    // reference. The lambda runs after the user has answered, when the caller's channel no longer
    // exists.
    IncidentProvider* store = &m_context.store();
    const QString id = channel.id;
    // A failure reaches the second lambda as text and is only logged; it captures nothing and so
    // does not depend on the view.
    ConfirmDialog::runOnConfirm(
        this, o, [store, id] { return store->deleteRadioChannel(id); },
        [](const QString& error) {
            qDebug().noquote() << QString::fromUtf8(
                                      "[RadioChannels] Funkkanal konnte nicht gelöscht werden: ") +
                                      error;
        });
}

} // namespace talvorn
