// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/state/remote_record_source.h"

#include "core/async/detached.h"
#include "core/ipc/window_facility.h"
#include "core/ipc/window_protocol.h"
#include "core/log/debug_line.h"
#include "core/state/incident_provider.h"

#include <QPointer>

namespace talvorn {

QCoro::Task<> RemoteRecordSource::rehydrate(IncidentProvider& store) {
    // The store (and this source with it) goes with its window, which may close
    // before the answer: nothing but the frame's own values is touched after it.
    QPointer<IncidentProvider> self(&store);
    try {
        const QJsonValue answer =
            co_await m_port.invoke(WindowFacility::kMasterId, WindowMethod::kGetState.toString());
        if (self && answer.isObject())
            self->updateRemoteData(answer.toObject());
    } catch (...) {
        debugLine(QString::fromUtf8("Fehler bei Rehydration des States: %1").arg(currentExceptionText()));
    }
}

} // namespace talvorn
