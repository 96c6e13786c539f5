// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/master_features/chain_check/display_acknowledgement.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QList>
#include <chrono>

namespace talvorn {

class WindowPort;

// The probe card to every open alarm monitor window, asked together, each
// answer ("painted") awaited within `limit`. The port must outlive the task.
QCoro::Task<QList<DisplayAcknowledgement>> probeAlarmMonitors(const WindowPort& port, QJsonObject card,
                                                              std::chrono::milliseconds limit);

} // namespace talvorn
