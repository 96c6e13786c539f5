// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/log/app_logger.h"
#include "support/manual_clock.h"
#include "support/temp_documents.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTest>
#ifdef Q_OS_UNIX
#include <fcntl.h>
#include <sys/stat.h>
#endif

using namespace talvorn;

namespace {

// Exercises AppLogger on real files in a temporary documents folder, with a manual clock handed in
// for the time. The helpers read a log back, cut it into entries with kLine and pick out level or
// message, so the tests judge what reached the disk. The cases cover an owner that writes its own
// file, a logger without init that hands its lines to a sink, the removal of old logs during init,
// and a documents path where no folder can be made. Where a debug message is expected,
// ignoreMessage has to come before the call that prints it.
const QString kRule(52, QLatin1Char('='));
// Group 1 is the time with milliseconds, group 2 the level, group 3 the message. The dot has to
// match line feeds too: an entry with a stack trace spans several lines and would otherwise not
// match as a whole.
const QRegularExpression
    kLine(QStringLiteral(R"(^\[(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d\.\d{3})\] \[(INFO|WARN|ERROR)\] (.*)$)"),
          QRegularExpression::DotMatchesEverythingOption);

// A file that cannot be opened reads as empty, so callers see it as a wrong entry count.
QByteArray fileBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The file split into entries; an entry may span several lines.
QStringList entries(const QString& path) {
    QStringList out;
    for (const QString& line :
         QString::fromUtf8(fileBytes(path)).split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        // A line without its own time stamp belongs to the entry before it: an error line followed
        // by "StackTrace:" and "#0 a" comes out as one entry, not three. The isEmpty test keeps
        // last() from being called on an empty list when the very first line has no stamp.
        if (kLine.match(line).hasMatch() || out.isEmpty())
            out << line;
        else
            out.last() += QLatin1Char('\n') + line;
    }
    return out;
}

// An entry that does not fit the format gives an empty string, so a malformed line fails the
// comparison.
QString messageOf(const QString& entry) {
    return kLine.match(entry).captured(3);
}
QString levelOf(const QString& entry) {
    return kLine.match(entry).captured(2);
}

// Folders too: the clean-up must leave a folder named like a log alone.
bool setModified(const QString& path, const QDateTime& time) {
#ifdef Q_OS_UNIX
    // Access and modification time are both set, in whole seconds. The call works on the path, so
    // a folder need not be opened for writing, which would fail.
    const struct timespec times[2] = {{time.toSecsSinceEpoch(), 0}, {time.toSecsSinceEpoch(), 0}};
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
#else
    if (QFileInfo(path).isDir())
        return true; // its time does not matter: the clean-up never takes a folder
    // Append keeps the content; WriteOnly alone would truncate the file.
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Append) &&
           file.setFileTime(time, QFileDevice::FileModificationTime);
#endif
}

} // namespace

class TestAppLogger : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initCreatesOneFileWithHeader() {
        test::TempDocuments docs;
        // The clock's start time is what the file name below is made of, down to the second.
        test::ManualClock clock(QDateTime(QDate(2025, 3, 8), QTime(9, 5, 7)));
        AppLogger logger(docs.path(), clock);
        logger.init();
        QVERIFY(logger.isInitialized());
        QVERIFY(logger.isLogOwner());

        const QFileInfo file(logger.filePath());
        QCOMPARE(file.absolutePath(), docs.dataRoot() + QStringLiteral("/logs"));
        QCOMPARE(file.fileName(), QStringLiteral("session_2025-03-08_09-05-07.log"));

        logger.info(QStringLiteral("Straße frei"));
        logger.warning(QStringLiteral("Achtung"));
        const QStringList lines = entries(logger.filePath());
        // Four header entries from init plus the two logged above.
        QCOMPARE(lines.size(), 6);
        QCOMPARE(messageOf(lines[0]), kRule);
        QCOMPARE(messageOf(lines[1]), QStringLiteral(" Talvorn Session Log gestartet"));
        QCOMPARE(messageOf(lines[2]), QStringLiteral(" Dateipfad: ") + logger.filePath());
        QCOMPARE(messageOf(lines[3]), kRule);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(levelOf(lines[i]), QStringLiteral("INFO"));
        QCOMPARE(messageOf(lines[4]), QStringLiteral("Straße frei"));
        QCOMPARE(levelOf(lines[5]), QStringLiteral("WARN"));
        const QByteArray bytes = fileBytes(logger.filePath());
        QVERIFY(bytes.contains("Straße frei\n")); // UTF-8, line feeds only
        QVERIFY(!bytes.contains('\r'));

        // A second init in the same run, a second later, keeps the file.
        clock.advance(std::chrono::milliseconds(1100));
        // The clock has moved on to 09:05:08, so a newly opened file would get another name and be
        // counted as a second one. The entry count still being six shows that the header is not
        // written again either.
        logger.init();
        QCOMPARE(QDir(docs.dataRoot() + QStringLiteral("/logs")).entryList(QDir::Files).size(), 1);
        QCOMPARE(logger.filePath(), file.filePath());
        QCOMPARE(entries(logger.filePath()).size(), 6);
    }

    void lineFormat() {
        // Seven milliseconds must be padded to "007", or kLine, which wants three digits, would
        // not recognise the entry.
        const QDateTime t(QDate(2025, 3, 8), QTime(9, 5, 0, 7));
        QCOMPARE(AppLogger::formatLine(t, QStringLiteral("WARN"), QStringLiteral("x")),
                 QStringLiteral("[2025-03-08 09:05:00.007] [WARN] x"));
    }

    void errorEntries_data() {
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("trace");
        QTest::addColumn<QString>("expected");
        // The four rows are the combinations of error and trace being empty or set. An error text
        // joins the message on its own line after a bar, a trace follows on new lines, and an
        // empty part leaves no label behind.
        QTest::newRow("message only") << ""
                                      << ""
                                      << "Druck fehlgeschlagen";
        QTest::newRow("with error") << "kein Drucker"
                                    << ""
                                    << "Druck fehlgeschlagen | Fehler: kein Drucker";
        QTest::newRow("with error and trace")
            << "kein Drucker"
            << "#0 a\n#1 b"
            << "Druck fehlgeschlagen | Fehler: kein Drucker\nStackTrace:\n#0 a\n#1 b";
        QTest::newRow("trace only") << ""
                                    << "#0 a"
                                    << "Druck fehlgeschlagen\nStackTrace:\n#0 a";
    }
    void errorEntries() {
        QFETCH(QString, error);
        QFETCH(QString, trace);
        QFETCH(QString, expected);
        test::TempDocuments docs;
        test::ManualClock clock;
        AppLogger logger(docs.path(), clock);
        logger.init();
        logger.error(QStringLiteral("Druck fehlgeschlagen"), error, trace);
        const QStringList lines = entries(logger.filePath());
        // Four header entries and the error. A trace does not raise the count, because entries()
        // adds its lines to the entry they follow.
        QCOMPARE(lines.size(), 5);
        QCOMPARE(levelOf(lines.last()), QStringLiteral("ERROR"));
        QCOMPARE(messageOf(lines.last()), expected);
    }

    void initRemovesOnlyOldLogFiles() {
        test::TempDocuments docs;
        const QString dir = docs.dataRoot() + QStringLiteral("/logs");
        QVERIFY(QDir().mkpath(dir + QStringLiteral("/folder.log")));
        // File times and the logger's clock are both derived from this one instant, so the ages in
        // the table hold however long the test takes to run.
        const QDateTime now = QDateTime::currentDateTime();
        // Age and name both decide. Logs of 8 and 40 days go, while one of 7 days and 23 hours
        // stays, so the limit lies between that and 8 days. Other endings stay even at 30 days, as
        // does a log dated in the future.
        const struct {
            const char* name;
            QDateTime modified;
            bool kept;
        } files[] = {
            {"session_old.log", now.addDays(-8), false},
            {"session_older.log", now.addDays(-40), false},
            {"session_almost.log", now.addDays(-7).addSecs(-23 * 3600), true},
            {"session_recent.log", now.addSecs(-60), true},
            {"notes.txt", now.addDays(-30), true},
            {"session_old.log.bak", now.addDays(-30), true},
            {"future.log", now.addDays(3), true},
        };
        for (const auto& f : files) {
            const QString path = dir + QLatin1Char('/') + QLatin1String(f.name);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("x\n");
            file.flush(); // a later flush would stamp the file with now again
            QVERIFY(file.setFileTime(f.modified, QFileDevice::FileModificationTime));
        }
        QVERIFY(setModified(dir + QStringLiteral("/folder.log"), now.addDays(-30)));
        // Both messages are announced before init runs; one that is announced and never printed
        // fails the test, so this also checks that each removal is reported.
        QTest::ignoreMessage(QtDebugMsg,
                             qUtf8Printable(QStringLiteral("[AppLogger] Altes Logfile gelöscht: ") + dir +
                                            QStringLiteral("/session_old.log")));
        QTest::ignoreMessage(QtDebugMsg,
                             qUtf8Printable(QStringLiteral("[AppLogger] Altes Logfile gelöscht: ") + dir +
                                            QStringLiteral("/session_older.log")));

        test::ManualClock clock(now);
        AppLogger logger(docs.path(), clock);
        logger.init();
        QVERIFY(logger.isInitialized());
        for (const auto& f : files)
            QVERIFY2(QFileInfo::exists(dir + QLatin1Char('/') + QLatin1String(f.name)) == f.kept, f.name);
        QVERIFY(QFileInfo(dir + QStringLiteral("/folder.log")).isDir());
        QVERIFY(QFileInfo::exists(logger.filePath()));
    }

    // A sub-window's logger has no file: every line goes to the master.
    void nonOwnerForwardsWholeLines() {
        test::TempDocuments docs;
        test::ManualClock clock;
        // init is deliberately left out for this logger: without it there is no file, and lines go
        // to the sink. The check on the data root further down shows that not even the folder is
        // created.
        AppLogger sub(docs.path(), clock);
        QStringList sent;
        sub.setForwardSink([&](const QString& line) { sent << line; });
        sub.info(QStringLiteral("Fenster offen"));
        sub.error(QStringLiteral("[IPC-SubWindow] Live-Sync Fehler"), QStringLiteral("kaputt"));
        QCOMPARE(sent.size(), 2);
        QVERIFY2(kLine.match(sent[0]).hasMatch(), qPrintable(sent[0]));
        QCOMPARE(messageOf(sent[0]), QStringLiteral("Fenster offen"));
        QCOMPARE(messageOf(sent[1]), QStringLiteral("[IPC-SubWindow] Live-Sync Fehler | Fehler: kaputt"));
        QCOMPARE(levelOf(sent[1]), QStringLiteral("ERROR"));
        QVERIFY(!QFileInfo::exists(docs.dataRoot()));

        // A failing sink never reaches the caller.
        sub.setForwardSink([](const QString&) { throw std::runtime_error("Master weg"); });
        // Needs no check after it: an exception escaping from warning() would end the test as
        // failed.
        sub.warning(QStringLiteral("trotzdem"));

        // The owner with a file never forwards.
        AppLogger master(docs.path(), clock);
        master.setForwardSink([&](const QString& line) { sent << line; });
        master.init();
        master.info(QStringLiteral("nur in die Datei"));
        // Still the two lines from the start: the throwing sink stored nothing, and the master's
        // sink was not called although it was set.
        QCOMPARE(sent.size(), 2);
    }

    void unwritableDocumentsFolder() {
        test::TempDocuments docs;
        // This path is handed to the logger as its documents folder. As it is a plain file, no log
        // folder can be made below it.
        const QString blocker = docs.path() + QStringLiteral("/Dokumente");
        QFile f(blocker);
        QVERIFY(f.open(QIODevice::WriteOnly)); // a file where the folder should be
        f.close();

        test::ManualClock clock;
        AppLogger logger(blocker, clock);
        bool forwarded = false;
        logger.setForwardSink([&](const QString&) { forwarded = true; });
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression(QStringLiteral(R"(^\[AppLogger\] Fehler bei Initialisierung: )")));
        logger.init();
        QVERIFY(!logger.isInitialized());
        // Ownership and success are separate: after a failed init the logger remains the owner
        // without a file. That is why the next entry goes to the debug output and not to the sink.
        QVERIFY(logger.isLogOwner());
        QVERIFY(logger.filePath().isEmpty());

        // Only the end of the line is fixed, since the time stamp in front depends on the clock.
        // The level shows that the usual line format is kept without a file.
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral(R"(\] \[INFO\] läuft weiter$)")));
        logger.info(QStringLiteral("läuft weiter"));
        QVERIFY(!forwarded);
        // The failed init must leave the user's file as it was, not replace it with a folder.
        QVERIFY(QFileInfo(blocker).isFile());
    }
};

QTEST_GUILESS_MAIN(TestAppLogger)
#include "tst_app_logger.moc"
