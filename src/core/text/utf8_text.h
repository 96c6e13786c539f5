// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn {

// Texts stand as `const char*` constants, so no QString is built before main
// and none in a static array inside a coroutine frame (g++ 12 miscompiles
// those); S("…") turns one into a QString as UTF-8 where it is used.
inline QString S(const char* utf8) {
    return QString::fromUtf8(utf8);
}

} // namespace talvorn
