// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/platform/file_limit.h"

#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace talvorn;

// Lowers the process's soft limit on open files, then checks that raising it reaches the hard
// limit and reports that number, also when called twice.
class TestFileLimit : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theSoftLimitIsRaisedToTheHardOne() {
#ifndef Q_OS_LINUX
        QSKIP("the limits read here are Linux's");
#else
        rlimit limit{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &limit), 0);
        // The soft limit may not exceed the hard one, so 64 must lie below it.
        if (limit.rlim_max <= 64)
            QSKIP("the hard limit leaves nothing to raise");
        rlimit lowered = limit;
        // Only the soft value changes; an unprivileged process could not raise a lowered hard
        // limit again.
        lowered.rlim_cur = 64;
        QCOMPARE(setrlimit(RLIMIT_NOFILE, &lowered), 0);

        QCOMPARE(FileLimit::raiseToHardLimit(), quint64(limit.rlim_max));
        rlimit now{};
        QCOMPARE(getrlimit(RLIMIT_NOFILE, &now), 0);
        QCOMPARE(now.rlim_cur, limit.rlim_max);
        // Already there: nothing changes.
        QCOMPARE(FileLimit::raiseToHardLimit(), quint64(limit.rlim_max));
#endif
    }
};

QTEST_GUILESS_MAIN(TestFileLimit)
#include "tst_file_limit.moc"
