// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QtGlobal>

namespace talvorn::test {

// The document fonts as they stand in the source tree.
inline QString sourceFontDir() {
    return qEnvironmentVariable("TALVORN_SOURCE_DIR") + QStringLiteral("/assets/fonts");
}

} // namespace talvorn::test
