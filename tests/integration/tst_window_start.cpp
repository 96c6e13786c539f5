#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "support/headless_windows.h"
#include "support/temp_documents.h"

#include <QSignalSpy>
#include <QTest>
#include <atomic>

using namespace talvorn;

namespace {

// Counts debug lines that contain a fragment, for as long as it lives.
class DebugLineCounter {
public:
    explicit DebugLineCounter(QString fragment) {
        s_fragment = std::move(fragment);
        s_count = 0;
        m_previous = qInstallMessageHandler(&DebugLineCounter::handle);
    }
    ~DebugLineCounter() { qInstallMessageHandler(m_previous); }
    int count() const { return s_count; }

private:
    static void handle(QtMsgType, const QMessageLogContext&, const QString& message) {
        if (message.contains(s_fragment))
            ++s_count;
    }
    static inline QString s_fragment;
    static inline std::atomic_int s_count = 0;
    QtMessageHandler m_previous;
};

WindowContext::Options optionsFor(const test::TempDocuments& docs) {
    WindowContext::Options options;
    options.documentsDir = docs.path();
    options.masterServices = [](WindowContext&) { return MasterServices{}; };
    return options;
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
            QTest::qWait(300);
            QCOMPARE(forwarded.count(), 0);
            facility.setMessageHandler(WindowFacility::kMasterId, {});
        }
    }

    // A real sub-window still sends its lines to the master, which files each once.
    void subWindowLinesReachTheMasterOnce() {
        test::TempDocuments docs;
        test::HeadlessWindows windows(docs.path());
        windows.startMaster();
        const int id = windows.openSubWindow(QStringLiteral(R"({"type":"dashboard"})"));
        DebugLineCounter forwarded(QStringLiteral("[SubWindow] "));
        windows.window(id).logger().info(QStringLiteral("Zeile aus dem Unterfenster"));
        QTRY_COMPARE(forwarded.count(), 1);
        QTest::qWait(200);
        QCOMPARE(forwarded.count(), 1);
    }
};

QTEST_GUILESS_MAIN(TestWindowStart)
#include "tst_window_start.moc"
