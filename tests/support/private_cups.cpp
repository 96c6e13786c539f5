// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/private_cups.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTcpServer>
#include <QThread>

namespace talvorn::test {

namespace {

// Runs a cupsd from a temporary folder and drives it with the CUPS command-line programs. start
// writes the two configuration files, launches the daemon, redirects the environment through
// setEnv and polls lpstat until the scheduler answers. The queue methods need a successful start
// first, because the programs they run find the scheduler through CUPS_SERVER. Failures leave
// their reason in m_error, which the next failure overwrites and a success does not clear. The
// destructor ends the daemon and puts the saved environment back.
const QStringList kSbinDirs = {QStringLiteral("/usr/sbin"), QStringLiteral("/sbin"),
                               QStringLiteral("/usr/bin")};

// PATH is searched first; the second search is for administration programs such as cupsd, whose
// sbin folder is often not in an ordinary user's PATH. The result is empty when neither search
// finds the program.
QString findProgram(const QString& name) {
    QString path = QStandardPaths::findExecutable(name);
    if (path.isEmpty())
        path = QStandardPaths::findExecutable(name, kSbinDirs);
    return path;
}

bool writeFile(const QString& path, const QString& text) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

// Binding to port 0 makes the system choose a free port. The probing server closes on return,
// which leaves the number for cupsd to bind; 0 means that listening failed.
int freeLoopbackPort() {
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

} // namespace

PrivateCups::PrivateCups() {
    // With both channels merged, the readAll() in start also holds what cupsd wrote to standard
    // error when it ended early.
    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
}

PrivateCups::~PrivateCups() {
    // The daemon has to end before m_dir, destroyed after this body, removes the folder it works
    // in. It gets 5 s to stop by itself before it is killed.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        if (!m_daemon.waitForFinished(5000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(2000);
        }
    }
    // An empty optional records that the variable was not set before, so it is unset again and not
    // left as an empty string.
    for (auto it = m_savedEnv.cbegin(); it != m_savedEnv.cend(); ++it) {
        if (it.value())
            qputenv(it.key().constData(), *it.value());
        else
            qunsetenv(it.key().constData());
    }
}

void PrivateCups::setEnv(const char* name, const std::optional<QByteArray>& value) {
    // Only the value from before the first change is kept; a second call for the same name must
    // not save our own value as the original.
    if (!m_savedEnv.contains(name))
        m_savedEnv.insert(name,
                          qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
    if (value)
        qputenv(name, *value);
    else
        qunsetenv(name);
}

QString PrivateCups::outputFile(const QString& queue) const {
    return m_dir.path() + QStringLiteral("/out/") + queue + QStringLiteral(".pdf");
}

bool PrivateCups::start() {
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary folder");
        return false;
    }
    const QString cupsd = findProgram(QStringLiteral("cupsd"));
    if (cupsd.isEmpty()) {
        m_error = QStringLiteral("cupsd not found (package cups)");
        return false;
    }
    const QString d = m_dir.path();
    // Filters run as an unprivileged user: the folders must be reachable for it.
    QFile::setPermissions(d, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                 QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    for (const char* sub : {"spool", "tmp", "cache", "state", "log", "out", "ppd", "home"})
        QDir(d).mkpath(QLatin1String(sub));
    const auto all = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                     QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther | QFile::WriteOther |
                     QFile::ExeOther;
    // The filters' user is neither owner nor group here, so out and tmp need write access for
    // others too. Set explicitly, these permissions do not depend on the umask.
    QFile::setPermissions(d + QStringLiteral("/out"), all);
    QFile::setPermissions(d + QStringLiteral("/tmp"), all);

    // FileDevice Yes is what lets addPdfQueue use a file: address as the device of a queue.
    const QString files =
        QStringLiteral("ServerRoot %1\nRequestRoot %1/spool\nTempDir %1/tmp\nCacheDir %1/cache\n"
                       "StateDir %1/state\nAccessLog %1/log/access_log\nErrorLog %1/log/error_log\n"
                       "PageLog %1/log/page_log\nPrintcap %1/printcap\nFileDevice Yes\n")
            .arg(d);
    const QString conf =
        QStringLiteral("Listen %1/cups.sock\nListen 127.0.0.1:%2\nBrowsing Off\nLogLevel warn\n"
                       "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Location /admin>\n  Order allow,deny\n  Allow all\n</Location>\n"
                       "<Policy default>\n  <Limit All>\n    Order deny,allow\n  </Limit>\n"
                       "</Policy>\n")
            .arg(d)
            .arg(freeLoopbackPort());
    if (!writeFile(d + QStringLiteral("/cups-files.conf"), files) ||
        !writeFile(d + QStringLiteral("/cupsd.conf"), conf)) {
        m_error = QStringLiteral("cannot write the configuration");
        return false;
    }

    // -f keeps cupsd in the foreground, so m_daemon is the scheduler itself and its state() and
    // terminate() apply to it. -c and -s name the two files written above.
    m_daemon.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), d + QStringLiteral("/cupsd.conf"),
                           QStringLiteral("-s"), d + QStringLiteral("/cups-files.conf")});
    if (!m_daemon.waitForStarted(5000)) {
        m_error = QStringLiteral("cupsd: ") + m_daemon.errorString();
        return false;
    }

    // This comes before the polling below, because lpstat inherits the environment of this
    // process. PRINTER and LPDEST are removed since they would take precedence over the default
    // queue set by setDefault.
    setEnv("CUPS_SERVER", socketPath().toLocal8Bit());
    setEnv("HOME", (d + QStringLiteral("/home")).toLocal8Bit());
    setEnv("PRINTER", std::nullopt);
    setEnv("LPDEST", std::nullopt);

    const QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        // A daemon that has ended is reported at once with its output, without waiting out the 10
        // s.
        if (m_daemon.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("cupsd ended: ") + QString::fromLocal8Bit(m_daemon.readAll());
            return false;
        }
        QString out;
        // The socket file alone does not prove that the scheduler answers, so lpstat has to
        // confirm it. Its failures while the daemon is coming up only lead to another try.
        if (QFile::exists(socketPath()) && run(QStringLiteral("lpstat"), {QStringLiteral("-r")}, &out) &&
            out.contains(QLatin1String("is running")))
            return true;
        QThread::msleep(50);
    }
    m_error = QStringLiteral("cupsd did not answer in time");
    return false;
}

bool PrivateCups::run(const QString& program, const QStringList& arguments, QString* output) {
    const QString path = findProgram(program);
    if (path.isEmpty()) {
        m_error = program + QStringLiteral(" not found");
        return false;
    }
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(path, arguments);
    if (!process.waitForFinished(20000)) {
        m_error = program + QStringLiteral(" did not end");
        // The process is killed and waited for here, so that it is not still running when the
        // QProcess object is destroyed.
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    const QString text = QString::fromLocal8Bit(process.readAll());
    // Handed over before the exit code is checked, so the caller has the output of a failed
    // program as well.
    if (output)
        *output = text;
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        m_error = program + QStringLiteral(": ") + text.trimmed();
        return false;
    }
    return true;
}

bool PrivateCups::addPdfQueue(const QString& name) {
    // -E has to follow -p: there it enables the queue and lets it accept jobs, while ahead of it
    // lpadmin reads it as a request for encryption.
    return run(QStringLiteral("lpadmin"),
               {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                QStringLiteral("file://") + outputFile(name), QStringLiteral("-m"),
                QStringLiteral("lsb/usr/cupsfilters/Generic-PDF_Printer-PDF.ppd")});
}

bool PrivateCups::rejectJobs(const QString& name) {
    return run(QStringLiteral("cupsreject"), {name});
}

bool PrivateCups::setDefault(const QString& name) {
    return run(QStringLiteral("lpadmin"), {QStringLiteral("-d"), name});
}

bool PrivateCups::waitForJobs(int timeoutMs) {
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QString pending;
        // An empty list counts only when lpstat itself succeeded; otherwise a scheduler that does
        // not answer would look like one with no jobs left.
        if (run(QStringLiteral("lpstat"), {QStringLiteral("-o")}, &pending) && pending.trimmed().isEmpty())
            return true;
        QThread::msleep(100);
    }
    m_error = QStringLiteral("jobs still pending");
    return false;
}

} // namespace talvorn::test
