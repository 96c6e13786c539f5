// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ipc/local_window_facility.h"

#include <QCoro/QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <chrono>
#include <cmath>

namespace talvorn {

namespace {
// Whether the value reads back from JSON text as it is: no number JSON cannot
// write and no undefined element. Texts, flags and nulls always do, and are
// not copied out to be looked at: an answer that carries the state holds
// hundreds of thousands of them.
bool survivesJsonText(const QJsonValue& value);

template <typename Element> bool elementSurvives(const Element& element) {
    switch (element.type()) {
    case QJsonValue::String:
    case QJsonValue::Bool:
    case QJsonValue::Null:
        return true;
    default:
        return survivesJsonText(QJsonValue(element));
    }
}

bool survivesJsonText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Double:
        return std::isfinite(value.toDouble());
    case QJsonValue::Undefined:
        return false;
    case QJsonValue::Array: {
        const QJsonArray array = value.toArray();
        for (auto it = array.constBegin(); it != array.constEnd(); ++it)
            if (!elementSurvives(*it))
                return false;
        return true;
    }
    case QJsonValue::Object: {
        const QJsonObject object = value.toObject();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            if (!elementSurvives(it.value()))
                return false;
        return true;
    }
    default:
        return true;
    }
}
} // namespace

QJsonValue copyThroughJson(const QJsonValue& value) {
    // A value is copy-on-write and has no parts the receiver could hold on to:
    // one that JSON text gives back unchanged is handed over itself. Writing
    // and reading the text would cost an answer that carries the state
    // (megabytes at archive size) far more than the look at its values.
    if (survivesJsonText(value))
        return value;
    const QByteArray text = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QJsonDocument::fromJson(text).array().at(0);
}

namespace {
// Suspends on a zero timer, so the caller's code resumes from the event loop and not within the
// call that started it.
QCoro::Task<> nextLoopTurn() {
    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
}
} // namespace

LocalWindowFacility::LocalWindowFacility(QObject* parent) : QObject(parent) {}
LocalWindowFacility::~LocalWindowFacility() = default;

void LocalWindowFacility::registerWindow(int windowId, WindowControl* control) {
    m_windows.insert(windowId, control);
    // The master is left out of the order, and so out of subWindowIds(); the contains check keeps
    // a second registration from listing an id twice.
    if (windowId != kMasterId && !m_order.contains(windowId))
        m_order.append(windowId);
    // Keeps new ids above each registered one: after a window registers as 7, createWindow() hands
    // out 8 or higher.
    m_nextId = std::max(m_nextId, windowId + 1);
}

void LocalWindowFacility::windowClosed(int windowId) {
    // A repeated or unknown id ends here, so windowRemoved is sent once per registration.
    if (!m_windows.remove(windowId))
        return;
    m_order.removeAll(windowId);
    m_handlers.remove(windowId);
    Q_EMIT windowRemoved(windowId);
}

QCoro::Task<int> LocalWindowFacility::createWindow(QString argumentText) {
    if (!m_factory)
        throw WindowChannelError("Keine Fenster-Fabrik eingerichtet");
    // The id is used up even when the factory fails, which leaves a gap in the numbering. Being a
    // coroutine, this method delivers its exceptions when the caller awaits the task.
    const int id = m_nextId++;
    WindowControl* ctl = m_factory(id, argumentText);
    if (!ctl)
        throw WindowChannelError("Fenster konnte nicht erzeugt werden");
    registerWindow(id, ctl);
    // Sent after registration, so a connected slot can already address the window by its id.
    Q_EMIT windowCreated(id);
    co_return id;
}

QList<int> LocalWindowFacility::subWindowIds() const {
    return m_order;
}

WindowControl* LocalWindowFacility::control(int windowId) const {
    WindowControl* c = m_windows.value(windowId, nullptr);
    if (!c)
        throw WindowChannelError("Fenster " + std::to_string(windowId) + " existiert nicht");
    return c;
}

void LocalWindowFacility::setTitle(int windowId, const QString& title) {
    control(windowId)->setTitle(title);
}
void LocalWindowFacility::setFrame(int windowId, const QRect& frame) {
    control(windowId)->setFrame(frame);
}
void LocalWindowFacility::show(int windowId) {
    control(windowId)->show();
}
void LocalWindowFacility::hide(int windowId) {
    control(windowId)->hide();
}

void LocalWindowFacility::close(int windowId) {
    WindowControl* c = m_windows.value(windowId, nullptr);
    if (!c)
        return;
    // Unregistering comes first: if closing the window leads back to windowClosed(), the id is
    // already gone and nothing is announced twice. The pointer was fetched beforehand because the
    // entry no longer exists afterwards.
    windowClosed(windowId);
    c->close();
}

void LocalWindowFacility::setMessageHandler(int windowId, MessageHandler handler) {
    m_handlers.insert(windowId, std::move(handler));
}

QCoro::Task<QJsonValue> LocalWindowFacility::invoke(int senderId, int targetId, QString method,
                                                    QJsonValue argument) {
    QJsonValue copied = copyThroughJson(argument);
    co_await nextLoopTurn();
    // Checked after the wait because the target may close during that turn of the loop.
    if (!m_windows.contains(targetId))
        throw WindowChannelError("Fenster " + std::to_string(targetId) + " ist nicht erreichbar");
    const auto it = m_handlers.constFind(targetId);
    if (it == m_handlers.constEnd())
        throw WindowChannelError("Fenster " + std::to_string(targetId) + " hat keinen Nachrichten-Handler");
    // The copy in this coroutine's frame also outlives the map entry, which windowClosed() may
    // remove while the answer is pending.
    MessageHandler handler = *it; // a handler may replace itself while it runs
    QJsonValue answer;
    try {
        answer = co_await handler(senderId, method, copied);
    } catch (const WindowChannelError&) {
        // Passed on unaltered, so an error from a nested invoke() keeps its own text; the branch
        // below wraps other exceptions with the window and method.
        throw;
    } catch (const std::exception& e) {
        throw WindowChannelError(std::string("Fehler in Fenster ") + std::to_string(targetId) + " bei \"" +
                                 method.toStdString() + "\": " + e.what());
    }
    QJsonValue answerCopy = copyThroughJson(answer);
    co_await nextLoopTurn();
    co_return answerCopy;
}

} // namespace talvorn
