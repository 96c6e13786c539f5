// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/json/json_object.h"
#include "support/debug_line_counter.h"
#include "support/headless_windows.h"
#include "support/run_task.h"
#include "support/temp_documents.h"

#include <QCoro/QCoroTimer>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace talvorn;
using talvorn::test::DebugLineCounter;

namespace {

WindowContext::Options optionsFor(const test::TempDocuments& docs) {
    WindowContext::Options options;
    options.documentsDir = docs.path();
    options.masterServices = [](WindowContext&) { return MasterServices{}; };
    return options;
}

// Returns once the master has answered a question from `window`: the
// messages the window sent before it have been handled.
void answeredByMaster(WindowContext& window) {
    test::runTask(window.port().invoke(WindowFacility::kMasterId, QString(WindowMethod::kHallDisplayStatus)));
}

} // namespace

class TestWindowStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The first window given a brace text that is no JSON runs the master's
    // sequence; its log lines must not travel to itself and back for ever.
    void malformedArgumentLeavesNoForwardingLoop() {
        test::TempDocuments docs;
        LocalWindowFacility facility;
        test::RecordingWindowControl control(facility, WindowFacility::kMasterId);
        facility.registerWindow(WindowFacility::kMasterId, &control);
        {
            WindowContext window(facility, WindowFacility::kMasterId, optionsFor(docs));
            QSignalSpy ready(&window, &WindowContext::ready);
            DebugLineCounter forwarded(QStringLiteral("[SubWindow]"));
            window.startSubWindow(QStringLiteral("{abc}"));
            QTRY_COMPARE(ready.size(), 1);
            QVERIFY(window.hub());

            window.logger().info(QStringLiteral("Probe nach dem Start"));
            answeredByMaster(window); // after a line it would have sent itself
            QCOMPARE(forwarded.count(), 0);
            facility.setMessageHandler(WindowFacility::kMasterId, {});
        }
    }

    // The same while the master's start waits, as it does for the speech
    // pipeline: the start resumes where it left off, and the window's log file
    // holds the line about its argument.
    void malformedArgumentRunsAMasterStartThatWaits() {
        test::TempDocuments docs;
        LocalWindowFacility facility;
        test::RecordingWindowControl control(facility, WindowFacility::kMasterId);
        facility.registerWindow(WindowFacility::kMasterId, &control);
        WindowContext::Options options = optionsFor(docs);
        options.masterServices = [](WindowContext&) {
            MasterServices services;
            services.initializeSpeech = []() -> QCoro::Task<> {
                co_await QCoro::sleepFor(std::chrono::milliseconds(10));
            };
            return services;
        };
        {
            WindowContext window(facility, WindowFacility::kMasterId, options);
            QSignalSpy ready(&window, &WindowContext::ready);
            window.startSubWindow(QStringLiteral("{abc}"));
            QTRY_COMPARE(ready.size(), 1);
            QVERIFY(window.hub());
            facility.setMessageHandler(WindowFacility::kMasterId, {});
        }
        const QStringList logs = QDir(docs.dataRoot() + QStringLiteral("/logs"))
                                     .entryList({QStringLiteral("session_*")}, QDir::Files);
        QCOMPARE(logs.size(), 1);
        QFile log(docs.dataRoot() + QStringLiteral("/logs/") + logs.first());
        QVERIFY(log.open(QIODevice::ReadOnly));
        QVERIFY(log.readAll().contains("[Main] Fehler beim Parsen der Sub-Fenster-Argumente | Fehler: "));
    }

    // A real sub-window still sends its lines to the master, which files each once.
    void subWindowLinesReachTheMasterOnce() {
        test::TempDocuments docs;
        test::HeadlessWindows windows(docs.path());
        windows.startMaster();
        const int id = windows.openSubWindow(jsonObject(WindowKey::kType, WindowType::kDashboard));
        DebugLineCounter forwarded(QStringLiteral("[SubWindow] "));
        windows.window(id).logger().info(QStringLiteral("Zeile aus dem Unterfenster"));
        QTRY_COMPARE(forwarded.count(), 1);
        // A second copy, from the sub-window or from the master to itself, was sent before this.
        answeredByMaster(windows.master());
        QCOMPARE(forwarded.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWindowStart)
#include "tst_window_start.moc"
