// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/app_paths.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvorn;

// The program finds its assets in the build tree's shape (data/ beside it) and in
// the installed one (bin/ and share/talvorn side by side; on Windows the
// installation keeps the build tree's shape).
class TestAppPaths : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void hostDataDirFor_data() {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QString>("expected");
        QTest::newRow("build tree") << "build" << QStringList{"build/data/assets"} << "build/data";
#ifndef Q_OS_WIN
        QTest::newRow("installed") << "usr/bin" << QStringList{"usr/bin", "usr/share/talvorn/assets"}
                                   << "usr/share/talvorn";
        QTest::newRow("beside wins over installed")
            << "usr/bin" << QStringList{"usr/bin/data/assets", "usr/share/talvorn/assets"} << "usr/bin/data";
        QTest::newRow("data without assets is no data folder")
            << "usr/bin" << QStringList{"usr/bin/data", "usr/share/talvorn/assets"} << "usr/share/talvorn";
#endif
        QTest::newRow("nothing: the build tree's place") << "opt" << QStringList{"opt"} << "opt/data";
    }
    void hostDataDirFor() {
        QFETCH(QString, program);
        QFETCH(QStringList, folders);
        QFETCH(QString, expected);
        QTemporaryDir root;
        for (const QString& folder : folders)
            QVERIFY(QDir(root.path()).mkpath(folder));
        QCOMPARE(AppPaths::hostDataDirFor(root.filePath(program)), root.filePath(expected));
    }
};

QTEST_GUILESS_MAIN(TestAppPaths)
#include "tst_app_paths.moc"
