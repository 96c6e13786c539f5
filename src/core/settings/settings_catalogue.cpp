// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settings_catalogue.h"

#include "core/json/json_text.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>
#include <algorithm>
#include <cmath>

namespace talvorn::SettingsCatalogue {

namespace {

// Reads typed values out of the settings map. Readers go through storedText(), which separates
// unset from set; textOr() adds a default and realNumber() parses numbers, and the public
// functions apply their own default, range or spelling rule on top. A default from textOr()
// replaces only an unset key: a stored empty text stays empty. Nothing here writes settings or
// keeps state between calls.
QString textOr(const QJsonObject& settings, QLatin1StringView key, const QString& fallback) {
    return storedText(settings, key).value_or(fallback);
}

// Gives none for unset and unreadable text alike, so callers treat both the same. Blanks around
// the number are accepted, but a decimal comma as in "51,16" is not.
std::optional<double> realNumber(const QJsonObject& settings, QLatin1StringView key) {
    const auto text = storedText(settings, key);
    if (!text)
        return std::nullopt;
    bool ok = false;
    const double value = text->trimmed().toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace

// This list is kept by hand: a new key constant in the header must be added here too.
QStringList allKeys() {
    return {kThemeMode,
            kSettingsCardOrder,
            kHomeAddress,
            kHomeLat,
            kHomeLon,
            kComPort,
            kComBaudRate,
            kFaxMode,
            kPrinterNames,
            kDepescheOrgName,
            kDepescheHeaderTitle,
            kDepescheCallbackPhone,
            kCulConnectedState,
            kCulFirmwareString,
            kExercisePlanPaused,
            kMapTileUrl,
            kGeocodingUrl,
            kWeatherUrl,
            kRadarIndexUrl,
            kRadarTileUrl,
            kRadarSource,
            kRadarWmsUrl,
            kRadarWmsLayer,
            kAddressCandidates,
            kServiceContact,
            kHallDisplayEnabled,
            kHallDisplayPort,
            kHallDisplayAddress,
            kHallDisplayKey,
            kPronunciationList,
            kAnnouncementRepeatCount,
            kAnnouncementRepeatPause,
            kAlarmGongs,
            kExpectedStatus3Minutes,
            kExpectedStatus4Minutes,
            kExpectedRadioContactMinutes};
}

// Only a missing key or a JSON null counts as unset; an empty text is a value.
std::optional<QString> storedText(const QJsonObject& settings, QLatin1StringView key) {
    const QJsonValue value = settings.value(key);
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    return jsonText(value);
}

// The comparison is case-sensitive, so "Light" gives "dark".
QString themeModeName(const std::optional<QString>& stored) {
    if (stored && (*stored == QLatin1String("system") || *stored == QLatin1String("light") ||
                   *stored == QLatin1String("dark")))
        return *stored;
    return QStringLiteral("dark");
}

QStringList defaultCardOrder() {
    return {QStringLiteral("about"),         QStringLiteral("location"),   QStringLiteral("master_data"),
            QStringLiteral("radio"),         QStringLiteral("loops"),      QStringLiteral("alarm"),
            QStringLiteral("pronunciation"), QStringLiteral("appearance"), QStringLiteral("hall_display"),
            QStringLiteral("exercise_day"),  QStringLiteral("backup")};
}

// A stored ["radio","about","radio","x"] gives radio, about, then location, master_data, loops and
// the rest in default order.
QStringList cardOrder(const QJsonObject& settings) {
    const QStringList known = defaultCardOrder();
    QStringList order;
    if (const auto text = storedText(settings, kSettingsCardOrder)) {
        const QJsonDocument doc = QJsonDocument::fromJson(text->toUtf8());
        const QJsonArray array = doc.array();
        // One entry that is not a text discards the whole stored list: ["radio", 5] gives the
        // default order.
        const bool allTexts = doc.isArray() && std::all_of(array.begin(), array.end(),
                                                           [](const QJsonValue& v) { return v.isString(); });
        if (allTexts) {
            for (const QJsonValue& v : array) {
                const QString id = v.toString();
                if (known.contains(id) && !order.contains(id))
                    order.append(id);
            }
        }
    }
    // Makes the result hold every known card once, even when the stored order lacks a card.
    for (const QString& id : known)
        if (!order.contains(id))
            order.append(id);
    return order;
}

QString homeAddress(const QJsonObject& settings) {
    return textOr(settings, kHomeAddress, {});
}
QString homeLatitudeDisplay(const QJsonObject& settings) {
    return textOr(settings, kHomeLat, QStringLiteral("-"));
}
QString homeLongitudeDisplay(const QJsonObject& settings) {
    return textOr(settings, kHomeLon, QStringLiteral("-"));
}

QString serviceContact(const QJsonObject& settings) {
    return textOr(settings, kServiceContact, QString()).trimmed();
}

// Both coordinates are needed; a stored latitude is not combined with the default longitude, which
// would give a place nobody chose.
GeoPoint tacticMonitorHome(const QJsonObject& settings) {
    const auto lat = realNumber(settings, kHomeLat);
    const auto lon = realNumber(settings, kHomeLon);
    if (lat && lon)
        return {*lat, *lon};
    return {};
}

QString comPort(const QJsonObject& settings) {
    return textOr(settings, kComPort, QStringLiteral("COM4"));
}

// " 38400 " gives 38400, while "38400.5" gives -1, the value RadioStick::connect() takes as
// automatic detection.
int comBaudRate(const QJsonObject& settings) {
    const auto text = storedText(settings, kComBaudRate);
    if (!text)
        return -1;
    bool ok = false;
    const int value = text->trimmed().toInt(&ok);
    return ok ? value : -1;
}

// An unset key compares unequal to any text and so gives false. "TRUE" is false here but true in
// faxModeForSheet().
bool faxModeForCard(const QJsonObject& settings) {
    return storedText(settings, kFaxMode) == QStringLiteral("true");
}

QStringList printerNamesForCard(const QJsonObject& settings) {
    const QString text = textOr(settings, kPrinterNames, {});
    // Splitting an empty text would give one empty name instead of none.
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char(','));
}

// These card defaults describe what belongs in the field. The document readers further down use
// the same keys but fall back to texts fit for print.
QString orgNameForCard(const QJsonObject& settings) {
    return textOr(settings, kDepescheOrgName, QStringLiteral("Organisation / Jugendfeuerwehr"));
}
QString headerTitleForCard(const QJsonObject& settings) {
    return textOr(settings, kDepescheHeaderTitle, QStringLiteral("Anlass / Event-Titel"));
}
QString callbackForCard(const QJsonObject& settings) {
    return textOr(settings, kDepescheCallbackPhone, QStringLiteral("Telefonnummer / Rückruf / Funkkanal"));
}

// Any key other than the header title gets 60, including keys that are not sheet texts.
int sheetTextLimit(QLatin1StringView key) {
    if (key == kDepescheHeaderTitle)
        return 80;
    return 60; // organisation name, call-back
}

int announcementRepeatCount(const QJsonObject& settings) {
    const auto n = realNumber(settings, kAnnouncementRepeatCount);
    // The cast cuts off decimals before the clamp: "2.9" gives 2, "7" gives 3 and "-1" gives 0.
    return n ? std::clamp(static_cast<int>(*n), 0, kMaxAnnouncementRepeats) : 0;
}

int announcementRepeatPauseSeconds(const QJsonObject& settings) {
    const auto n = realNumber(settings, kAnnouncementRepeatPause);
    // The default of 20 applies only to unset or unreadable text; a stored "5" is raised to 10.
    return n ? std::clamp(static_cast<int>(*n), kMinRepeatPauseSeconds, kMaxRepeatPauseSeconds) : 20;
}

QString alarmGongName(const QJsonObject& settings, const QString& priorityName) {
    const auto text = storedText(settings, kAlarmGongs);
    // Broken JSON, a missing priority or a value that is not a text all end as an empty name,
    // which the check below turns into "standard".
    const QString name =
        text ? QJsonDocument::fromJson(text->toUtf8()).object().value(priorityName).toString() : QString();
    static const QStringList kKnown{QStringLiteral("standard"), QStringLiteral("short"),
                                    QStringLiteral("none")};
    return kKnown.contains(name) ? name : QStringLiteral("standard");
}

bool radarFromDwd(const QJsonObject& settings) {
    return storedText(settings, kRadarSource) == QStringLiteral("dwd");
}

bool addressCandidates(const QJsonObject& settings) {
    return storedText(settings, kAddressCandidates) == QStringLiteral("true");
}

bool exercisePlanPaused(const QJsonObject& settings) {
    return storedText(settings, kExercisePlanPaused) == QStringLiteral("true");
}

// Reports the stored state text; the radio stick itself is not asked.
bool culConnected(const QJsonObject& settings) {
    return storedText(settings, kCulConnectedState) == QStringLiteral("true");
}
QString culFirmware(const QJsonObject& settings) {
    return textOr(settings, kCulFirmwareString, QStringLiteral("Nicht verbunden"));
}

bool faxModeForSheet(const QJsonObject& settings) {
    const auto text = storedText(settings, kFaxMode);
    return text && text->toLower() == QLatin1String("true");
}

// "A, B,," gives "A" and "B" here, whereas printerNamesForCard() keeps " B" and the two empty
// pieces. Duplicates are kept.
QStringList printerNamesForSheet(const QJsonObject& settings) {
    QStringList names;
    const QStringList pieces = textOr(settings, kPrinterNames, {}).split(QLatin1Char(','));
    for (const QString& piece : pieces) {
        const QString name = piece.trimmed();
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

QString orgNameForDocuments(const QJsonObject& settings) {
    return textOr(settings, kDepescheOrgName, QStringLiteral("Jugendfeuerwehr"));
}
QString headerTitleForDocuments(const QJsonObject& settings) {
    return textOr(settings, kDepescheHeaderTitle, QStringLiteral("Berufsfeuerwehrtag"));
}
QString callbackForSheet(const QJsonObject& settings) {
    return textOr(settings, kDepescheCallbackPhone, QStringLiteral("Leitstelle / Kanal 2"));
}

bool hallDisplayEnabled(const QJsonObject& settings) {
    return storedText(settings, kHallDisplayEnabled) == QLatin1String("true");
}

quint16 hallDisplayPort(const QJsonObject& settings) {
    bool ok = false;
    const int port = textOr(settings, kHallDisplayPort, QString()).trimmed().toInt(&ok);
    // 0 and numbers above 65535 are rejected before the cast to 16 bits, which would otherwise
    // wrap: 70000 would become 4464.
    return ok && port > 0 && port <= 65535 ? static_cast<quint16>(port) : kHallDisplayDefaultPort;
}

QString hallDisplayAddress(const QJsonObject& settings) {
    return textOr(settings, kHallDisplayAddress, QString()).trimmed();
}

// Returned untrimmed, unlike the address, so blanks count as part of the key.
QString hallDisplayKey(const QJsonObject& settings) {
    return textOr(settings, kHallDisplayKey, QString());
}

namespace {
// Three outcomes: unset or unreadable gives the fallback, below 1 gives none (not watched), and
// the rest is whole minutes up to the maximum. "0.5" gives none, "12.7" gives 12 and "500" gives
// 240.
std::optional<int> expectedMinutes(const QJsonObject& settings, QLatin1StringView key,
                                   std::optional<int> fallback) {
    const auto n = realNumber(settings, key);
    if (!n)
        return fallback;
    if (*n < 1)
        return std::nullopt;
    return std::min(static_cast<int>(*n), kMaxExpectedMinutes);
}
} // namespace

// The defaults come from a default-built ExpectedTimes, so they are changed there. The values are
// passed by position, so their order matters.
ExpectedTimes expectedTimes(const QJsonObject& settings) {
    const ExpectedTimes defaults;
    return {expectedMinutes(settings, kExpectedStatus3Minutes, defaults.status3AfterAlarm),
            expectedMinutes(settings, kExpectedStatus4Minutes, defaults.status4AfterStatus3),
            expectedMinutes(settings, kExpectedRadioContactMinutes, defaults.radioContact)};
}

} // namespace talvorn::SettingsCatalogue
