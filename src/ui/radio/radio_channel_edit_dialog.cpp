// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/radio/radio_channel_edit_dialog.h"

#include "core/async/detached.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/widgets/text_field.h"

#include <QDebug>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QUuid>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Asks for the name of a radio channel and saves it through the store. With a channel passed in,
// the dialog renames it; without one, it creates a new channel. The save button and Return in the
// name field both lead to save(), which validates, builds the record, waits for the store and then
// closes the dialog.
const char* const kTitleNew = "Neuer Funkkanal";
const char* const kTitleEdit = "Funkkanal bearbeiten";
const char* const kName = "Kanalname / Rufgruppe";
const char* const kNameHint = "z.B. Kanal 50 W oder Gruppe 301";
const char* const kNameRequired = "Der Name darf nicht leer sein.";
const char* const kCancel = "Abbrechen";
const char* const kSave = "Speichern";

} // namespace

RadioChannelEditDialog::RadioChannelEditDialog(QWidget* anchor, IncidentProvider& store,
                                               std::optional<RadioChannel> edited)
    : OverlayDialog(anchor), m_store(store), m_edited(std::move(edited)) {
    // Reads the member because the parameter was moved from in the initializer list.
    setTitle(m_edited ? S(kTitleEdit) : S(kTitleNew));
    setContentWidth(380);
    m_name = new TextField(S(kName), S(kNameHint), 1, contentWidget());
    m_name->setValidator(TextField::required(S(kNameRequired)));
    if (m_edited)
        m_name->setText(m_edited->name);
    contentLayout()->addWidget(m_name);

    addAction(S(kCancel), ActionStyle::Text, {}, Rejected);
    QPushButton* saveButton = addAction(S(kSave), ActionStyle::Filled);
    // A signal handler cannot wait for a coroutine, so the task is started detached.
    connect(saveButton, &QPushButton::clicked, this, [this] { startDetached(save()); });
    // Goes through the button, so Return and a click share one path.
    connect(m_name->lineEdit(), &QLineEdit::returnPressed, saveButton, &QPushButton::click);
    setInitialFocus(m_name->input());
}

QCoro::Task<> RadioChannelEditDialog::save() {
    // A second click or Return while the store is still working must not save twice. The flag is
    // never reset, because the dialog closes after the save.
    if (m_saving || !m_name->validate())
        co_return;
    m_saving = true;
    RadioChannel channel;
    // An edited channel keeps its id, so it remains the same record; a new one gets a random UUID
    // as 36 characters without braces.
    channel.id = m_edited ? m_edited->id : QUuid::createUuid().toString(QUuid::WithoutBraces);
    channel.name = m_name->text().trimmed();
    // Carries the assignment over, otherwise a rename would release the channel from its incident.
    channel.assignedIncidentId = m_edited ? m_edited->assignedIncidentId : std::nullopt;
    // The dialog may be destroyed while the store works. After the await, no member may be touched
    // until this pointer has been checked.
    QPointer<RadioChannelEditDialog> self(this);
    try {
        co_await m_store.saveRadioChannel(channel);
    } catch (...) {
        qDebug().noquote() << QString::fromUtf8(
                                  "[RadioChannels] Funkkanal konnte nicht gespeichert werden: ") +
                                  currentExceptionText();
    }
    if (self)
        self->done(Accepted);
}

} // namespace talvorn
