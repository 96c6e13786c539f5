// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/radio_channel_card.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/radio/radio_channel_edit_dialog.h"
#include "ui/widgets/icon_button.h"

#include <algorithm>

namespace talvorn {

namespace {
// Shows the radio channels as rows with an edit and a delete button, using the refresh cycle of
// the base class. On a store change the base asks for the count text and the signature, and calls
// buildRows when the signature differs. A click opens the channel dialog or starts deleteChannel,
// which looks at the store's current assignment before it asks.
const char* const kTitle = "Funkkanäle";
const char* const kCount = "%1 konfigurierte(r) Kanal/Kanäle";
const char* const kAdd = "Kanal hinzufügen";
const char* const kEmpty = "Keine Funkkanäle angelegt.";
const char* const kEditName = "Funkkanal %1 bearbeiten";
const char* const kDeleteName = "Funkkanal %1 löschen";
const char* const kDeleteBlocked = "Kanal ist aktuell einem Einsatz zugewiesen";
const char* const kConfirmText = "Möchtest du den Funkkanal \"%1\" wirklich unwiderruflich entfernen?";
const char* const kDeleteFailed = "[Settings] Funkkanal konnte nicht gelöscht werden: ";

// A missing incident id and an empty one both count as not assigned.
bool isAssigned(const RadioChannel& channel) {
    return channel.assignedIncidentId && !channel.assignedIncidentId->isEmpty();
}
} // namespace

RadioChannelCard::RadioChannelCard(WindowContext& context, QWidget* parent)
    : RecordListCard(context.store(),
                     {QStringLiteral("radio"), QStringLiteral("radio"), S(kTitle), S(kAdd), S(kEmpty)},
                     parent) {
    // Called here and not in the base constructor, where virtual calls would not yet reach this
    // class's overrides. It sets the count before there is a body.
    refresh();
}

QList<RadioChannel> RadioChannelCard::sortedChannels(QList<RadioChannel> channels) {
    // Channels with equal names keep their store order. The comparison is not numeric and heeds
    // case: "Kanal 10" comes before "Kanal 2", and "Z" before "a".
    std::stable_sort(channels.begin(), channels.end(),
                     [](const RadioChannel& a, const RadioChannel& b) { return a.name < b.name; });
    return channels;
}

QString RadioChannelCard::countText() const {
    return S(kCount).arg(store().radioChannels().size());
}

// Covers what the rows depend on: id, name and assignment. Anything else a row is to show must be
// added, or its change will not rebuild the rows. The separators keep "ab" + "c" distinct from "a"
// + "bc".
QString RadioChannelCard::rowsSignature() const {
    QStringList parts;
    for (const RadioChannel& c : store().radioChannels())
        parts << c.id + QLatin1Char('\x1f') + c.name + QLatin1Char('\x1f') +
                     c.assignedIncidentId.value_or(QString());
    return parts.join(QLatin1Char('\x1e'));
}

QList<QWidget*> RadioChannelCard::buildRows() {
    QList<QWidget*> rows;
    for (const RadioChannel& channel : sortedChannels(store().radioChannels())) {
        // The card's icons carry no tooltips; their names tell assistive technology what they do.
        auto* edit = new IconButton(QStringLiteral("edit"), QString());
        edit->setAccessibleLabel(S(kEditName).arg(channel.name));
        connect(edit, &QAbstractButton::clicked, this, [this, channel] { showChannelDialog(channel); });
        auto* remove = new IconButton(QStringLiteral("delete"), QString());
        remove->setAccessibleLabel(S(kDeleteName).arg(channel.name));
        if (isAssigned(channel)) {
            remove->setEnabled(false);
            remove->setToolTip(S(kDeleteBlocked));
            remove->setAccessibleDescription(S(kDeleteBlocked));
        }
        connect(remove, &QAbstractButton::clicked, this,
                [this, channel] { startDetached(deleteChannel(channel)); });
        rows.append(buildRow(channel.id, channel.name, QString(), edit, remove));
    }
    return rows;
}

void RadioChannelCard::showChannelDialog(std::optional<RadioChannel> channel) {
    // The screen's dialog: it keeps an assigned incident and refuses a blank name.
    auto* dialog = new RadioChannelEditDialog(this, store(), std::move(channel));
    dialog->open();
}

// Takes the channel by value, because a rebuild may remove the row and its handler's copy while
// the coroutine waits for the answer.
QCoro::Task<> RadioChannelCard::deleteChannel(RadioChannel channel) {
    // The row may be older than the channel's latest assignment.
    for (const RadioChannel& current : store().radioChannels())
        if (current.id == channel.id && isAssigned(current))
            co_return;
    co_await confirmDelete(S(kConfirmText).arg(channel.name), S(kDeleteFailed),
                           &IncidentProvider::deleteRadioChannel, channel.id);
}

} // namespace talvorn
