// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/startup/startup_prompt.h"

#include "ui/startup/database_problem_dialog.h"
#include "ui/widgets/confirm_dialog.h"

#include <QCoro/QCoroSignal>
#include <QDir>
#include <QPushButton>

namespace talvorn {

namespace {

using Choice = DatabaseOpenFailure::Choice;

// Either the person's choice or the automatic retry, whichever comes first.
class ChoiceWait : public QObject {
    Q_OBJECT
public:
    // Joins three sources into one signal, so that the coroutine has a single thing to await. The
    // connections end with this object, and a later click cannot answer a wait that is already
    // over.
    ChoiceWait(DatabaseProblemDialog* dialog, StartupPrompt* prompt) {
        connect(dialog, &DatabaseProblemDialog::chosen, this, &ChoiceWait::settled);
        connect(prompt, &StartupPrompt::retryDue, this, [this] { Q_EMIT settled(Choice::Retry); });
        // A window closed under the dialog ends the program; answer as it would.
        connect(dialog, &QObject::destroyed, this, [this] { Q_EMIT settled(Choice::Quit); });
    }
Q_SIGNALS:
    void settled(talvorn::DatabaseOpenFailure::Choice choice);
};

} // namespace

StartupPrompt::StartupPrompt(QWidget* window) : m_window(window) {
    // Each start yields at most one retryDue; askAboutDatabase starts the timer anew for every
    // failure that retries by itself.
    m_retry.setSingleShot(true);
    connect(&m_retry, &QTimer::timeout, this, &StartupPrompt::retryDue);
}

StartupPrompt::~StartupPrompt() {
    // The pointer is null if the dialog has already gone. deleteLater leaves the deletion to the
    // event loop, in case one of the dialog's signals is still being handled.
    if (m_dialog)
        m_dialog->deleteLater();
}

QCoro::Task<DatabaseOpenFailure::Choice> StartupPrompt::askAboutDatabase(DatabaseOpenFailure failure) {
    // Without a window there is nowhere to ask, so the answer is the one that ends the start.
    if (!m_window)
        co_return Choice::Quit;
    if (!m_dialog) {
        m_dialog = new DatabaseProblemDialog(m_window);
        // Filled before it opens, so the dialog appears with its text, buttons and initial focus
        // in place. Later failures reuse the open dialog.
        m_dialog->showFailure(failure);
        m_dialog->open();
    } else {
        m_dialog->showFailure(failure);
    }
    // The timer can fire only once the event loop runs again, so starting it before the wait is
    // connected loses no signal.
    if (failure.retriesByItself())
        m_retry.start(kAutoRetry);
    ChoiceWait wait(m_dialog, this);
    const auto choice = co_await qCoro(&wait, &ChoiceWait::settled);
    // After a click the timer may still be running; left alone, it could answer the next question
    // with Retry.
    m_retry.stop();
    co_return choice;
}

DatabaseProblemDialog* StartupPrompt::databaseDialog() const {
    return m_dialog;
}

void StartupPrompt::databaseOpened() {
    m_retry.stop();
    if (m_dialog)
        m_dialog->done(OverlayDialog::Accepted);
}

QCoro::Task<> StartupPrompt::tellAlreadyRunning(QString dataFolder, qint64 processId) {
    if (!m_window)
        co_return;
    ConfirmDialog::Options options;
    options.title = QStringLiteral("Talvorn läuft bereits");
    options.iconName = QStringLiteral("info");
    // The path is inserted last, so a percent sign in a folder name is not taken for a
    // placeholder.
    options.message =
        QStringLiteral("Talvorn läuft schon mit diesem Datenordner (Prozess %1):\n%2\n\nZwei Leitstellen auf "
                       "denselben Daten würden sich gegenseitig Änderungen überschreiben. Bitte das bereits "
                       "geöffnete Talvorn-Fenster verwenden.")
            .arg(processId)
            .arg(QDir::toNativeSeparators(dataFolder));
    options.cancelText = QString();
    options.confirmText = QStringLiteral("Beenden");
    options.dismissible = true;
    auto* dialog = new ConfirmDialog(m_window, options);
    dialog->cancelButton()->hide();
    dialog->setInitialFocus(dialog->confirmButton());
    // The result is ignored because confirming and dismissing mean the same here.
    co_await dialog->exec();
}

} // namespace talvorn

#include "startup_prompt.moc"
