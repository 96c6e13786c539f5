// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/settings/settings_writer.h"

#include "core/async/detached.h"
#include "core/state/incident_provider.h"

#include <QDebug>

namespace talvorn::SettingsWriter {

// Starts saving one setting through the store and returns without waiting; the error callback
// keeps its own copy of the name because it can run after this function has returned.
void save(IncidentProvider& store, QLatin1StringView key, const QJsonValue& value) {
    const QString name(key);
    startDetached(store.saveSetting(name, value), [name](const QString& error) {
        qDebug().noquote()
            << QStringLiteral("[Settings] Einstellung \"%1\" nicht gespeichert: %2").arg(name, error);
    });
}

} // namespace talvorn::SettingsWriter
