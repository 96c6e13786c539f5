// SPDX-License-Identifier: GPL-3.0-or-later
#include "support/headless_windows.h"

#include "core/hub/master_hub.h"
#include "support/run_task.h"

#include <QJsonDocument>
#include <QTimer>

namespace talvorn::test {

void RecordingWindowControl::close() {
    closed = true;
    shown = false;
    m_facility.windowClosed(m_id);
    if (m_onClose)
        m_onClose();
}

HeadlessWindows::HeadlessWindows(QString documentsDir, ServicesFactory masterServices)
    : m_documentsDir(std::move(documentsDir)), m_masterServices(std::move(masterServices)) {
    m_facility.setWindowFactory([this](int id, const QString& text) { return create(id, text); });
}

HeadlessWindows::~HeadlessWindows() {
    // Pushes still under way finish before their hub goes: a push asked for now
    // follows them.
    if (has(WindowFacility::kMasterId))
        if (MasterHub* hub = m_windows.at(WindowFacility::kMasterId).context->hub())
            runTask(hub->broadcastState());
    // Contexts first (their hub and store talk to the facility), newest first.
    for (auto it = m_windows.rbegin(); it != m_windows.rend(); ++it)
        it->second.context.reset();
}

WindowControl* HeadlessWindows::create(int id, const QString& argumentText) {
    WindowContext::Options options;
    options.documentsDir = m_documentsDir;
    // A sub-window that falls back to the master's sequence must not reach real printers.
    options.masterServices = [](WindowContext&) { return MasterServices{}; };
    options.clock = m_clock;
    Window& w = m_windows[id];
    w.control = std::make_unique<RecordingWindowControl>(m_facility, id, [this, id] { closed(id); });
    w.context = std::make_unique<WindowContext>(m_facility, id, std::move(options));
    w.context->startSubWindow(argumentText);
    return w.control.get();
}

void HeadlessWindows::closed(int id) {
    if (m_closedWindows != ClosedWindows::Freed)
        return;
    // A later loop turn, as the program's deferred delete of a closed window.
    QTimer::singleShot(0, &m_loopGuard, [this, id] {
        auto it = m_windows.find(id);
        if (it != m_windows.end())
            it->second.context.reset();
    });
}

WindowContext& HeadlessWindows::startMaster() {
    WindowContext::Options options;
    options.documentsDir = m_documentsDir;
    options.masterServices = m_masterServices;
    options.clock = m_clock;
    Window& w = m_windows[WindowFacility::kMasterId];
    w.control = std::make_unique<RecordingWindowControl>(m_facility, WindowFacility::kMasterId);
    w.context = std::make_unique<WindowContext>(m_facility, WindowFacility::kMasterId, std::move(options));
    // Window 0 does not come from the factory, so its control is registered by hand, before the
    // startup task runs.
    m_facility.registerWindow(WindowFacility::kMasterId, w.control.get());
    runTask(w.context->startMaster());
    return *w.context;
}

int HeadlessWindows::openSubWindow(const QString& argumentText) {
    return runTask(m_facility.createWindow(argumentText));
}

int HeadlessWindows::openSubWindow(const QJsonObject& arguments) {
    return openSubWindow(QString::fromUtf8(QJsonDocument(arguments).toJson(QJsonDocument::Compact)));
}

} // namespace talvorn::test
