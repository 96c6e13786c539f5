// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/day_report/day_report_service.h"

#include "core/async/detached.h"
#include "core/outputs/day_report/day_report_document.h"
#include "core/outputs/documents/document_fonts.h"
#include "core/platform/app_paths.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

namespace talvorn {

namespace {

// Renders a day report on a worker thread and stores both results in the report folder. The fonts
// are loaded first, then the worker fills this struct with either the two files' bytes or an error
// text. The waiting coroutine turns an error back into an exception, creates the folder and writes
// the PDF, then the CSV.
struct Rendered {
    QByteArray pdf;
    QByteArray csv;
    QString error;
};

// QSaveFile writes to a temporary file and puts it in place only on commit, so a failure keeps the
// earlier report intact. A short write counts as a failure too.
QString writeReplacing(const QString& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir + QLatin1Char('/') + name;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw std::runtime_error(
            (QDir::toNativeSeparators(path) + QStringLiteral(": ") + file.errorString()).toStdString());
    return QDir::toNativeSeparators(path);
}

} // namespace

DayReportService::DayReportService(QString documentsDir, QString fontDir)
    : m_documentsDir(documentsDir.isEmpty() ? AppPaths::documentsDir() : std::move(documentsDir)),
      m_fontDir(std::move(fontDir)) {}

QString DayReportService::reportDir() const {
    return AppPaths::dataRoot(m_documentsDir) + QStringLiteral("/berichte");
}

// The content is taken by value because the coroutine suspends and reads it again afterwards. The
// service itself must outlive the task, as reportDir() is called after the wait.
QCoro::Task<DayReportService::Files> DayReportService::generate(DayReportContent content) {
    const DocumentFonts fonts = DocumentFonts::load(m_fontDir);
    // The future is made in its own statement: temporaries inside a co_await
    // expression are not safe with this compiler.
    QFuture<Rendered> future = QtConcurrent::run([content, fonts]() -> Rendered {
        // Errors leave the worker as text inside the result, so the future itself delivers a
        // normal value.
        try {
            return {DayReportDocument::renderPdf(content, fonts), DayReportDocument::renderCsv(content), {}};
        } catch (...) {
            return {{}, {}, currentExceptionText()};
        }
    });
    const Rendered rendered = co_await future;
    if (!rendered.error.isEmpty())
        throw std::runtime_error(rendered.error.toStdString());

    const QString dir = reportDir();
    // mkpath also succeeds when the folder exists already, so this fails only if it cannot be
    // created.
    if (!QDir().mkpath(dir))
        throw std::runtime_error(
            (QDir::toNativeSeparators(dir) + QStringLiteral(": Ordner kann nicht angelegt werden"))
                .toStdString());
    Files files;
    files.pdf =
        writeReplacing(dir, DayReportDocument::fileName(content.day, QStringLiteral("pdf")), rendered.pdf);
    // Written only after the PDF is in place.
    files.csv =
        writeReplacing(dir, DayReportDocument::fileName(content.day, QStringLiteral("csv")), rendered.csv);
    qDebug().noquote() << QStringLiteral("[TAGESBERICHT] Gespeichert unter: %1").arg(files.pdf);
    co_return files;
}

} // namespace talvorn
