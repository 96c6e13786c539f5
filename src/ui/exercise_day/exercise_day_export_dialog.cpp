// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exercise_day/exercise_day_export_dialog.h"

#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Asks for the name of the exercise day before an export and hands it to a callback. Only the
// continue button calls back; cancelling ends the dialog without it. What follows, such as
// choosing the file, is up to the callback.
const char* const kTitle = "Übungstag exportieren";
const char* const kHint = "Fahrzeuge, Funkkanäle, Alarmschleifen, die Einsätze in Vorbereitung und der "
                          "Übungsplan kommen in eine Datei – keine Drucker und keine Schlüssel.";
const char* const kName = "Name des Übungstags";
const char* const kNamePlaceholder = "z. B. 24-Stunden-Übung";
const char* const kCancel = "Abbrechen";
const char* const kContinue = "Speichern unter …";
} // namespace

ExerciseDayExportDialog::ExerciseDayExportDialog(QWidget* anchor, std::function<void(QString)> chosen)
    : OverlayDialog(anchor) {
    setTitle(S(kTitle), QStringLiteral("file_upload"));
    setContentWidth(420);
    auto* hint = new QLabel(S(kHint), contentWidget());
    hint->setWordWrap(true);
    contentLayout()->addWidget(hint);
    contentLayout()->addSpacing(8);
    auto* label = new QLabel(S(kName), contentWidget());
    contentLayout()->addWidget(label);
    m_name = new QLineEdit(contentWidget());
    m_name->setObjectName(QStringLiteral("exerciseDayExportName"));
    m_name->setPlaceholderText(S(kNamePlaceholder));
    m_name->setAccessibleName(S(kName));
    m_name->setMaxLength(80);
    label->setBuddy(m_name);
    contentLayout()->addWidget(m_name);

    // Ends with Rejected and has no further handler, so the callback is not run.
    addAction(S(kCancel), ActionStyle::Text, Palette::neutralGrey, Rejected);
    m_continue = addAction(S(kContinue), ActionStyle::Filled);
    m_continue->setObjectName(QStringLiteral("exerciseDayExportContinue"));
    connect(m_continue, &QPushButton::clicked, this, [this, chosen = std::move(chosen)] {
        // The name is copied first, then the dialog ends, and only then does the callback run, so
        // its next step does not start under an open dialog. The text goes on as typed, an empty
        // one included.
        const QString name = m_name->text();
        done(Accepted);
        chosen(name);
    });
    // Enter in the name field, which has the focus first, thus continues.
    setDefaultAction(m_continue);
    setInitialFocus(m_name);
}

} // namespace talvorn
