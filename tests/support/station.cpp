// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/station.h"

#include "core/database/database_helper.h"
#include "core/hub/master_hub.h"
#include "core/outputs/tts/cybernetic_tts_orchestrator.h"
#include "core/state/incident_provider.h"
#include "support/run_task.h"
#include "support/ui_harness.h"
#include "ui/app/app_window.h"
#include "ui/home/launcher.h"

#include <QApplication>

namespace talvorn::test {

// Runs a master window and its sub-windows inside the test process. The constructor stores the
// settings, installs the window factory, then creates, registers and starts the master; the
// destructor takes this down in reverse, sub-windows before the master. The other methods reach
// windows through the ids the facility keeps, and this function turns such an id into a widget by
// searching the application's top-level widgets. Calls that return tasks are run to their end in a
// nested event loop, so callers need no waiting of their own.
AppWindow* appWindowById(int id) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* window = qobject_cast<AppWindow*>(w); window && window->windowId() == id)
            return window;
    return nullptr;
}

Station::Station(const QList<QPair<QString, QString>>& settings,
                 std::function<void(MasterServices&)> adjust) {
    {
        // The block ends the helper's life before the master is created, with the settings already
        // stored.
        DatabaseHelper db(m_documents.path());
        db.initializeDatabase();
        for (const auto& [key, value] : settings)
            db.saveSetting(key, value);
    }
    WindowContext::Options options;
    options.documentsDir = m_documents.path();
    // Left unset without an adjust function. With one, the defaults are built first and then
    // changed, so adjust needs to touch just what differs. It is captured by copy because the
    // options may be used after this constructor returns.
    if (adjust)
        options.masterServices = [adjust](WindowContext& context) {
            MasterServices services = createDefaultMasterServices(context);
            adjust(services);
            return services;
        };
    // The factory and the master get the same options, so sub-windows use the same temporary
    // Documents folder.
    installWindowFactory(m_facility, options);
    m_master = new AppWindow(m_facility, WindowFacility::kMasterId, options);
    m_facility.registerWindow(WindowFacility::kMasterId, m_master);
    m_master->resize(1280, 720);
    runTask(m_master->context().startMaster());
}

Station::~Station() {
    // A push under way ends while its windows still exist: a push asked for now follows it.
    if (MasterHub* hub = m_master->context().hub())
        runTask(hub->broadcastState());
    for (int id : m_facility.subWindowIds())
        m_facility.close(id);
    // Closed windows go with deferred deletes, and so do parts of the master.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The facility is a member and is destroyed after this body, so it still exists while the
    // master goes. The second flush below handles deferred deletes that the master's destruction
    // posts.
    delete m_master;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

IncidentProvider& Station::store() {
    return m_master->context().store();
}

CyberneticTtsOrchestrator* Station::speech() {
    // Null if adjust has put in a speech service of another type. The master's services keep
    // ownership.
    return dynamic_cast<CyberneticTtsOrchestrator*>(m_master->context().masterServices().speech.get());
}

AppWindow* Station::open(const QString& type) {
    auto* launcher = qobject_cast<Launcher*>(m_master->centralWidget());
    if (!launcher)
        return nullptr;
    runTask(launcher->openIndependentWindow(type));
    // The newest window is taken to be the last id in the facility's list.
    AppWindow* window = appWindowById(m_facility.subWindowIds().last());
    // The window can be there before its content, so this waits for a central widget; if the wait
    // runs out, the window is returned all the same.
    if (window)
        waitUntil([window] { return window->centralWidget() != nullptr; });
    return window;
}

QList<AppWindow*> Station::allWindows() {
    QList<AppWindow*> out{m_master};
    for (int id : m_facility.subWindowIds())
        if (AppWindow* w = appWindowById(id))
            out.append(w);
    return out;
}

AppWindow* Station::windowOfType(const QString& type) {
    // The master is in this list too, so isSubWindow() is asked before the type.
    for (AppWindow* w : allWindows())
        if (w->context().isSubWindow() && w->context().windowType() == type)
            return w;
    return nullptr;
}

} // namespace talvorn::test
