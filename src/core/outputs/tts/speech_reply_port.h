// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QMetaObject>
#include <QObject>
#include <QVariant>

namespace talvorn {

// One end of a message channel between the speech worker's thread and the master's
// event loop: post() may be called from any thread, replied() fires on the port's
// own thread.
class SpeechReplyPort : public QObject {
    Q_OBJECT
public:
    explicit SpeechReplyPort(QObject* parent = nullptr) : QObject(parent) {}

    void post(const QVariant& message) {
        QMetaObject::invokeMethod(
            this, [this, message] { Q_EMIT replied(message); }, Qt::QueuedConnection);
    }

Q_SIGNALS:
    void replied(QVariant message);
};

} // namespace talvorn
