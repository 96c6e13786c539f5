// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <cstddef>
#include <cstdint>

namespace talvorn::fuzz {

// Once per process: an application object for the readers that need one, and
// Qt's messages silenced (the readers log every refusal, which would drown
// the fuzzer's own output).
void prepare();

// A broken promise of the code under test: abort, so that the input is kept.
[[noreturn]] void fail(const char* what);

inline QByteArray bytesOf(const uint8_t* data, size_t size) {
    return QByteArray(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
}

} // namespace talvorn::fuzz
