// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"
#include "support/temp_cache_home.h"
#include "support/temp_documents.h"

#include <QList>
#include <QPair>
#include <QString>
#include <functional>

namespace talvorn {
class AppWindow;
class CyberneticTtsOrchestrator;
class IncidentProvider;
} // namespace talvorn

namespace talvorn::test {

// The whole program in one process: a master AppWindow with the platform's
// real services (print, speech, report) on a database in a temporary
// Documents folder, and sub-windows opened the way the launcher opens them.
class Station {
public:
    // settings: stored before the master starts. adjust: changes the real
    // master services before the master starts (shorter time limits, say).
    explicit Station(const QList<QPair<QString, QString>>& settings = {},
                     std::function<void(MasterServices&)> adjust = {});
    ~Station();

    AppWindow* master() const { return m_master; }
    LocalWindowFacility& facility() { return m_facility; }
    const TempDocuments& documents() const { return m_documents; }
    IncidentProvider& store();
    CyberneticTtsOrchestrator* speech();
    // Opens a window of `type` through the launcher; null on failure.
    AppWindow* open(const QString& type);
    // The master and every open sub-window.
    QList<AppWindow*> allWindows();
    // The first open window of `type`, or null.
    AppWindow* windowOfType(const QString& type);

private:
    TempCacheHome m_cache; // before the windows, gone after them
    TempDocuments m_documents;
    LocalWindowFacility m_facility;
    AppWindow* m_master = nullptr;
};

// The top-level AppWindow with this id, or null.
AppWindow* appWindowById(int id);

} // namespace talvorn::test
