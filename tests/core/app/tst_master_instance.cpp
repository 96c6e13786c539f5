// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/master_instance.h"
#include "support/run_task.h"

#include <QCoreApplication>
#include <QFile>
#include <QLockFile>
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
        // Both instances live in this process, so the reported holder is the test's own pid.
        QCOMPARE(second.holderProcessId(), QCoreApplication::applicationPid());

        // The spy must be connected before the request is sent, or the signal would be missed.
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
            // This suite itself, listing its functions, is a program that ends at once everywhere.
            QProcess gone;
            connect(&gone, &QProcess::started, this, [&] { pid = gone.processId(); });
            gone.start(QCoreApplication::applicationFilePath(), {QStringLiteral("-functions")});
            QVERIFY(gone.waitForFinished());
            QVERIFY(pid > 0 && pid != QCoreApplication::applicationPid());
        }
        // The lock as Qt writes it on this system (the host is named differently on
        // Windows), with that process's id in front.
        QByteArray contents;
        {
            QLockFile model(folder.filePath(QStringLiteral("model.lock")));
            QVERIFY(model.tryLock(0));
            QFile written(folder.filePath(QStringLiteral("model.lock")));
            QVERIFY(written.open(QIODevice::ReadOnly));
            contents = written.readAll();
        }
        QFile lock(folder.filePath(QStringLiteral("talvorn.lock")));
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write(QByteArray::number(pid) + contents.mid(contents.indexOf('\n')));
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
