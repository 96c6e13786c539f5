// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn::AboutLinks {

// Every address the settings window links to stands here.
inline const QString kMakerWebsite = QStringLiteral("https://www.varnholt.example");
inline const QString kMakerWebsiteText = QStringLiteral("www.varnholt.example");
inline const QString kSpeechEngineProject = QStringLiteral("https://github.com/rhasspy/piper");
inline const QString kVoiceWebsite = QStringLiteral("https://orvik-voice.example");

} // namespace talvorn::AboutLinks
