// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/state/record_source.h"

namespace talvorn {

class DatabaseHelper;

// The master's records: read from the database, and the settings as stored at
// the moment they are asked for.
class LocalRecordSource final : public RecordSource {
public:
    explicit LocalRecordSource(DatabaseHelper& database) : m_db(database) {}

    void reload(IncidentProvider& store) override;
    QJsonObject settings(const QJsonObject& held) const override;
    QCoro::Task<> rehydrate(IncidentProvider& store) override;

private:
    DatabaseHelper& m_db;
    QMap<QString, QString> m_storedSettings; // what m_settings was made from
    QJsonObject m_settings;
};

} // namespace talvorn
