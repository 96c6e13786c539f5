// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/incident.h"
#include "core/model/radio_channel.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace talvorn::DocumentText {

// Replaces the typographic dashes and quotes that printers and fonts of the
// stations mangle; every other character stays.
QString cleanText(const QString& text);

// One part of a document file name: characters that file systems refuse
// become "_".
QString fileNamePart(const QString& text);

// " v" + the program's version.
QString versionText();

// dd.MM.yyyy - HH:mm:ss
QString dateTimeText(const QDateTime& time);

// The radio channel as a person reads it: the name of the channel the incident
// refers to, the stored reference when no channel has that id, or none when
// the incident has no (or an empty) channel.
std::optional<QString> radioChannelText(const Incident& incident, const QList<RadioChannel>& channels);

} // namespace talvorn::DocumentText
