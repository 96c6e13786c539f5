// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// A display's answer to a probe card: shown (after how long) or not.
struct DisplayAcknowledgement {
    // "Alarm-Monitor", "Hallenanzeige 192.168.0.23".
    QString name;
    bool shown = false;
    qint64 afterMs = 0;
    // Why not, as a German phrase; empty: no answer in time.
    QString error;
};

} // namespace talvorn
