// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ipc/window_facility.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <functional>
#include <memory>

namespace talvorn {

// What the facility needs from a real window (a widget, or nothing in headless tests).
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual void setTitle(const QString& title) = 0;
    virtual void setFrame(const QRect& frame) = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    // Closes and disposes of the window.
    virtual void close() = 0;
};

// All windows in this process. Delivery always goes through the event loop,
// never as a direct call, and every value is copied as JSON text.
class LocalWindowFacility : public QObject, public WindowFacility {
    Q_OBJECT
public:
    // Builds the window with the given id and argument text; returns its control
    // (owned by the window itself, which must call windowClosed() when it goes).
    using WindowFactory = std::function<WindowControl*(int windowId, const QString& argumentText)>;

    explicit LocalWindowFacility(QObject* parent = nullptr);
    ~LocalWindowFacility() override;

    void setWindowFactory(WindowFactory factory) { m_factory = std::move(factory); }
    // The master window registers itself as id 0.
    void registerWindow(int windowId, WindowControl* control);
    // A window that closed by itself (its own title bar) reports here.
    void windowClosed(int windowId);
    bool isOpen(int windowId) const { return m_windows.contains(windowId); }

    QCoro::Task<int> createWindow(QString argumentText) override;
    QList<int> subWindowIds() const override;
    void setTitle(int windowId, const QString& title) override;
    void setFrame(int windowId, const QRect& frame) override;
    void show(int windowId) override;
    void hide(int windowId) override;
    void close(int windowId) override;
    void setMessageHandler(int windowId, MessageHandler handler) override;
    QCoro::Task<QJsonValue> invoke(int senderId, int targetId, QString method, QJsonValue argument) override;

Q_SIGNALS:
    void windowCreated(int windowId);
    void windowRemoved(int windowId);

private:
    WindowControl* control(int windowId) const;

    WindowFactory m_factory;
    QHash<int, WindowControl*> m_windows;
    QList<int> m_order;
    QHash<int, MessageHandler> m_handlers;
    int m_nextId = 1;
};

// What the receiver gets of a value sent as JSON text: the value itself where
// the text would give it back unchanged (values are copy-on-write), otherwise
// its copy through the text (a number JSON cannot write becomes null).
QJsonValue copyThroughJson(const QJsonValue& value);

} // namespace talvorn
