// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/backup_card.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/database/database_backup.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/platform/clock.h"
#include "core/text/utf8_text.h"
#include "ui/theme/app_themes.h"
#include "ui/widgets/confirm_dialog.h"
#include "ui/widgets/material_icon.h"
#include "ui/widgets/outlined_button.h"
#include "ui/widgets/snack_bar.h"
#include "ui/widgets/work_feedback.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Lets the user save the database to a chosen file or play such a file back, while the master does
// the actual work. The buttons open file dialogs, whose chosen path starts a detached coroutine;
// that coroutine sends a request through the window port and turns the answer into a result text.
// m_working locks the card from the request until its answer. Since the card can be destroyed
// during any wait, the coroutines hold it through a QPointer and check it before touching it
// again. A successful playback ends by calling the quit function handed in.
const char* const kTitle = "Datensicherung";
const char* const kSubtitle = "Datenbank sichern und eine Sicherung einspielen";
const char* const kHint =
    "Eine Sicherung ist eine vollständige, in sich stimmige Kopie der Datenbank mit allen Einsätzen, "
    "Fahrzeugen und Einstellungen – auch während Talvorn läuft. Bewahre sie außerhalb dieses PCs auf.";
const char* const kCreate = "Datensicherung erstellen";
const char* const kRestore = "Sicherung einspielen";
const char* const kFilter = "Talvorn-Sicherung (*.db)";
const char* const kCreateTitle = "Datensicherung speichern unter";
const char* const kRestoreTitle = "Sicherung zum Einspielen wählen";
const char* const kWorking = "Sicherung läuft …";
const char* const kCreated = "Sicherung gespeichert: %1";
const char* const kCreateFailed = "Die Sicherung ist fehlgeschlagen: %1";
const char* const kAskTitle = "Sicherung einspielen?";
const char* const kAskText =
    "Die Datenbank wird durch die Sicherung „%1“ ersetzt. Vorher prüft Talvorn die Sicherung; die "
    "bisherige Datenbank bleibt als Kopie im Ordner Talvorn liegen. Danach beendet sich Talvorn, "
    "damit alle Fenster die eingespielten Daten lesen: Starte Talvorn anschließend neu.";
const char* const kAskCancel = "ABBRECHEN";
const char* const kAskConfirm = "EINSPIELEN";
const char* const kRestored = "Sicherung eingespielt";
const char* const kRestoredText =
    "Die Sicherung ist eingespielt. Die bisherige Datenbank liegt als %1 im Ordner Talvorn. "
    "Talvorn beendet sich jetzt; bitte starte Talvorn neu.";
const char* const kRestoredConfirm = "TALVORN BEENDEN";
const char* const kRestoreFailed = "Nichts ersetzt: %1";
const char* const kNoAnswer = "Die Hauptanwendung antwortet nicht.";
} // namespace

BackupCard::BackupCard(WindowContext& context, QWidget* parent)
    : SettingsCard(QStringLiteral("backup"), QStringLiteral("backup"), S(kTitle), S(kSubtitle), parent),
      m_context(context) {}

QString BackupCard::defaultBackupPath() const {
    return DatabaseBackup::defaultFolder(m_context.documentsDir()) + QLatin1Char('/') +
           DatabaseBackup::defaultFileName(m_context.clock().now());
}

QWidget* BackupCard::createBody() {
    auto* body = new QWidget;
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 0, 16, 16);
    layout->setSpacing(12);

    auto* hint = new QLabel(S(kHint), body);
    hint->setWordWrap(true);
    hint->setForegroundRole(QPalette::PlaceholderText);
    layout->addWidget(hint);

    const ThemeColors theme = AppThemes::of(this);
    auto* row = new QHBoxLayout;
    row->setSpacing(10);
    m_create = new QPushButton(MaterialIcon::icon(QStringLiteral("save"), Qt::white, 18), S(kCreate), body);
    m_create->setObjectName(QStringLiteral("createBackup"));
    m_create->setProperty("raised", true);
    m_restore =
        new QPushButton(MaterialIcon::icon(QStringLiteral("restore"), theme.primary, 18), S(kRestore), body);
    m_restore->setObjectName(QStringLiteral("restoreBackup"));
    m_restore->setStyleSheet(outlinedButtonStyle(theme));
    for (QPushButton* button : {m_create, m_restore}) {
        button->setCursor(Qt::PointingHandCursor);
        row->addWidget(button);
    }
    row->addStretch(1);
    layout->addLayout(row);
    connect(m_create, &QPushButton::clicked, this, &BackupCard::chooseTarget);
    connect(m_restore, &QPushButton::clicked, this, &BackupCard::chooseSource);

    m_progress = WorkFeedback::busyBar(QStringLiteral("backupProgress"), S(kWorking), body);
    layout->addWidget(m_progress);
    m_result = WorkFeedback::resultLabel(QStringLiteral("backupResult"), body);
    layout->addWidget(m_result);
    // Brings the new widgets in line with the current state: at rest, this hides the progress bar
    // and enables both buttons.
    setWorking(m_working);
    return body;
}

void BackupCard::setWorking(bool working) {
    m_working = working;
    setBusy(working);
    // The state above is kept even without a body. m_create stands for the other two widgets as
    // well, because createBody makes all three together.
    if (m_create) {
        m_create->setEnabled(!working);
        m_restore->setEnabled(!working);
        m_progress->setVisible(working);
    }
}

void BackupCard::showResult(const QString& text, bool failed) {
    if (!m_result)
        return;
    m_result->setText(text);
    m_result->setForegroundRole(failed ? QPalette::Link : QPalette::WindowText);
    // The empty style sheet matters on success: it removes the red left by an earlier failure.
    m_result->setStyleSheet(failed ? QStringLiteral("color: #E53935;") : QString());
    m_result->show();
    SnackBar::show(this, text);
}

void BackupCard::chooseTarget() {
    auto* dialog = new QFileDialog(this, S(kCreateTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(S(kFilter));
    // Added when the user types a name without an ending, so "montag" becomes "montag.db".
    dialog->setDefaultSuffix(QStringLiteral("db"));
    // Taken once for both folder and file name, so the two come from the same reading of the
    // clock.
    const QString suggested = defaultBackupPath();
    dialog->setDirectory(QFileInfo(suggested).absolutePath());
    dialog->selectFile(QFileInfo(suggested).fileName());
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { startDetached(createBackup(path)); });
    // Returns at once instead of waiting for the user. The dialog therefore lives on the heap and
    // deletes itself on closing, and the choice arrives through fileSelected.
    dialog->open();
}

void BackupCard::chooseSource() {
    auto* dialog = new QFileDialog(this, S(kRestoreTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(S(kFilter));
    dialog->setDirectory(DatabaseBackup::defaultFolder(m_context.documentsDir()));
    connect(dialog, &QFileDialog::fileSelected, this, [this](const QString& path) {
        // Ending the program is passed in as a function, so restoreBackup itself does not depend
        // on the application object.
        startDetached(restoreBackup(path, [] { QCoreApplication::exit(0); }));
    });
    dialog->open();
}

// The path is taken by value because the coroutine outlives the signal that delivered it; a
// reference could dangle after the first wait.
QCoro::Task<> BackupCard::createBackup(QString path) {
    if (m_working || path.isEmpty())
        co_return;
    QPointer<BackupCard> self(this);
    const WindowPort port = m_context.port();
    setWorking(true);
    QString text;
    // Starts as true so that the catch branch only has to set the text. Only an answer that
    // reports success clears it.
    bool failed = true;
    try {
        const QJsonObject answer =
            (co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kCreateBackup),
                                  jsonObject(WindowKey::kPath, path)))
                .toObject();
        failed = !answer.value(WindowKey::kSuccess).toBool();
        text = failed ? S(kCreateFailed).arg(answer.value(WindowKey::kError).toString())
                      : S(kCreated).arg(answer.value(WindowKey::kPath).toString());
    } catch (...) {
        text = S(kCreateFailed).arg(S(kNoAnswer));
    }
    // The answer may come after the card is gone. In that case there is nothing left to unlock or
    // to show.
    if (!self)
        co_return;
    self->setWorking(false);
    self->showResult(text, failed);
}

QCoro::Task<> BackupCard::restoreBackup(QString path, std::function<void()> quit) {
    if (m_working || path.isEmpty())
        co_return;
    QPointer<BackupCard> self(this);
    ConfirmDialog::Options ask;
    ask.title = S(kAskTitle);
    ask.iconName = QStringLiteral("restore");
    ask.message = S(kAskText).arg(QFileInfo(path).fileName());
    ask.cancelText = S(kAskCancel);
    ask.confirmText = S(kAskConfirm);
    // The order counts: the question is awaited first, and only then is the card checked, since it
    // may have vanished while the dialog was open. Cancelling leaves before anything is sent to
    // the master.
    if (!co_await ConfirmDialog::ask(this, ask) || !self)
        co_return;

    const WindowPort port = self->m_context.port();
    self->setWorking(true);
    QString error;
    QString aside;
    try {
        const QJsonObject answer =
            (co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kRestoreBackup),
                                  jsonObject(WindowKey::kPath, path)))
                .toObject();
        if (answer.value(WindowKey::kSuccess).toBool())
            aside = answer.value(WindowKey::kPath).toString();
        else
            error = answer.value(WindowKey::kError).toString();
    } catch (...) {
        error = S(kNoAnswer);
    }
    if (!self)
        co_return;
    self->setWorking(false);
    // Success needs both an empty error and the path of the database that was set aside. A refusal
    // without a reason, or a success without that path, leaves both strings empty and is shown as
    // a failure with kNoAnswer.
    if (!error.isEmpty() || aside.isEmpty()) {
        self->showResult(S(kRestoreFailed).arg(error.isEmpty() ? S(kNoAnswer) : error), true);
        co_return;
    }
    self->showResult(S(kRestoredText).arg(QFileInfo(aside).fileName()), false);
    ConfirmDialog::Options done;
    done.title = S(kRestored);
    done.iconName = QStringLiteral("check_circle");
    done.message = S(kRestoredText).arg(QFileInfo(aside).fileName());
    done.confirmText = S(kRestoredConfirm);
    done.dismissible = false;
    auto* dialog = new ConfirmDialog(self, done);
    // With the cancel button hidden and dismissible off, the dialog is an announcement and no
    // longer a question: the database has already been replaced.
    dialog->cancelButton()->hide();
    dialog->confirmButton()->setFocus();
    co_await dialog->exec();
    // After the last wait only this parameter is used, not the card, so no further check of self
    // is needed. An empty function is skipped, as calling one would throw.
    if (quit)
        quit();
}

} // namespace talvorn
