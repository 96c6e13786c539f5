// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/geo/coordinate_text.h"

#include <QRegularExpression>
#include <cmath>

namespace talvorn::CoordinateText {

namespace {

std::optional<GeoCoordinate> checked(const QString& latText, const QString& lonText) {
    bool latOk = false;
    bool lonOk = false;
    const double lat = latText.toDouble(&latOk);
    const double lon = lonText.toDouble(&lonOk);
    if (!latOk || !lonOk || std::abs(lat) > 90.0 || std::abs(lon) > 180.0)
        return std::nullopt;
    return GeoCoordinate{lat, lon};
}

} // namespace

std::optional<GeoCoordinate> parse(const QString& text) {
    const QString t = text.trimmed();
    if (t.size() > 64)
        return std::nullopt;
    // Each number with its decimals ("50, 11" is too coarse to be meant, and
    // "50,5" would be one number); a comma, a semicolon or blanks between them.
    static const QRegularExpression dotted(
        QStringLiteral(R"(^([+-]?\d{1,3}\.\d+)\s*(?:[,;]\s*|\s+)([+-]?\d{1,3}\.\d+)$)"));
    if (const auto m = dotted.match(t); m.hasMatch())
        return checked(m.captured(1), m.captured(2));
    // Decimal commas: only blanks or a semicolon can separate the numbers.
    static const QRegularExpression commas(
        QStringLiteral(R"(^([+-]?\d{1,3},\d+)\s*(?:;\s*|\s+)([+-]?\d{1,3},\d+)$)"));
    if (const auto m = commas.match(t); m.hasMatch())
        return checked(m.captured(1).replace(QLatin1Char(','), QLatin1Char('.')),
                       m.captured(2).replace(QLatin1Char(','), QLatin1Char('.')));
    return std::nullopt;
}

QString format(const GeoCoordinate& at) {
    return QStringLiteral("%1, %2").arg(at.latitude, 0, 'f', 5).arg(at.longitude, 0, 'f', 5);
}

} // namespace talvorn::CoordinateText
