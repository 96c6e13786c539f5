// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/chain_check/alarm_monitor_probe.h"

#include "core/async/time_limited.h"
#include "core/ipc/window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/text/utf8_text.h"

#include <QElapsedTimer>
#include <vector>

namespace talvorn {

namespace {
// Sends a probe card to the alarm monitor windows and reports for each whether it painted the
// card. The sub-windows are first asked for their type one after another; those that call
// themselves alarm monitors then get the card in one loop, and their answers are collected in the
// same order. That order also numbers the acknowledgements.
const char* const kAlarmMonitor = "Alarm-Monitor";
const char* const kNumbered = "Alarm-Monitor %1";
const char* const kNotPainted = "Fenster hat die Karte nicht gezeigt";
} // namespace

QCoro::Task<QList<DisplayAcknowledgement>> probeAlarmMonitors(const WindowPort& port, QJsonObject card,
                                                              std::chrono::milliseconds limit) {
    // A copy held by the coroutine itself, so its calls after a suspension do not go through the
    // caller's reference.
    const WindowPort own = port;
    QList<int> monitors;
    for (int id : own.facility().subWindowIds()) {
        // A window whose type query throws is left out and the search goes on with the next id.
        try {
            const QJsonValue type = co_await own.invoke(id, WindowMethod::kGetWindowType);
            if (type.isString() && type.toString() == WindowType::kAlarmMonitor)
                monitors.append(id);
        } catch (...) {
        }
    }
    // Asked together: one window that hangs must not cost the others their time.
    std::vector<QCoro::Task<std::optional<QJsonValue>>> answers;
    QElapsedTimer elapsed;
    elapsed.start();
    for (int id : std::as_const(monitors))
        answers.push_back(awaitWithin(own.invoke(id, WindowMethod::kShowProbeCard, card), limit));
    QList<DisplayAcknowledgement> acks;
    for (std::size_t i = 0; i < answers.size(); ++i) {
        const std::optional<QJsonValue> answer = co_await std::move(answers[i]);
        DisplayAcknowledgement ack;
        // Numbered from 1, and only when there are several: a single window is "Alarm-Monitor",
        // two are "Alarm-Monitor 1" and "Alarm-Monitor 2".
        ack.name = monitors.size() > 1 ? S(kNumbered).arg(static_cast<qulonglong>(i + 1)) : S(kAlarmMonitor);
        ack.shown = answer && answer->toBool();
        ack.afterMs = elapsed.elapsed();
        // An answer other than true means not painted. With no answer at all the error stays
        // empty, which is how a reader tells the two apart.
        if (answer && !ack.shown)
            ack.error = S(kNotPainted);
        acks.append(ack);
    }
    co_return acks;
}

} // namespace talvorn
