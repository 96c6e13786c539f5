// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QDateTime>
#include <QFile>
#include <QString>
#include <functional>
#include <memory>

namespace talvorn {

class Clock;

// The session log. One per window: the master's owns the file
// (Documents/Talvorn/logs/session_<start>.log); a sub-window's forwards each
// line through its sink to the master. Every line also goes to the debug output.
// Writing never fails its caller.
class AppLogger {
public:
    using ForwardSink = std::function<void(const QString& line)>;

    // documentsDir: the user's Documents folder (tests pass a temporary one);
    // clock: the time of every line and of the file name.
    AppLogger(QString documentsDir, const Clock& clock);
    ~AppLogger();

    // Master only: prepare the folder, remove logs older than 7 days, open the file.
    void init();

    void info(const QString& message);
    void warning(const QString& message);
    // Extends the message by " | Fehler: {error}" and "\nStackTrace:\n{trace}" when given.
    void error(const QString& message, const QString& error = {}, const QString& stackTrace = {});

    // Sub-windows: where lines go when this logger has no file.
    void setForwardSink(ForwardSink sink) { m_sink = std::move(sink); }

    bool isInitialized() const { return m_initialized; }
    bool isLogOwner() const { return m_logOwner; }
    QString filePath() const { return m_filePath; }
    QString logDir() const;

    static QString formatLine(const QDateTime& time, const QString& level, const QString& message);

private:
    void writeLog(const QString& level, const QString& message);
    void cleanOldLogs();

    QString m_documentsDir;
    const Clock& m_clock;
    QString m_filePath;
    std::unique_ptr<QFile> m_file;
    bool m_initialized = false;
    bool m_logOwner = false;
    ForwardSink m_sink;
};

} // namespace talvorn
