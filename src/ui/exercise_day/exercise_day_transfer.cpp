// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/exercise_day/exercise_day_transfer.h"

#include "core/app/window_context.h"
#include "core/async/detached.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"
#include "core/state/incident_provider.h"
#include "core/text/utf8_text.h"
#include "ui/exercise_day/exercise_day_preview_dialog.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QJsonDocument>
#include <QWidget>

namespace talvorn {

namespace {
// Carries a training day out to a file and back in, from the file dialogs to the closing message.
// A chosen path starts exportTo or readFrom detached, and both send it to the master and wait for
// a JSON answer. readFrom goes on to the preview, whose confirmation leads through importIfThere
// to importDay and the store. The coroutines share m_working, clear it before they emit finished,
// and hold a QPointer to the transfer, since the anchor that owns it may go while they wait.
const char* const kDefaultName = "Übungstag";
const char* const kFilter = "Talvorn-Übungstag (*.talvorn-uebung)";
const char* const kExportTitle = "Übungstag speichern unter";
const char* const kImportTitle = "Übungstag zum Einspielen wählen";
const char* const kExported = "Übungstag gespeichert: %1";
const char* const kExportFailed = "Der Übungstag wurde nicht gespeichert: %1";
const char* const kNotRead = "Nichts eingespielt: %1";
const char* const kImported = "Übungstag „%1“ eingespielt.";
const char* const kImportedWithBackup =
    "Übungstag „%1“ eingespielt. Die bisherigen Daten sind gesichert in %2.";
const char* const kNoAnswer = "Die Hauptanwendung antwortet nicht.";
const char* const kWriteFailed = "Die Datenbank hat das Einspielen abgelehnt; es wurde nichts geändert.";

// A name of nothing but spaces counts as empty: "  " gives "Übungstag", " Tag 1 " gives "Tag 1".
QString dayName(const QString& name) {
    return name.trimmed().isEmpty() ? S(kDefaultName) : name.trimmed();
}
} // namespace

ExerciseDayTransfer::ExerciseDayTransfer(WindowContext& context, QWidget* anchor)
    : QObject(anchor), m_context(context), m_anchor(anchor) {}

// The context's directory goes first; the platform's is the fallback when that is empty.
QString ExerciseDayTransfer::documentsDir() const {
    return m_context.documentsDir().isEmpty() ? AppPaths::documentsDir() : m_context.documentsDir();
}

QString ExerciseDayTransfer::defaultExportPath(const QString& name) const {
    return AppPaths::dataRoot(documentsDir()) + QLatin1Char('/') +
           ExerciseDayFile::fileName(dayName(name), m_context.clock().now().date());
}

void ExerciseDayTransfer::setWorking(bool working) {
    m_working = working;
    Q_EMIT workingChanged(working);
}

void ExerciseDayTransfer::chooseExportTarget(const QString& name) {
    auto* dialog = new QFileDialog(m_anchor, S(kExportTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptSave);
    dialog->setNameFilter(S(kFilter));
    dialog->setDefaultSuffix(QString(ExerciseDayFile::kSuffix).mid(1));
    const QString suggested = defaultExportPath(name);
    // The folder may not exist yet, and the dialog needs an existing one to open there.
    QDir().mkpath(QFileInfo(suggested).absolutePath());
    dialog->setDirectory(QFileInfo(suggested).absolutePath());
    dialog->selectFile(QFileInfo(suggested).fileName());
    // open() returns at once, so the name is captured by value. With this as context the
    // connection ends if the transfer goes first.
    connect(dialog, &QFileDialog::fileSelected, this,
            [this, name](const QString& path) { startDetached(exportTo(path, name)); });
    dialog->open();
}

void ExerciseDayTransfer::chooseSource() {
    auto* dialog = new QFileDialog(m_anchor, S(kImportTitle));
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setNameFilter(S(kFilter));
    dialog->setDirectory(AppPaths::dataRoot(documentsDir()));
    connect(dialog, &QFileDialog::fileSelected, this,
            [this](const QString& path) { startDetached(readFrom(path)); });
    dialog->open();
}

QCoro::Task<> ExerciseDayTransfer::exportTo(QString path, QString name) {
    if (m_working || path.isEmpty())
        co_return;
    // Tested after the wait: once the transfer is deleted, its members and signals must not be
    // touched.
    QPointer<ExerciseDayTransfer> self(this);
    // A local copy lives in the coroutine's frame and so outlasts the transfer during the call.
    const WindowPort port = m_context.port();
    setWorking(true);
    QString text;
    bool failed = true;
    try {
        const QJsonObject answer =
            (co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kExportExerciseDay),
                                  jsonObject(WindowKey::kPath, path, WindowKey::kName, dayName(name))))
                .toObject();
        // A missing key, or an answer that is no object, reads as false and so counts as failed.
        failed = !answer.value(WindowKey::kSuccess).toBool();
        text = failed ? S(kExportFailed).arg(answer.value(WindowKey::kError).toString())
                      : S(kExported).arg(QDir::toNativeSeparators(answer.value(WindowKey::kPath).toString()));
    } catch (...) {
        text = S(kExportFailed).arg(S(kNoAnswer));
    }
    if (!self)
        co_return;
    // Cleared first, so a slot on finished can start the next transfer without being turned away
    // by the m_working test.
    self->setWorking(false);
    Q_EMIT self->finished(text, failed);
}

QCoro::Task<> ExerciseDayTransfer::readFrom(QString path) {
    if (m_working || path.isEmpty())
        co_return;
    QPointer<ExerciseDayTransfer> self(this);
    const WindowPort port = m_context.port();
    // Taken once before the wait, so the reading and the preview work from the same time.
    const QDateTime now = m_context.clock().now();
    setWorking(true);
    QString error;
    std::optional<ExerciseDay> day;
    try {
        const QJsonObject answer =
            (co_await port.invoke(WindowFacility::kMasterId, QString(WindowMethod::kReadExerciseDay),
                                  jsonObject(WindowKey::kPath, path)))
                .toObject();
        // The day arrives as a JSON object and is turned back into bytes for
        // ExerciseDayFile::read. If that throws ExerciseDayError, its message reaches the user
        // instead of the no-answer text.
        if (answer.value(WindowKey::kSuccess).toBool())
            day =
                ExerciseDayFile::read(QJsonDocument(answer.value(WindowKey::kDay).toObject()).toJson(), now);
        else
            error = answer.value(WindowKey::kError).toString();
    } catch (const ExerciseDayError& e) {
        error = e.message();
    } catch (...) {
        error = S(kNoAnswer);
    }
    if (!self)
        co_return;
    // The working state ends before the preview opens; importDay sets it again once the user
    // confirms.
    self->setWorking(false);
    if (!day) {
        Q_EMIT self->finished(S(kNotRead).arg(error), true);
        co_return;
    }
    auto* dialog =
        new ExerciseDayPreviewDialog(self->m_anchor, self->m_context.store(), *day, now,
                                     [self, day = *day](ExerciseDayImport::Mode mode, QDateTime start) {
                                         // The lambda is no coroutine itself: it passes copies
                                         // into importIfThere's own frame, so the running import
                                         // does not depend on captures that go with the dialog.
                                         return importIfThere(self, day, mode, std::move(start));
                                     });
    dialog->open();
}

// Static, so it can be called without a living transfer: a null pointer ends the import before it
// starts.
QCoro::Task<> ExerciseDayTransfer::importIfThere(QPointer<ExerciseDayTransfer> transfer, ExerciseDay day,
                                                 ExerciseDayImport::Mode mode, QDateTime start) {
    if (transfer)
        co_await transfer->importDay(std::move(day), mode, std::move(start));
}

QCoro::Task<> ExerciseDayTransfer::importDay(ExerciseDay day, ExerciseDayImport::Mode mode, QDateTime start) {
    QPointer<ExerciseDayTransfer> self(this);
    setWorking(true);
    // Copied before the day is moved into the store's call; the messages and imported need it
    // afterwards.
    const QString name = day.name;
    QString text;
    // Turned false once the store's call has returned, so an exception caught below leaves it
    // true.
    bool failed = true;
    try {
        const QString backup =
            co_await m_context.store().importExerciseDay(std::move(day), mode, std::move(start));
        failed = false;
        // The store returns the path of the backup; an empty one selects the sentence that names
        // none.
        text = backup.isEmpty() ? S(kImported).arg(name)
                                : S(kImportedWithBackup).arg(name, QDir::toNativeSeparators(backup));
    } catch (const ExerciseDayError& e) {
        text = S(kNotRead).arg(e.message());
    } catch (const WindowArgumentError& e) {
        text = S(kNotRead).arg(QString::fromUtf8(e.what()));
    } catch (...) {
        text = S(kNotRead).arg(S(kWriteFailed));
    }
    if (!self)
        co_return;
    self->setWorking(false);
    Q_EMIT self->finished(text, failed);
    if (!failed)
        Q_EMIT self->imported(name);
}

} // namespace talvorn
