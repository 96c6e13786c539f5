// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QString>

namespace talvorn::LinkQrCode {

// The text as a QR code (error correction M) with the standard quiet zone of
// four modules, each module `moduleSize` pixels, black on white; a null image
// when the text does not fit a QR code.
QImage image(const QString& text, int moduleSize = 6);

} // namespace talvorn::LinkQrCode
