// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/app/frame_fit.h"

#include <QtTest>

using namespace talvorn;

// Table-driven check of fitFrameToScreen: a row gives the frame asked for, the usable area of a
// screen and the expected placement, and one test body compares them. The position in these
// rectangles is that of the outer frame while the size is that of the content, so the margins
// count when a frame is measured against its screen.
class TestFrameFit : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void fitsTheScreen_data() {
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<QRect>("available");
        QTest::addColumn<QRect>("placed");
        const QRect fullHd(0, 0, 1920, 1080);
        const QRect small(0, 0, 1024, 600);
        QTest::newRow("fits: as asked") << QRect(100, 100, 1280, 720) << fullHd << QRect(100, 100, 1280, 720);
        // The content shrinks to what the margins leave: 1024 - 8 = 1016 and 600 - 34 = 566.
        QTest::newRow("first window on a small screen")
            << QRect(10, 10, 1280, 720) << small << QRect(0, 0, 1016, 566);
        // With its margins the frame takes 1288 x 754, so the last place inside 1366 x 768 is x =
        // 1366 - 1288 = 78 and y = 768 - 754 = 14.
        QTest::newRow("only its bottom reaches past: moves up")
            << QRect(100, 100, 1280, 720) << QRect(0, 0, 1366, 768) << QRect(78, 14, 1280, 720);
        QTest::newRow("full-screen frame on its screen") << fullHd << fullHd << fullHd;
        QTest::newRow("full-screen frame on a small screen") << fullHd << small << QRect(0, 0, 1016, 566);
        QTest::newRow("screen with a panel on top")
            << QRect(10, 10, 800, 500) << QRect(0, 40, 1920, 1040) << QRect(10, 40, 800, 500);
        // The position is pulled to the left edge of that screen, x = 1920, and the width is cut
        // to 1280 - 8 = 1272; the height stays, as 100 + 754 is below 1024.
        QTest::newRow("second screen to the right")
            << QRect(1000, 100, 1280, 720) << QRect(1920, 0, 1280, 1024) << QRect(1920, 100, 1272, 720);
        QTest::newRow("unknown screen: as asked")
            << QRect(10, 10, 1280, 720) << QRect() << QRect(10, 10, 1280, 720);
    }
    // The window manager's frame here: 4 px around, a 30 px title bar.
    void fitsTheScreen() {
        QFETCH(QRect, frame);
        QFETCH(QRect, available);
        QFETCH(QRect, placed);
        QCOMPARE(fitFrameToScreen(frame, available, QMargins(4, 30, 4, 4)), placed);
    }
};

QTEST_APPLESS_MAIN(TestFrameFit)
#include "tst_frame_fit.moc"
