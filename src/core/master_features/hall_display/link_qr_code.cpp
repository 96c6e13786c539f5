// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/master_features/hall_display/link_qr_code.h"

#include <qrencode.h>

#include <memory>

namespace talvorn::LinkQrCode {

namespace {
// Encodes the text with libqrencode and paints its square of modules, surrounded by this margin,
// into an 8-bit grey image.
constexpr int kQuietZone = 4;
}

QImage image(const QString& text, int moduleSize) {
    const QByteArray utf8 = text.toUtf8();
    // Version 0 lets the library choose the smallest code that fits. The result is freed with
    // QRcode_free on every return.
    const std::unique_ptr<QRcode, decltype(&QRcode_free)> code(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!code || moduleSize < 1)
        return {};
    // A code 21 modules wide gives 21 + 8 = 29 modules, or 174 pixels at 6 per module.
    const int modules = code->width + 2 * kQuietZone;
    QImage out(modules * moduleSize, modules * moduleSize, QImage::Format_Grayscale8);
    out.fill(Qt::white);
    for (int y = 0; y < code->width; ++y) {
        for (int x = 0; x < code->width; ++x) {
            // The low bit of each byte is the module's colour: 1 is dark.
            if ((code->data[y * code->width + x] & 1) == 0)
                continue;
            for (int dy = 0; dy < moduleSize; ++dy) {
                // Rows are fetched through scanLine() because QImage pads each to a multiple of
                // four bytes: 174 pixels take 176.
                uchar* line = out.scanLine((y + kQuietZone) * moduleSize + dy);
                std::fill_n(line + (x + kQuietZone) * moduleSize, moduleSize, uchar(0));
            }
        }
    }
    return out;
}

} // namespace talvorn::LinkQrCode
