// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/hall_display_key.h"

#include <QByteArray>
#include <QRandomGenerator>
#include <array>

namespace talvorn::HallDisplayKey {

// Makes the key that opens the hall display and compares given keys with it. Four 32-bit words are
// 16 bytes, hence 32 hex digits.
QString generate() {
    std::array<quint32, 4> words{};
    QRandomGenerator::system()->fillRange(words.data(), words.size());
    const QByteArray bytes(reinterpret_cast<const char*>(words.data()), sizeof(words));
    return QString::fromLatin1(bytes.toHex());
}

bool matches(QByteArrayView given, QByteArrayView expected) {
    // Without this, an empty given text would match an empty key, and a longer one would divide by
    // zero below.
    if (expected.isEmpty())
        return false;
    // Every byte of the given text is looked at, whatever matched before.
    unsigned difference = given.size() == expected.size() ? 0u : 1u;
    // The index wraps, so abab given for ab differs in no byte; the length check above is what
    // rejects it.
    for (qsizetype i = 0; i < given.size(); ++i)
        difference |=
            static_cast<unsigned char>(given[i]) ^ static_cast<unsigned char>(expected[i % expected.size()]);
    return difference == 0;
}

} // namespace talvorn::HallDisplayKey
