// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/app/window_context.h"
#include "core/ipc/local_window_facility.h"

#include <QJsonObject>
#include <QObject>
#include <QRect>
#include <QString>
#include <functional>
#include <map>
#include <memory>

namespace talvorn::test {

// What a window was told by the facility.
class RecordingWindowControl : public WindowControl {
public:
    RecordingWindowControl(LocalWindowFacility& facility, int id, std::function<void()> onClose = {})
        : m_facility(facility), m_id(id), m_onClose(std::move(onClose)) {}
    void setTitle(const QString& t) override { title = t; }
    void setFrame(const QRect& f) override { frame = f; }
    void show() override { shown = true; }
    void hide() override { shown = false; }
    void close() override;

    QString title;
    QRect frame;
    bool shown = false;
    bool closed = false;

private:
    LocalWindowFacility& m_facility;
    int m_id;
    std::function<void()> m_onClose;
};

// A master and its sub-windows in one test process, each a WindowContext on the
// real LocalWindowFacility, without widgets. By default closed windows are kept
// (and no longer reachable) until the harness goes, so a call still in flight in
// them never touches freed memory. With ClosedWindows::Freed a closed window's
// context goes on the next loop turn, as in the program, so that work resuming
// in a closed window shows (under AddressSanitizer for certain).
class HeadlessWindows {
public:
    using ServicesFactory = std::function<MasterServices(WindowContext&)>;
    enum class ClosedWindows { Kept, Freed };

    // documentsDir: the Documents folder every window opens (a temporary one).
    // masterServices: the master's outputs; sub-windows get none.
    explicit HeadlessWindows(QString documentsDir, ServicesFactory masterServices = {});
    ~HeadlessWindows();

    // What becomes of a window's context once it is closed; set before windows close.
    void setClosedWindows(ClosedWindows mode) { m_closedWindows = mode; }
    // The clock every window opened from now on reads (null: the wall clock).
    void setClock(Clock* clock) { m_clock = clock; }
    // Starts the master role in window 0 and waits for it.
    WindowContext& startMaster();
    // A sub-window opened by the facility itself (not through the hub).
    int openSubWindow(const QString& argumentText);
    int openSubWindow(const QJsonObject& arguments);

    LocalWindowFacility& facility() { return m_facility; }
    WindowContext& master() { return *m_windows.at(0).context; }
    WindowContext& window(int id) { return *m_windows.at(id).context; }
    RecordingWindowControl& control(int id) { return *m_windows.at(id).control; }
    // False also for a window whose context was freed.
    bool has(int id) const { return m_windows.count(id) != 0 && m_windows.at(id).context; }
    int lastId() const { return m_windows.empty() ? -1 : m_windows.rbegin()->first; }

private:
    struct Window {
        std::unique_ptr<RecordingWindowControl> control;
        std::unique_ptr<WindowContext> context;
    };
    WindowControl* create(int id, const QString& argumentText);
    void closed(int id);

    QString m_documentsDir;
    ServicesFactory m_masterServices;
    LocalWindowFacility m_facility;
    std::map<int, Window> m_windows;
    Clock* m_clock = nullptr;
    ClosedWindows m_closedWindows = ClosedWindows::Kept;
    QObject m_loopGuard; // the queued frees end with the harness
};

} // namespace talvorn::test
