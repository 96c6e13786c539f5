/*
 * Turns an incident into a PDF in the report folder and returns the path for display, or nothing
 * on failure. The content is gathered on the calling side first, then rendered on a worker thread,
 * and the bytes are written after the coroutine resumes. Errors from all these steps end in one
 * catch block, which logs them, so callers see only an empty result.
 */
#include "core/services/report/incident_report_service.h"

#include "core/async/detached.h"
#include "core/platform/app_paths.h"
#include "core/services/documents/document_fonts.h"
#include "core/services/documents/document_text.h"
#include "core/services/report/incident_report_document.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QSaveFile>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

namespace talvorn {

namespace {

// Result of the worker: either the PDF bytes or an error text. An empty error means success.
struct Rendered {
    QByteArray bytes;
    QString error;
};

} // namespace

IncidentReportService::IncidentReportService(QString documentsDir, RadioChannelSource radioChannels,
                                             QString fontDir)
    : m_documentsDir(documentsDir.isEmpty() ? AppPaths::documentsDir() : std::move(documentsDir)),
      m_radioChannels(std::move(radioChannels)), m_fontDir(std::move(fontDir)) {}

QString IncidentReportService::reportDir() const {
    return AppPaths::dataRoot(m_documentsDir) + QStringLiteral("/einsaetze");
}

// The name depends only on number and keyword, so a second report for the same incident gets the
// same path and replaces the first.
QString IncidentReportService::reportFileName(const QString& incidentNumber, const QString& keyword) {
    using namespace DocumentText;
    return QStringLiteral("Einsatzbericht_") + fileNamePart(cleanText(incidentNumber)) + QLatin1Char('_') +
           fileNamePart(cleanText(keyword)) + QStringLiteral(".pdf");
}

// The arguments are taken by value because the coroutine still uses the incident after it has been
// suspended.
QCoro::Task<std::optional<QString>>
IncidentReportService::generateAndSaveReport(Incident incident, QList<ProtocolEntry> protocol,
                                             QJsonObject settings, QList<Unit> units) {
    try {
        qDebug().noquote() << QStringLiteral("[EINSATZBERICHT] Generiere Bericht für Einsatz %1...")
                                  .arg(incident.incidentNumber);
        const DocumentFonts fonts = DocumentFonts::load(m_fontDir);
        // The channel source is optional; without one the report gets an empty channel list.
        const QList<RadioChannel> channels = m_radioChannels ? m_radioChannels() : QList<RadioChannel>{};
        const IncidentReportContent content = IncidentReportContent::from(
            incident, protocol, settings, units, channels, QDateTime::currentDateTime());

        const QString dir = reportDir();
        if (!QDir().mkpath(dir))
            throw std::runtime_error("Ordner kann nicht angelegt werden: " + dir.toStdString());

        // A report of many pages takes a while to lay out: done on a worker thread.
        // The future is made in its own statement: temporaries inside a co_await
        // expression are not safe with this compiler.
        QFuture<Rendered> future = QtConcurrent::run([content, fonts]() -> Rendered {
            try {
                return {IncidentReportDocument::render(content, fonts), {}};
            } catch (...) {
                // The exception is turned into text here and thrown again after the await, where
                // the outer catch handles it.
                return {{}, currentExceptionText()};
            }
        });
        const Rendered rendered = co_await future;
        if (!rendered.error.isEmpty())
            throw std::runtime_error(rendered.error.toStdString());

        const QString path =
            dir + QLatin1Char('/') + reportFileName(incident.incidentNumber, incident.keyword);
        // QSaveFile writes to a temporary file and puts it in place on commit(), so a failed write
        // leaves an earlier report intact.
        QSaveFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(rendered.bytes) != rendered.bytes.size() ||
            !file.commit())
            throw std::runtime_error((path + QStringLiteral(": ") + file.errorString()).toStdString());

        const QString shown = QDir::toNativeSeparators(path);
        qDebug().noquote()
            << QStringLiteral("[EINSATZBERICHT] Bericht erfolgreich gespeichert unter: %1").arg(shown);
        co_return shown;
    } catch (...) {
        qDebug().noquote() << QStringLiteral(
                                  "[EINSATZBERICHT] Kritischer Fehler beim Erstellen des Berichts: %1")
                                  .arg(currentExceptionText());
    }
    co_return std::nullopt;
}

} // namespace talvorn
