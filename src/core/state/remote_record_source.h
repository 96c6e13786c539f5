// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state/record_source.h"

namespace talvorn {

class WindowPort;

// A sub-window's records: pushed by the master, which is asked for its whole
// state when a screen needs it ("getState").
class RemoteRecordSource final : public RecordSource {
public:
    explicit RemoteRecordSource(const WindowPort& port) : m_port(port) {}

    void reload(IncidentProvider&) override {}
    QJsonObject settings(const QJsonObject& held) const override { return held; }
    QCoro::Task<> rehydrate(IncidentProvider& store) override;

private:
    const WindowPort& m_port;
};

} // namespace talvorn
