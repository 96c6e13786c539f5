// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/report/incident_report_service.h"

#include "core/async/detached.h"
#include "core/outputs/documents/document_file.h"
#include "core/outputs/documents/document_fonts.h"
#include "core/outputs/report/incident_report_document.h"
#include "core/platform/app_paths.h"
#include "core/platform/clock.h"

#include <QCoro/QCoroFuture>
#include <QDebug>
#include <QDir>
#include <QtConcurrent/QtConcurrentRun>
#include <stdexcept>

namespace talvorn {

namespace {

// Produces an incident report and stores it as a PDF. generateAndSaveReport() loads the fonts and
// gathers the content first, renders on a worker thread, then writes the file and returns its
// path. Rendered brings back either the bytes or an error text from the worker. Errors from any of
// these steps meet in one catch block, which logs them; the failure notice and an empty result
// follow.
struct Rendered {
    QByteArray bytes;
    QString error;
};

} // namespace

IncidentReportService::IncidentReportService(const Clock& clock, QString documentsDir,
                                             RadioChannelSource radioChannels, QString fontDir)
    : m_clock(clock),
      m_documentsDir(documentsDir.isEmpty() ? AppPaths::documentsDir() : std::move(documentsDir)),
      m_radioChannels(std::move(radioChannels)), m_fontDir(std::move(fontDir)) {}

QString IncidentReportService::reportDir() const {
    return AppPaths::dataRoot(m_documentsDir) + QStringLiteral("/einsaetze");
}

QString IncidentReportService::reportFileName(const QString& incidentNumber, const QString& keyword) {
    return DocumentFile::fileName(QStringLiteral("Einsatzbericht_"), incidentNumber, keyword);
}

// The arguments are taken by value because the coroutine still needs them after it suspends. It
// also uses members after the wait, so the service must outlive the task.
QCoro::Task<std::optional<QString>>
IncidentReportService::generateAndSaveReport(Incident incident, QList<ProtocolEntry> protocol,
                                             QJsonObject settings, QList<Unit> units) {
    try {
        qDebug().noquote() << QStringLiteral("[EINSATZBERICHT] Generiere Bericht für Einsatz %1...")
                                  .arg(incident.incidentNumber);
        const DocumentFonts fonts = DocumentFonts::load(m_fontDir);
        const QList<RadioChannel> channels = m_radioChannels ? m_radioChannels() : QList<RadioChannel>{};
        const IncidentReportContent content =
            IncidentReportContent::from(incident, protocol, settings, units, channels, m_clock.now());

        // A report of many pages takes a while to lay out: done on a worker thread.
        // The future is made in its own statement: temporaries inside a co_await
        // expression are not safe with this compiler.
        QFuture<Rendered> future = QtConcurrent::run([content, fonts]() -> Rendered {
            // The worker has its own copies of content and fonts. An exception is turned into text
            // here, inside the worker, and travels back as a plain result.
            try {
                return {IncidentReportDocument::render(content, fonts), {}};
            } catch (...) {
                return {{}, currentExceptionText()};
            }
        });
        const Rendered rendered = co_await future;
        // Raised again on this side, so a rendering failure takes the same path as one while
        // loading fonts or writing the file.
        if (!rendered.error.isEmpty())
            throw std::runtime_error(rendered.error.toStdString());

        const QString path = DocumentFile::writeNew(
            reportDir(), reportFileName(incident.incidentNumber, incident.keyword), rendered.bytes);

        const QString shown = QDir::toNativeSeparators(path);
        qDebug().noquote()
            << QStringLiteral("[EINSATZBERICHT] Bericht erfolgreich gespeichert unter: %1").arg(shown);
        co_return shown;
    } catch (...) {
        qDebug().noquote() << QStringLiteral(
                                  "[EINSATZBERICHT] Kritischer Fehler beim Erstellen des Berichts: %1")
                                  .arg(currentExceptionText());
    }
    // Reached only after a failure, since success returns inside the try block. The notice is
    // optional.
    if (m_notice)
        m_notice(QStringLiteral("Fehler: Der Einsatzbericht für Einsatz %1 konnte nicht gespeichert werden.")
                     .arg(incident.incidentNumber));
    co_return std::nullopt;
}

} // namespace talvorn
