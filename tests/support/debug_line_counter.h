// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>
#include <atomic>

namespace talvorn::test {

// Counts the debug lines that contain a fragment, for as long as it lives;
// every line still goes on to the handler before it.
class DebugLineCounter {
public:
    explicit DebugLineCounter(QString fragment) {
        s_fragment = std::move(fragment);
        s_count = 0;
        s_previous = qInstallMessageHandler(&DebugLineCounter::handle);
    }
    ~DebugLineCounter() { qInstallMessageHandler(s_previous); }
    DebugLineCounter(const DebugLineCounter&) = delete;
    DebugLineCounter& operator=(const DebugLineCounter&) = delete;

    int count() const { return s_count; }

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message) {
        if (message.contains(s_fragment))
            ++s_count;
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QString s_fragment;
    static inline std::atomic_int s_count = 0;
    static inline QtMessageHandler s_previous = nullptr;
};

} // namespace talvorn::test
