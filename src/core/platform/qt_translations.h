// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

class QCoreApplication;

namespace talvorn::QtTranslations {

// Loads the toolkit's own German texts (the field menu's "Rückgängig",
// standard buttons) from the system's translations folder, or `folder` when
// given. False when none is installed: the toolkit then speaks English.
bool install(QCoreApplication& app, const QString& folder = {});

} // namespace talvorn::QtTranslations
