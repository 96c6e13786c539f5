// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/master_instance.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QFile>
#include <QHostInfo>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace talvorn;

class TestMasterInstance : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void secondMasterOfAFolderIsRefusedAndWakesTheFirst() {
        QTemporaryDir folder;
        MasterInstance first(folder.path());
        QVERIFY(first.tryToBecomeMaster());
        QVERIFY(QFile::exists(first.lockFilePath()));

        MasterInstance second(folder.path());
        QVERIFY(!second.tryToBecomeMaster());
        QCOMPARE(second.holderProcessId(), QCoreApplication::applicationPid());

        QSignalSpy shown(&first, &MasterInstance::showRequested);
        QVERIFY(test::runTask(MasterInstance::askMasterToShow(folder.path())));
        QCOMPARE(shown.size(), 1);

        // Another folder is another master.
        QTemporaryDir other;
        MasterInstance elsewhere(other.path());
        QVERIFY(elsewhere.tryToBecomeMaster());
    }

    void nobodyToWake() {
        QTemporaryDir folder;
        QVERIFY(!test::runTask(MasterInstance::askMasterToShow(folder.path())));
    }

    // A lock left by a program that was killed, with nobody holding it: it names
    // a process that is gone, or one whose id this very start got again.
    void staleLockIsTakenOver_data() {
        QTest::addColumn<bool>("ownId");
        QTest::newRow("process gone") << false;
        QTest::newRow("process id given again to this start") << true;
    }
    void staleLockIsTakenOver() {
        QFETCH(bool, ownId);
        QTemporaryDir folder;
        qint64 pid = QCoreApplication::applicationPid();
        if (!ownId) {
            QProcess gone;
            gone.start(QStringLiteral("sh"), {QStringLiteral("-c"), QStringLiteral("echo $$")});
            QVERIFY(gone.waitForFinished());
            pid = gone.readAllStandardOutput().trimmed().toLongLong();
            QVERIFY(pid > 0);
        }
        QFile lock(folder.filePath(QStringLiteral("talvorn.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + '\n' + QCoreApplication::applicationName().toUtf8() + '\n' +
                   QHostInfo::localHostName().toUtf8() + '\n');
        lock.close();

        MasterInstance master(folder.path());
        QVERIFY(master.tryToBecomeMaster());
        QCOMPARE(master.holderProcessId(), 0);
        QFile held(master.lockFilePath());
        QVERIFY(held.open(QIODevice::ReadOnly));
        QCOMPARE(held.readLine().trimmed().toLongLong(), QCoreApplication::applicationPid());
        // Held now: a later start of this same process is refused.
        MasterInstance second(folder.path());
        QVERIFY(!second.tryToBecomeMaster());
    }
};

QTEST_GUILESS_MAIN(TestMasterInstance)
#include "tst_master_instance.moc"
