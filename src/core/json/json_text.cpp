// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/json/json_text.h"

#include "core/json/whole_number.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>

namespace talvorn {

// Turns a JSON value into plain text by its type; strings come back without quotes, so null and an
// empty string both give an empty text.
QString jsonText(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::String:
        return value.toString();
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Double: {
        const double d = value.toDouble();
        // Whole numbers are tried first, so 7.0 gives "7" and large ones avoid exponent form.
        if (const auto whole = exactWholeNumber<qint64>(d))
            return QString::number(*whole);
        // The fewest digits that read back as the same double: 0.1 stays "0.1".
        return QString::number(d, 'g', QLocale::FloatingPointShortest);
    }
    case QJsonValue::Array:
        return QString::fromUtf8(QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact));
    case QJsonValue::Object:
        return QString::fromUtf8(QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return {};
}

} // namespace talvorn
