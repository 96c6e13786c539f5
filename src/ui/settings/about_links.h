// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn::AboutLinks {

// Every address the settings window links to stands here.
inline const QString kSpeechEngineProject = QStringLiteral("https://github.com/rhasspy/piper");

} // namespace talvorn::AboutLinks
