// SPDX-License-Identifier: GPL-3.0-or-later
// The real program, started twice for one data folder: the second start wakes
// the first and ends; a lock left by a killed program is taken over.
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>
#include <csignal>

// Runs the built program as child processes against one temporary home, so that all starts compete
// for the same lock file. The test sees them only from outside: through the process id in the
// lock, the text they print and their exit state. The steps build on each other, as the first
// program must be fully up before the second starts, and is then killed to leave the lock for the
// third.
class TestSingleMaster : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;
    QTemporaryDir m_runtime;

    QString lockFile() const { return m_home.path() + QStringLiteral("/Documents/Talvorn/talvorn.lock"); }

    // Home, configuration, cache and runtime folders all point into the temporary folders, which
    // makes lockFile() the path shared by all starts. Merged channels let one readAll() see both
    // output streams. TALVORN_BUILD_DIR has to be set by whoever runs the test.
    void start(QProcess& program) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("HOME"), m_home.path());
        env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_home.path() + QStringLiteral("/.config"));
        env.insert(QStringLiteral("XDG_CACHE_HOME"), m_home.path() + QStringLiteral("/.cache"));
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        env.insert(QStringLiteral("SDL_AUDIODRIVER"), QStringLiteral("dummy"));
        env.remove(QStringLiteral("XDG_DOCUMENTS_DIR"));
        program.setProcessEnvironment(env);
        program.setProcessChannelMode(QProcess::MergedChannels);
        program.start(qEnvironmentVariable("TALVORN_BUILD_DIR") + QStringLiteral("/talvorn"), QStringList());
    }

    // The first line of the lock is the holder's process id. A missing file or a line that is no
    // number gives 0, which no started program has, so polling simply goes on.
    static qint64 holderIn(const QString& lockFile) {
        QFile file(lockFile);
        return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed().toLongLong() : 0;
    }

    // readAll() empties the process's buffer, so the output is collected in `seen`. Pass the same
    // array on each call, or a fragment split over two reads is missed.
    static bool logged(QProcess& program, QByteArray& seen, const QByteArray& fragment) {
        seen += program.readAll();
        return seen.contains(fragment);
    }

private Q_SLOTS:
    void initTestCase() {
        QFile::setPermissions(m_runtime.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void secondStartWakesTheFirstAndEnds() {
        QProcess first;
        start(first);
        QVERIFY(first.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(holderIn(lockFile()), first.processId(), 30000);
        QByteArray firstOutput;
        QTRY_VERIFY_WITH_TIMEOUT(logged(first, firstOutput, "[Database] Caches erfolgreich initialisiert!"),
                                 30000);

        QProcess second;
        start(second);
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        const QByteArray secondOutput = second.readAll();
        QVERIFY2(secondOutput.contains("Talvorn läuft bereits"), secondOutput.constData());
        // The second start must end before it opens the database, not after.
        QVERIFY(!secondOutput.contains("Caches erfolgreich initialisiert"));
        QTRY_VERIFY_WITH_TIMEOUT(logged(first, firstOutput, "[Main] Ein weiterer Start"), 10000);
        QCOMPARE(first.state(), QProcess::Running);
        QCOMPARE(holderIn(lockFile()), first.processId());

        // Killed: its lock stays behind, names a process that is gone, and is taken over.
        first.kill();
        QVERIFY(first.waitForFinished(10000));
        QVERIFY(QFile::exists(lockFile()));
        QProcess third;
        start(third);
        QVERIFY(third.waitForStarted());
        QTRY_COMPARE_WITH_TIMEOUT(holderIn(lockFile()), third.processId(), 30000);
        QByteArray thirdOutput;
        QTRY_VERIFY_WITH_TIMEOUT(logged(third, thirdOutput, "[Database] Caches erfolgreich initialisiert!"),
                                 30000);
        third.terminate();
        QVERIFY(third.waitForFinished(10000));
    }
};

// The test itself shows no window; only the started programs use the offscreen platform.
QTEST_GUILESS_MAIN(TestSingleMaster)
#include "tst_single_master.moc"
