// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace talvorn::DocumentFile {

// Longest file name, in UTF-8 bytes, that the documents get: well inside what
// file systems take (255), with room for a number suffix and the folder path.
inline constexpr int kMaxNameBytes = 150;

// "{prefix}{number}_{keyword}.pdf" from the cleaned texts, with every character
// that file systems refuse turned into "_". Too long a name loses the end of
// its keyword (and only then of its number).
QString fileName(const QString& prefix, const QString& incidentNumber, const QString& keyword);

// Writes `bytes` into `dir` (made if missing) as `fileName`, or, when a file of
// that name exists, as "{name}_2.pdf", "{name}_3.pdf" ...: an earlier document
// is never replaced. Returns the path written; throws std::runtime_error with
// the path and the reason on failure.
QString writeNew(const QString& dir, const QString& fileName, const QByteArray& bytes);

} // namespace talvorn::DocumentFile
