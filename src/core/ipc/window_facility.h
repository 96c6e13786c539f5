// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QCoro/QCoroTask>
#include <QJsonValue>
#include <QList>
#include <QRect>
#include <QString>
#include <functional>
#include <stdexcept>

namespace talvorn {

// A call that could not be delivered or answered: unknown or closed target,
// or a handler that failed.
class WindowChannelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A message whose argument lacks what its method needs: refused before
// anything changed. The caller's co_await sees this type.
class WindowArgumentError : public WindowChannelError {
public:
    using WindowChannelError::WindowChannelError;
};

// Handles the window messages sent to one window. Learns the sender's id.
using MessageHandler =
    std::function<QCoro::Task<QJsonValue>(int senderId, QString method, QJsonValue argument)>;

// The multi-window facility: top-level windows with ids (master 0), and a method
// channel between them. Arguments and answers cross as JSON text, so no window
// ever holds another's objects. Kept behind this interface so a later transport
// can reach a window on another PC.
class WindowFacility {
public:
    static constexpr int kMasterId = 0;
    static inline const QRect kDefaultFrame{100, 100, 1280, 720};

    virtual ~WindowFacility() = default;

    // Creates a window that starts with the given window argument text; its id.
    virtual QCoro::Task<int> createWindow(QString argumentText) = 0;
    // Sub-window ids in creation order (the master is not listed).
    virtual QList<int> subWindowIds() const = 0;
    virtual void setTitle(int windowId, const QString& title) = 0;
    virtual void setFrame(int windowId, const QRect& frame) = 0;
    virtual void show(int windowId) = 0;
    virtual void hide(int windowId) = 0;
    virtual void close(int windowId) = 0;

    // One handler per window; installing replaces.
    virtual void setMessageHandler(int windowId, MessageHandler handler) = 0;
    virtual QCoro::Task<QJsonValue> invoke(int senderId, int targetId, QString method,
                                           QJsonValue argument) = 0;
};

// One window's view of the facility: sends carry this window's id.
class WindowPort {
public:
    WindowPort(WindowFacility& facility, int windowId) : m_facility(&facility), m_id(windowId) {}
    int windowId() const { return m_id; }
    bool isMaster() const { return m_id == WindowFacility::kMasterId; }
    WindowFacility& facility() const { return *m_facility; }

    QCoro::Task<QJsonValue> invoke(int targetId, QString method, QJsonValue argument = {}) const {
        return m_facility->invoke(m_id, targetId, std::move(method), std::move(argument));
    }
    void setMessageHandler(MessageHandler handler) const {
        m_facility->setMessageHandler(m_id, std::move(handler));
    }

private:
    WindowFacility* m_facility;
    int m_id;
};

} // namespace talvorn
