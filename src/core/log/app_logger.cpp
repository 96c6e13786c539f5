// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/log/app_logger.h"

#include "core/platform/app_paths.h"
#include "core/platform/clock.h"

#include <QDebug>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <stdexcept>

namespace talvorn {

namespace {
// Formats each message into a timestamped line, sends it to the debug output and then to the
// session file or, in a logger that does not own the log, to the forward sink. Calling init makes
// a logger the owner: it creates the folder, removes old logs and opens the file, in that order.
// Before init, or when opening fails, there is no file, and logging still works through the
// remaining outputs.
const QString kRule(52, QLatin1Char('='));
}

// The clock is held by reference and must outlive the logger.
AppLogger::AppLogger(QString documentsDir, const Clock& clock)
    : m_documentsDir(documentsDir.isEmpty() ? AppPaths::documentsDir() : std::move(documentsDir)),
      m_clock(clock) {}

AppLogger::~AppLogger() = default;

QString AppLogger::logDir() const {
    return AppPaths::dataRoot(m_documentsDir) + QStringLiteral("/logs");
}

QString AppLogger::formatLine(const QDateTime& time, const QString& level, const QString& message) {
    return QLatin1Char('[') + time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")) +
           QStringLiteral("] [") + level + QStringLiteral("] ") + message;
}

void AppLogger::init() {
    if (m_initialized)
        return;
    // Set before anything can fail: an owner without a file writes to the debug output only and
    // does not use the sink. m_initialized stays false after a failure, so a later call tries
    // again.
    m_logOwner = true;
    try {
        const QString dir = logDir();
        if (!QDir().mkpath(dir))
            throw std::runtime_error("Ordner kann nicht angelegt werden: " + dir.toStdString());
        cleanOldLogs();
        const QString path = dir + QStringLiteral("/session_") +
                             m_clock.now().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss")) +
                             QStringLiteral(".log");
        // Kept local until it is open, because writeLog takes a non-null m_file as ready for
        // writing. Append keeps the earlier lines when two starts within one second share a file
        // name.
        auto file = std::make_unique<QFile>(path);
        // Binary mode: lines end in a bare line feed on every platform.
        if (!file->open(QIODevice::WriteOnly | QIODevice::Append))
            throw std::runtime_error(file->errorString().toStdString());
        m_file = std::move(file);
        m_filePath = path;
        m_initialized = true;
        // The header lines need m_file to be set already, or they would miss the file.
        info(kRule);
        info(QStringLiteral(" Talvorn Session Log gestartet"));
        info(QStringLiteral(" Dateipfad: ") + path);
        info(kRule);
    } catch (const std::exception& e) {
        qDebug().noquote()
            << QStringLiteral("[AppLogger] Fehler bei Initialisierung: %1").arg(QString::fromUtf8(e.what()));
    }
}

void AppLogger::cleanOldLogs() {
    const QDateTime now = m_clock.now();
    QDir dir(logDir());
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QFileInfo& fi : entries) {
        if (!fi.filePath().endsWith(QStringLiteral(".log")))
            continue;
        // An unreadable time or a failed removal ends the whole pass, but not init; the remaining
        // files wait for the next start.
        const QDateTime modified = fi.lastModified();
        if (!modified.isValid()) {
            qDebug().noquote() << QStringLiteral("[AppLogger] Fehler beim Aufräumen alter Logs: %1")
                                      .arg(QStringLiteral("Änderungszeit unlesbar: ") + fi.filePath());
            return;
        }
        // Integer division drops the started day: 7 days and 23 hours give 7 and the file stays, 8
        // full days give 8 and it goes. A time in the future gives no positive age and is kept.
        const qint64 ageDays = modified.secsTo(now) / 86400;
        if (ageDays > 7) {
            if (!QFile::remove(fi.filePath())) {
                qDebug().noquote() << QStringLiteral("[AppLogger] Fehler beim Aufräumen alter Logs: %1")
                                          .arg(QStringLiteral("Löschen fehlgeschlagen: ") + fi.filePath());
                return;
            }
            qDebug().noquote() << QStringLiteral("[AppLogger] Altes Logfile gelöscht: %1").arg(fi.filePath());
        }
    }
}

void AppLogger::info(const QString& message) {
    writeLog(QStringLiteral("INFO"), message);
}
void AppLogger::warning(const QString& message) {
    writeLog(QStringLiteral("WARN"), message);
}

void AppLogger::error(const QString& message, const QString& error, const QString& stackTrace) {
    QString text = message;
    if (!error.isEmpty())
        text += QStringLiteral(" | Fehler: ") + error;
    if (!stackTrace.isEmpty())
        text += QStringLiteral("\nStackTrace:\n") + stackTrace;
    writeLog(QStringLiteral("ERROR"), text);
}

void AppLogger::writeLog(const QString& level, const QString& message) {
    const QString line = formatLine(m_clock.now(), level, message);
    qDebug().noquote() << line;
    if (m_file) {
        m_file->write(line.toUtf8());
        m_file->write("\n");
        // Flushed after every line, so lines already written are not lost in the program's own
        // buffer if it crashes.
        m_file->flush();
        return;
    }
    if (!m_logOwner && m_sink) {
        // Whatever the sink throws is dropped, so a failed forward does not reach the code that
        // logged.
        try {
            m_sink(line);
        } catch (...) {
        }
    }
}

} // namespace talvorn
