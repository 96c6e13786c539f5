// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exercise_day/exercise_day_card.h"

#include "core/text/utf8_text.h"
#include "ui/exercise_day/exercise_day_transfer.h"
#include "ui/theme/app_themes.h"
#include "ui/theme/palette.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/outlined_button.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/work_feedback.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// A settings card that exports an exercise day to a file and reads one in. The card holds only the
// controls; choosing files and the work itself lie with the transfer object, whose signals drive
// the busy state, the result line and the name field. Those signals are connected in the
// constructor, while the controls exist only after createBody(), so the slots have to cope with
// null controls.
const char* const kTitle = "Übungstag";
const char* const kSubtitle = "Einen vorbereiteten Übungstag als Datei weitergeben und einspielen";
const char* const kHint =
    "Die Datei enthält Fahrzeuge, Funkkanäle, Alarmschleifen, die Einsätze in Vorbereitung mit ihren "
    "Fahrzeugen, den Übungsplan und die Angaben der Depesche und der Wache – keine Drucker und keine "
    "Schlüssel. So lässt sich ein Übungstag im nächsten Jahr wieder verwenden oder an eine andere "
    "Jugendfeuerwehr weitergeben.";
const char* const kName = "Name des Übungstags";
const char* const kNamePlaceholder = "z. B. 24-Stunden-Übung";
const char* const kExport = "Übungstag exportieren";
const char* const kImport = "Übungstag einspielen";
const char* const kWorking = "Übungstag wird bearbeitet …";
} // namespace

// The transfer is a child of the card, so the two end together.
ExerciseDayCard::ExerciseDayCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("exercise_day"), QStringLiteral("event_note"), S(kTitle), S(kSubtitle),
                   parent),
      m_transfer(new ExerciseDayTransfer(context, this)) {
    connect(m_transfer, &ExerciseDayTransfer::workingChanged, this, &ExerciseDayCard::setWorking);
    connect(m_transfer, &ExerciseDayTransfer::finished, this, &ExerciseDayCard::showResult);
    // The name travels on: exporting the day again keeps it.
    connect(m_transfer, &ExerciseDayTransfer::imported, this, [this](const QString& name) {
        if (m_name)
            m_name->setText(name);
    });
}

bool ExerciseDayCard::isWorking() const {
    return m_transfer->isWorking();
}

QString ExerciseDayCard::name() const {
    // Before createBody() has run there is no field, and the name is empty.
    return m_name ? m_name->text() : QString();
}

QString ExerciseDayCard::defaultExportPath() const {
    return m_transfer->defaultExportPath(name());
}

QCoro::Task<> ExerciseDayCard::exportTo(QString path) {
    // Not a coroutine itself: it reads the name at the moment of the call and returns the
    // transfer's task.
    return m_transfer->exportTo(std::move(path), name());
}

QCoro::Task<> ExerciseDayCard::readFrom(QString path) {
    return m_transfer->readFrom(std::move(path));
}

QWidget* ExerciseDayCard::createBody() {
    // Created without a parent: the body belongs to the caller once it is returned.
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(12);

    auto* hint = new QLabel(S(kHint), body);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);

    auto* nameLabel = new QLabel(S(kName), body);
    layout->addWidget(nameLabel);
    m_name = new QLineEdit(body);
    m_name->setObjectName(QStringLiteral("exerciseDayName"));
    m_name->setPlaceholderText(S(kNamePlaceholder));
    m_name->setAccessibleName(S(kName));
    // The limit also cuts a longer name that setText() brings in from an imported file.
    m_name->setMaxLength(80);
    nameLabel->setBuddy(m_name);
    layout->addWidget(m_name);

    const ThemeColors theme = AppThemes::of(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_export =
        new QPushButton(MaterialIcon::icon(QStringLiteral("file_upload"), Qt::white, 18), S(kExport), body);
    m_export->setObjectName(QStringLiteral("exportExerciseDay"));
    m_export->setProperty("raised", true);
    m_import = new QPushButton(MaterialIcon::icon(QStringLiteral("file_download"), theme.primary, 18),
                               S(kImport), body);
    m_import->setObjectName(QStringLiteral("importExerciseDay"));
    m_import->setStyleSheet(outlinedButtonStyle(theme));
    for (QPushButton* button : {m_export, m_import}) {
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    connect(m_export, &QPushButton::clicked, this, [this] {
        // Noted before the transfer starts, because setWorking() uses it at the end of the work to
        // give the focus back.
        m_focusBefore = m_export;
        m_transfer->chooseExportTarget(name());
    });
    connect(m_import, &QPushButton::clicked, this, [this] {
        m_focusBefore = m_import;
        m_transfer->chooseSource();
    });
    // Enter in the name field acts as a click on export; click() does nothing while the button is
    // disabled.
    connect(m_name, &QLineEdit::returnPressed, m_export, &QPushButton::click);

    m_progress = WorkFeedback::busyBar(QStringLiteral("exerciseDayProgress"), S(kWorking), body);
    layout->addWidget(m_progress);
    m_result = WorkFeedback::resultLabel(QStringLiteral("exerciseDayResult"), body);
    layout->addWidget(m_result);
    // Brings the new controls in line with the transfer, which may already be working when the
    // body is built; when idle, this hides the progress bar.
    setWorking(isWorking());
    return body;
}

// The card's own busy state is set in any case. The controls are created together in createBody(),
// so a missing export button stands for all of them.
void ExerciseDayCard::setWorking(bool working) {
    setBusy(working);
    if (!m_export)
        return;
    m_export->setEnabled(!working);
    m_import->setEnabled(!working);
    m_progress->setVisible(working);
    // The buttons are enabled again above, since a disabled widget cannot take the focus. It is
    // given back only in the active window with no popup open, so that it is not pulled away from
    // where the user has gone on to.
    if (!working && m_focusBefore && window()->isActiveWindow() && !QApplication::activePopupWidget())
        m_focusBefore->setFocus(Qt::OtherFocusReason);
}

void ExerciseDayCard::showResult(const QString& text, bool failed) {
    // Without a body there is no result line, and the snack bar is left out too.
    if (!m_result)
        return;
    m_result->setText(text);
    // On success the empty style sheet removes the red of an earlier failure.
    m_result->setStyleSheet(failed ? QStringLiteral("color: %1;").arg(Palette::errorRed.name()) : QString());
    m_result->show();
    SnackBar::show(this, text, failed ? Palette::alarmRed : QColor());
}

} // namespace talvorn
