// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/database/sqlite_connection.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "core/json/json_text.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <signal.h>

// The program as a shell starts it: its own options, a display that is not there,
// and being ended from outside.
class TestDesktopHost : public QObject {
    Q_OBJECT
private:
    // An unset TALVORN_BUILD_DIR reads as an empty string, which would make this "/talvorn"; the
    // test run has to set it.
    static QString program() {
        return qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/talvorn");
    }

    // No display at all: whatever would need a window fails.
    static QProcessEnvironment withoutDisplay() {
        // Only this copy for the child changes. The platform is set as well as the display,
        // because an inherited "offscreen" would let windows open without any display.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DISPLAY"), QStringLiteral(":4242"));
        return env;
    }

    // From the build's own version and build number.
    static QString version() {
        // Must match the program's own wording to the letter: version 1.2.0 with build number 7
        // gives "1.2.0 (Build 7)".
        return QStringLiteral("%1 (Build %2)").arg(QStringLiteral(TALVORN_VERSION)).arg(TALVORN_BUILD_NUMBER);
    }
    // The line end belongs to the expectation: with it, a prefix comparison also rules out extra
    // text after the version.
    static QString versionLine() { return QStringLiteral("talvorn ") + version() + QLatin1Char('\n'); }

private Q_SLOTS:
    void optionsAnswerWithoutAWindow_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expectedStart");
        QTest::newRow("version") << QStringList{"--version"} << versionLine();
        QTest::newRow("help") << QStringList{"--help"}
                              << QStringLiteral("Aufruf: talvorn [--help | --version]\n");
        QTest::newRow("short help") << QStringList{"-h"} << QStringLiteral("Aufruf: talvorn");
        // The option stands behind a window's JSON argument here, so it has to be found at any
        // position and win over opening that window.
        QTest::newRow("after a window argument")
            << QStringList{talvorn::jsonText(talvorn::jsonObject(talvorn::WindowKey::kType,
                                                                 talvorn::WindowType::kDashboard)),
                           "--version"}
            << versionLine();
    }
    void optionsAnswerWithoutAWindow() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, expectedStart);
        QProcess process;
        process.setProcessEnvironment(withoutDisplay());
        process.start(program(), arguments);
        // Also false when the program never started, so a wrong path fails here and not in the
        // comparisons below.
        QVERIFY(process.waitForFinished(10000));
        const QString out = QString::fromUtf8(process.readAllStandardOutput());
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 0);
        QVERIFY2(out.startsWith(expectedStart), qPrintable(out));
        // Matches the long form only; the "-h" row is checked by its first words alone.
        if (arguments.contains(QStringLiteral("--help")))
            QVERIFY(out.contains(QStringLiteral("Talvorn ") + version()));
        // Nothing at all may appear here: an attempt to reach the missing display would leave its
        // complaint on this channel.
        QCOMPARE(process.readAllStandardError(), QByteArray());
    }

    void noFirstWindowExitsWithOne() {
        QProcess process;
        process.setProcessEnvironment(withoutDisplay());
        process.start(program(), {});
        QVERIFY(process.waitForFinished(20000));
        const QString err = QString::fromLocal8Bit(process.readAllStandardError());
        // Tells an orderly exit from an abort, which is how Qt itself ends a GUI program whose
        // platform plugin cannot start.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 1);
        QVERIFY2(err.contains(QStringLiteral("Talvorn: Das erste Fenster konnte nicht erstellt werden: ")),
                 qPrintable(err));
    }

    // Ended by the session or Ctrl+C, the program shuts down like a closed main
    // window, but without asking: nobody is there to answer, even with an
    // incident running. An argument that is no option changes nothing: the master starts.
    void endedFromOutside_data() {
        QTest::addColumn<int>("signalNumber");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("incidentRunning");
        QTest::newRow("SIGTERM") << int(SIGTERM) << QStringList{} << false;
        QTest::newRow("SIGINT, unknown argument") << int(SIGINT) << QStringList{"--unbekannt"} << false;
        QTest::newRow("SIGTERM, incident running") << int(SIGTERM) << QStringList{} << true;
    }
    void endedFromOutside() {
        QFETCH(int, signalNumber);
        QFETCH(QStringList, arguments);
        QFETCH(bool, incidentRunning);
        QTemporaryDir home;
        QTemporaryDir runtime;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        // Without these two the documents folder falls back to the default below HOME. An
        // inherited XDG_CONFIG_HOME could point to a user-dirs.dirs that leads out of the
        // temporary home.
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));

        const QString data = home.path() + QStringLiteral("/Documents/Talvorn");
        // Every session log so far, so that a second start can be told from the first.
        const auto sessionLogs = [&] {
            // Read afresh on each call. Before the first start the folder is missing, the list is
            // empty and so is the text, which lets the polling below begin at once.
            QString text;
            const QStringList logs =
                QDir(data + QStringLiteral("/logs")).entryList({"session_*.log"}, QDir::Files, QDir::Name);
            for (const QString& name : logs) {
                QFile file(data + QStringLiteral("/logs/") + name);
                if (file.open(QIODevice::ReadOnly))
                    text += QString::fromUtf8(file.readAll());
            }
            return text;
        };
        // Logged once per start, which is what the counting below relies on.
        const QString started = QStringLiteral("CyberneticTtsOrchestrator erfolgreich");
        // The home folder keeps the logs of earlier runs, so the marker's mere presence proves
        // nothing the second time. The first run waits for more than 0 markers, the second for
        // more than 1.
        const auto runUntilEnded = [&](int startsBefore) {
            QProcess process;
            process.setProcessEnvironment(env);
            process.start(program(), arguments);
            QVERIFY(process.waitForStarted());
            QTRY_VERIFY_WITH_TIMEOUT(sessionLogs().count(started) > startsBefore, 30000);
            QVERIFY(
                sessionLogs().contains(QStringLiteral("[INFO] Talvorn Hauptanwendung wird gestartet...")));
            QVERIFY(QFileInfo(data + QStringLiteral("/talvorn.db")).size() > 0);

            ::kill(pid_t(process.processId()), signalNumber);
            QVERIFY(process.waitForFinished(10000));
            // A signal left to its default action would end the process too, but Qt reports that
            // as CrashExit. NormalExit with code 0 shows that the program caught the signal and
            // left by its own path.
            QCOMPARE(process.exitStatus(), QProcess::NormalExit);
            QCOMPARE(process.exitCode(), 0);
        };

        runUntilEnded(0);
        // A failed QVERIFY inside the lambda only leaves the lambda, so the failure has to be
        // asked for here before going on.
        if (QTest::currentTestFailed() || !incidentRunning)
            return;
        {
            // Written straight into the file while the program is not running, so the second start
            // finds an active incident already there. The block ends this connection before that
            // start.
            talvorn::SqliteConnection db;
            db.open(data + QStringLiteral("/talvorn.db"), false);
            db.exec(
                "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, remarks, "
                "status) VALUES ('i1', '1', 'B3 - Zimmerbrand', 'Hauptstraße 1', 'high', '', '', 'active')");
        }
        // One start is in the logs by now; the second has to bring the count to 2.
        runUntilEnded(1);
    }

    // Mid-day the day stands in the write-ahead log; a reader beside the
    // program (as a sub-window's) keeps the program's close from being the
    // last. After SIGTERM a copy of talvorn.db alone still holds the day.
    void databaseFileAloneHoldsTheDayAfterSigterm() {
        QTemporaryDir home;
        QTemporaryDir runtime;
        QTemporaryDir copy;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), home.path());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        env.remove(QStringLiteral("XDG_CONFIG_HOME"));
        const QString data = home.path() + QStringLiteral("/Documents/Talvorn");
        const QString file = data + QStringLiteral("/talvorn.db");
        const auto logText = [&] {
            QString text;
            for (const QString& name : QDir(data + QStringLiteral("/logs")).entryList({"session_*.log"})) {
                QFile log(data + QStringLiteral("/logs/") + name);
                if (log.open(QIODevice::ReadOnly))
                    text += QString::fromUtf8(log.readAll());
            }
            return text;
        };

        // Declared after the temporary folders and so destroyed before them: if a check fails
        // early, QProcess kills the program before its folders are removed.
        QProcess process;
        process.setProcessEnvironment(env);
        process.start(program(), {});
        QVERIFY(process.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(logText().contains(QStringLiteral("CyberneticTtsOrchestrator erfolgreich")),
                                 30000);
        // Lives outside the block, so that it stays open when the writer is gone and until the
        // program has ended.
        talvorn::SqliteConnection reader;
        {
            talvorn::SqliteConnection writer;
            writer.open(file, false);
            writer.exec(
                "INSERT INTO incidents (id, incidentNumber, keyword, address, priority, reporter, "
                "remarks, status) VALUES ('i1', '1', 'B3 - Zimmerbrand', 'Hauptstraße 1', 'high', '', "
                "'', 'active')");
            // SQLite opens its files only when they are first used, so the count below is what
            // really makes this connection a reader of the log. It has to happen while the writer
            // is still open.
            reader.open(file, false, talvorn::SqliteConnection::Access::ReadOnly);
            QCOMPARE(reader.scalarInt("SELECT count(*) FROM incidents"), 1);
        }
        // Guards the test itself: with an empty log there would be nothing left for the shutdown
        // to bring over into talvorn.db.
        QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);

        ::kill(pid_t(process.processId()), SIGTERM);
        QVERIFY(process.waitForFinished(10000));
        QCOMPARE(process.exitCode(), 0);
        // Not earlier: without this reader the program's connection could be the last one, and
        // SQLite then empties the log into the database by itself on closing.
        reader.close();

        const QString alone = copy.path() + QStringLiteral("/talvorn.db");
        // The "-wal" file is left behind on purpose; whatever stood only there is missing from the
        // copy.
        QVERIFY(QFile::copy(file, alone));
        talvorn::SqliteConnection db;
        db.open(alone, false, talvorn::SqliteConnection::Access::ReadOnly);
        // Asked first, because counting in a table that does not exist would be an SQL error and
        // not a plain 0.
        QVERIFY(db.scalarInt("SELECT count(*) FROM sqlite_master WHERE name = 'incidents'") == 1);
        QCOMPARE(db.scalarInt("SELECT count(*) FROM incidents WHERE id = 'i1'"), 1);
    }
};

// The test itself needs no display; the windows belong to the program it starts.
QTEST_GUILESS_MAIN(TestDesktopHost)
#include "tst_desktop_host.moc"
