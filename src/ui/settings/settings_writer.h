// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonValue>
#include <QLatin1StringView>

namespace talvorn {

class IncidentProvider;

namespace SettingsWriter {
// Stores a setting without waiting for the master; a failure goes to the
// debug output only (the user sees the stored value with the next push).
void save(IncidentProvider& store, QLatin1StringView key, const QJsonValue& value);
} // namespace SettingsWriter

} // namespace talvorn
