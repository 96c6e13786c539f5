// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/overdue_rule.h"

#include <QJsonObject>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <optional>

namespace talvorn {

// Every settings key the program reads or writes, with the reader functions
// that apply each reader's own default. Settings travel as a map key -> text;
// a key without an entry (or holding null) is unset. The same key can mean
// different things to different readers, hence one function per reader.
namespace SettingsCatalogue {

inline constexpr QLatin1StringView kThemeMode{"theme_mode"};
inline constexpr QLatin1StringView kSettingsCardOrder{"settings_card_order"};
inline constexpr QLatin1StringView kHomeAddress{"home_address"};
inline constexpr QLatin1StringView kHomeLat{"home_lat"};
inline constexpr QLatin1StringView kHomeLon{"home_lon"};
inline constexpr QLatin1StringView kComPort{"com_port"};
inline constexpr QLatin1StringView kComBaudRate{"com_baud_rate"};
inline constexpr QLatin1StringView kFaxMode{"fax_mode"};
inline constexpr QLatin1StringView kPrinterNames{"printer_names"};
inline constexpr QLatin1StringView kDepescheOrgName{"depesche_org_name"};
inline constexpr QLatin1StringView kDepescheHeaderTitle{"depesche_header_title"};
inline constexpr QLatin1StringView kDepescheCallbackPhone{"depesche_callback_phone"};
inline constexpr QLatin1StringView kCulConnectedState{"cul_connected_state"};
inline constexpr QLatin1StringView kCulFirmwareString{"cul_firmware_string"};
// The exercise plan held by the trainer ("true").
inline constexpr QLatin1StringView kExercisePlanPaused{"exercise_plan_paused"};
// Addresses of the web services; unset means the built-in default.
inline constexpr QLatin1StringView kMapTileUrl{"map_tile_url"};
inline constexpr QLatin1StringView kGeocodingUrl{"geocoding_url"};
inline constexpr QLatin1StringView kWeatherUrl{"weather_url"};
inline constexpr QLatin1StringView kRadarIndexUrl{"radar_index_url"};
inline constexpr QLatin1StringView kRadarTileUrl{"radar_tile_url"};
// The rain radar's source: "rainviewer" (unset) or "dwd", the weather
// service's WMS at "radar_wms_url" with the layer "radar_wms_layer".
inline constexpr QLatin1StringView kRadarSource{"radar_source"};
inline constexpr QLatin1StringView kRadarWmsUrl{"radar_wms_url"};
inline constexpr QLatin1StringView kRadarWmsLayer{"radar_wms_layer"};
// "Adressvorschläge anzeigen": address searches offer up to five hits to
// choose from ("true"); unset, a search takes the first hit.
inline constexpr QLatin1StringView kAddressCandidates{"address_candidates"};
// "Kontakt für Kartendienste": where the web services' operators reach the brigade.
inline constexpr QLatin1StringView kServiceContact{"service_contact"};
// The hall display: switched on, its port, the address its link names, its key.
inline constexpr QLatin1StringView kHallDisplayEnabled{"hall_display_enabled"};
inline constexpr QLatin1StringView kHallDisplayPort{"hall_display_port"};
inline constexpr QLatin1StringView kHallDisplayAddress{"hall_display_address"};
inline constexpr QLatin1StringView kHallDisplayKey{"hall_display_key"};
inline constexpr quint16 kHallDisplayDefaultPort = 8470;
// The announcement's pronunciation list, a JSON array (see PronunciationList).
inline constexpr QLatin1StringView kPronunciationList{"tts_pronunciation"};
// The alarm announcement: repeated 0 to 3 times with a pause of 10 to 60 s,
// and the gong per priority (a JSON object {"low"|"medium"|"high": "standard"|"short"|"none"}).
inline constexpr QLatin1StringView kAnnouncementRepeatCount{"announcement_repeat_count"};
inline constexpr QLatin1StringView kAnnouncementRepeatPause{"announcement_repeat_pause"};
inline constexpr QLatin1StringView kAlarmGongs{"alarm_gongs"};
inline constexpr int kMaxAnnouncementRepeats = 3;
inline constexpr int kMinRepeatPauseSeconds = 10;
inline constexpr int kMaxRepeatPauseSeconds = 60;
// "Erwartete Zeiten" in whole minutes, "0" for not watched: status 3 after the
// alarm, status 4 after status 3, radio contact in status 3 to 6.
inline constexpr QLatin1StringView kExpectedStatus3Minutes{"expected_status3_minutes"};
inline constexpr QLatin1StringView kExpectedStatus4Minutes{"expected_status4_minutes"};
inline constexpr QLatin1StringView kExpectedRadioContactMinutes{"expected_radio_contact_minutes"};
inline constexpr int kMaxExpectedMinutes = 240;

// All keys, in the catalogue's order.
QStringList allKeys();

// The text form of a stored value (see jsonText); none when the key is unset or null.
std::optional<QString> storedText(const QJsonObject& settings, QLatin1StringView key);

// --- theme state (read from the database cache, not the map) ---
// "system", "light" or "dark"; anything else, or unset, gives "dark".
QString themeModeName(const std::optional<QString>& stored);

// --- settings window ---
// Card identifiers in their default order.
QStringList defaultCardOrder();
// Stored order: known identifiers in stored order (each once), then the
// missing ones in default order. Anything but a JSON array of texts counts as unset.
QStringList cardOrder(const QJsonObject& settings);

// --- location card ---
QString homeAddress(const QJsonObject& settings);
// The stored text, or "-" when unset.
QString homeLatitudeDisplay(const QJsonObject& settings);
QString homeLongitudeDisplay(const QJsonObject& settings);

// --- web identity ---
// Trimmed; empty when unset.
QString serviceContact(const QJsonObject& settings);

// --- tactic monitor ---
struct GeoPoint {
    double latitude = 51.16;
    double longitude = 10.45;
    bool operator==(const GeoPoint&) const = default;
};
// The stored location when both keys hold numbers, else the default.
GeoPoint tacticMonitorHome(const QJsonObject& settings);
// The radar source is the weather service's WMS: exactly "dwd".
bool radarFromDwd(const QJsonObject& settings);
// Address searches offer a choice: exactly "true".
bool addressCandidates(const QJsonObject& settings);

// --- alarm settings card ---
QString comPort(const QJsonObject& settings);     // "COM4"
int comBaudRate(const QJsonObject& settings);     // -1 (automatic) when unset or not a whole number
bool faxModeForCard(const QJsonObject& settings); // exactly "true"
// Split at ","; pieces kept as they are; an empty or unset value gives none.
QStringList printerNamesForCard(const QJsonObject& settings);
// Pre-filled field texts of the card.
QString orgNameForCard(const QJsonObject& settings);
QString headerTitleForCard(const QJsonObject& settings);
QString callbackForCard(const QJsonObject& settings);
// The most characters the card takes for a sheet text (org name, header
// title, call-back): what the sheet's box holds in two lines, or one for the call-back.
int sheetTextLimit(QLatin1StringView key);
bool culConnected(const QJsonObject& settings);   // exactly "true"
QString culFirmware(const QJsonObject& settings); // "Nicht verbunden"

// --- alarm sheet and incident report ---
bool faxModeForSheet(const QJsonObject& settings); // lower-cased value is "true"
// Split at ",", each name trimmed, empty names dropped, order kept.
QStringList printerNamesForSheet(const QJsonObject& settings);
QString orgNameForDocuments(const QJsonObject& settings);     // "Jugendfeuerwehr"
QString headerTitleForDocuments(const QJsonObject& settings); // "Berufsfeuerwehrtag"
QString callbackForSheet(const QJsonObject& settings);        // "Leitstelle / Kanal 2"

// --- hall display ---
bool hallDisplayEnabled(const QJsonObject& settings); // exactly "true"
// 8470 when unset or not a port number.
quint16 hallDisplayPort(const QJsonObject& settings);
// Trimmed; empty when unset (the link then names this machine's own address).
QString hallDisplayAddress(const QJsonObject& settings);
QString hallDisplayKey(const QJsonObject& settings); // empty when unset

// --- alarm announcement ---
int announcementRepeatCount(const QJsonObject& settings);        // 0 when unset, clamped to 0..3
int announcementRepeatPauseSeconds(const QJsonObject& settings); // 20 when unset, clamped to 10..60
// "standard", "short" or "none" for a priority's name ("low", "medium", "high"); "standard" when unset.
QString alarmGongName(const QJsonObject& settings, const QString& priorityName);

// --- expected times ---
// Unset or unreadable: 2, 10 and not watched; 0 or less: not watched; at most 240.
ExpectedTimes expectedTimes(const QJsonObject& settings);

// --- exercise plan ---
bool exercisePlanPaused(const QJsonObject& settings); // exactly "true"

} // namespace SettingsCatalogue
} // namespace talvorn
