// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ipc/local_window_facility.h"
#include "support/temp_documents.h"
#include "ui/app/app_window.h"

#include <QGuiApplication>
#include <QtTest>
#include <memory>

using namespace talvorn;

// Windows stand where the program puts them by their outer frame, title bar and
// border included, while their content keeps the size asked for. Runs on a private
// X server with a window manager, which draws the frames.
class TestFrameGeometry : public QObject {
    Q_OBJECT
private:
    test::TempDocuments m_documents;
    LocalWindowFacility m_facility;

    WindowContext::Options options() const {
        WindowContext::Options o;
        o.documentsDir = m_documents.path();
        return o;
    }

    static void verifyFrame(const QWidget& window, const QRect& frame) {
        QTRY_COMPARE_WITH_TIMEOUT(window.frameGeometry().topLeft(), frame.topLeft(), 10000);
        QCOMPARE(window.size(), frame.size());
        // The window manager's decorations lie around the content.
        QVERIFY2(window.geometry().top() > window.frameGeometry().top(),
                 qPrintable(QStringLiteral("Inhalt %1,%2 im Rahmen %3,%4")
                                .arg(window.geometry().left())
                                .arg(window.geometry().top())
                                .arg(window.frameGeometry().left())
                                .arg(window.frameGeometry().top())));
        QVERIFY(window.geometry().left() >= window.frameGeometry().left());
    }

private Q_SLOTS:
    void initTestCase() { QCOMPARE(QGuiApplication::platformName(), QStringLiteral("xcb")); }

    void firstWindowFrameAtItsOrigin() {
        std::unique_ptr<AppWindow> first(createFirstWindow(m_facility, options()));
        QCOMPARE(first->windowTitle(), QStringLiteral("talvorn"));
        first->show();
        QVERIFY(QTest::qWaitForWindowExposed(first.get()));
        verifyFrame(*first, kFirstWindowFrame);
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(kFirstWindowFrame, QRect(10, 10, 1280, 720));
    }

    // The hub places every new window before showing it; the alarm monitor moves
    // its shown window between its two frames.
    void createdWindowFrames_data() {
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QRect>("after");
        QTest::newRow("new window") << QRect() << WindowFacility::kDefaultFrame;
        QTest::newRow("shown window to the screen's corner")
            << WindowFacility::kDefaultFrame << QRect(0, 0, 1920, 1080);
        QTest::newRow("and back") << QRect(0, 0, 1920, 1080) << WindowFacility::kDefaultFrame;
    }
    void createdWindowFrames() {
        QFETCH(QRect, before);
        QFETCH(QRect, after);
        AppWindow window(m_facility, 1, options());
        if (before.isValid()) {
            window.setFrame(before);
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));
            verifyFrame(window, before);
            if (QTest::currentTestFailed())
                return;
        }
        window.setFrame(after);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        verifyFrame(window, after);
    }
};

QTEST_MAIN(TestFrameGeometry)
#include "tst_frame_geometry.moc"
