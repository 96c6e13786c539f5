// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/ui_harness.h"

#include "core/database/database_helper.h"
#include "core/ipc/window_protocol.h"
#include "core/outputs/radio/radio_stick.h"
#include "core/state/incident_provider.h"
#include "support/run_task.h"
#include "ui/app/app_window.h"
#include "ui/home/launcher.h"
#include "ui/widgets/card_list_view.h"
#include "ui/widgets/card_row.h"

#include <QAbstractButton>
#include <QAbstractItemModel>
#include <QApplication>
#include <QCoreApplication>
#include <QLabel>
#include <QThread>

namespace talvorn::test {

// Builds a whole multi-window application inside one test process and gives tests helpers to open
// windows, wait and read widgets. The constructor writes the settings to the database, installs
// the window factory and only then creates and starts the master, so the master starts on stored
// values. Sub-windows are requested through the facility and found again among Qt's top-level
// widgets by id. Replies and deletions arrive through the event loop, so the helpers spin it and
// the destructor drains it between closing steps.
UiHarness::UiHarness(const QList<QPair<QString, QString>>& settings, ServicesFactory masterServices,
                     RadioStickFactory radioStick, Clock* clock) {
    WindowContext::Options options;
    options.documentsDir = m_documents.path();
    options.clock = clock;
    options.radioStick = std::move(radioStick);
    // An empty function would throw when called, so a caller who passes none gets one that returns
    // default-constructed outputs.
    options.masterServices = masterServices
                                 ? std::move(masterServices)
                                 : ServicesFactory([](WindowContext&) { return MasterServices(); });
    // The helper lives only in this block, so it is gone before the master opens the same folder.
    // Without settings no database is created here at all.
    if (!settings.isEmpty()) {
        DatabaseHelper db(m_documents.path());
        db.initializeDatabase();
        for (const auto& [key, value] : settings)
            db.saveSetting(key, value);
    }
    installWindowFactory(m_facility, options);
    m_master = new AppWindow(m_facility, WindowFacility::kMasterId, options);
    m_facility.registerWindow(WindowFacility::kMasterId, m_master);
    m_master->resize(1280, 720);
    runTask(m_master->context().startMaster());
}

namespace {
// Messages between windows resume on later loop turns: let those in flight end
// while the facility still exists.
void drain() {
    // Runs for a fixed 100 ms because there is no condition to wait for.
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < 100) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        // processEvents() does not deliver DeferredDelete events when called outside a running
        // loop, so objects given to deleteLater() would otherwise stay alive.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
} // namespace

// Sub-windows go first, while the master can still answer them, then the master. The facility and
// the temporary folders are members and are destroyed after this body, in reverse order of
// declaration.
UiHarness::~UiHarness() {
    drain();
    for (int id : m_facility.subWindowIds())
        m_facility.close(id);
    drain();
    delete m_master;
    drain();
}

IncidentProvider& UiHarness::masterStore() {
    return m_master->context().store();
}

// Works only while the launcher is the master's central widget. The new window is recognised by
// the id list having grown, and its id is taken from the end of that list.
AppWindow* UiHarness::openSubWindow(const QString& type) {
    auto* launcher = qobject_cast<Launcher*>(m_master->centralWidget());
    if (!launcher)
        return nullptr;
    const QList<int> before = m_facility.subWindowIds();
    runTask(launcher->openIndependentWindow(type));
    const QList<int> after = m_facility.subWindowIds();
    if (after.size() <= before.size())
        return nullptr;
    AppWindow* window = subWindow(after.last());
    if (window)
        waitUntil([window] { return window->centralWidget() != nullptr; });
    return window;
}

// Sends the request from the master to itself. Success needs both the reply true and a longer id
// list, so a refused request gives null.
AppWindow* UiHarness::openSubWindow(const QJsonObject& arguments) {
    const QList<int> before = m_facility.subWindowIds();
    const QJsonValue created = runTask(m_facility.invoke(WindowFacility::kMasterId, WindowFacility::kMasterId,
                                                         WindowMethod::kCreateWindow, arguments));
    const QList<int> after = m_facility.subWindowIds();
    if (created != QJsonValue(true) || after.size() <= before.size())
        return nullptr;
    AppWindow* window = subWindow(after.last());
    if (window)
        waitUntil([window] { return window->centralWidget() != nullptr; });
    return window;
}

AppWindow* UiHarness::subWindow(int id) const {
    // Asking the facility first keeps out a closed window whose widget has not been deleted yet.
    if (!m_facility.subWindowIds().contains(id))
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* window = qobject_cast<AppWindow*>(w);
        if (window && window->windowId() == id)
            return window;
    }
    return nullptr;
}

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QElapsedTimer timer;
    timer.start();
    // The condition is tested before any event is processed, so one that already holds returns at
    // once, even with a timeout of 0.
    while (!condition()) {
        if (timer.elapsed() > timeoutMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The short sleep keeps the loop from taking a full processor core while nothing is
        // pending.
        QThread::msleep(2);
    }
    return true;
}

QAbstractButton* findButton(const QWidget* root, const QString& label) {
    if (!root)
        return nullptr;
    // The search starts at the top-level window, not at `root`, so any widget of the window will
    // do as a starting point. The first visible match wins.
    for (auto* b : root->window()->findChildren<QAbstractButton*>()) {
        if (!b->isVisible())
            continue;
        if (b->text() == label || b->accessibleName() == label || b->toolTip() == label)
            return b;
    }
    return nullptr;
}

bool settleWithMaster(const QWidget* anyWidget) {
    auto* window = anyWidget ? qobject_cast<AppWindow*>(anyWidget->window()) : nullptr;
    if (!window)
        return false;
    // Work the action queued (a dialog's answer) starts its messages first.
    QCoreApplication::processEvents();
    runTask(window->context().port().invoke(WindowFacility::kMasterId,
                                            QString(WindowMethod::kHallDisplayStatus)));
    return true;
}

bool waitForNoDialog(const QWidget* anyWidget, int timeoutMs) {
    return waitUntil([anyWidget] { return OverlayDialog::openDialogs(anyWidget).isEmpty(); }, timeoutMs);
}

// Reads the model, not the row widgets, so rows scrolled out of sight are listed too.
QStringList cardTitles(const CardListView* list) {
    QStringList titles;
    for (int row = 0; row < list->rowCount(); ++row)
        titles.append(list->model()->index(row, 0).data().toString());
    return titles;
}

CardRow* cardRow(CardListView* list, const QString& recordId) {
    // qobject_cast passes null through, which is how an unlisted record ends up as null.
    return qobject_cast<CardRow*>(list->revealRow(recordId));
}

QStringList visibleTexts(const QWidget* root) {
    QStringList out;
    // isVisible() also demands visible parents, so labels on a hidden page are left out.
    for (auto* l : root->findChildren<QLabel*>())
        if (l->isVisible() && !l->text().isEmpty())
            out.append(l->text());
    return out;
}

} // namespace talvorn::test
