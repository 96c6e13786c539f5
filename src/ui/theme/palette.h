// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"

#include <QColor>

// Colours that screens set themselves, beside what the theme leaves open. One
// place, so that a shade changes once and a contrast check sees every pair.
// Status and priority colours come with their enums (core/model/enums.h).
namespace talvorn::Palette {

// Actions and states on cards of either theme.
inline constexpr QColor danger{0xE5, 0x39, 0x35};       // delete icons and delete confirmations
inline constexpr QColor brandRed{0xE7, 0x4C, 0x3C};     // the themes' primary red
inline constexpr QColor alarmRed{0xF4, 0x43, 0x36};     // "AKTIV", the take-over button, warnings
inline constexpr QColor info{0x21, 0x96, 0xF3};         // speech requests, "IN VORBEREITUNG", loop bells
inline constexpr QColor success{0x4C, 0xAF, 0x50};      // restore
inline constexpr QColor successDark{0x1B, 0x5E, 0x20};  // "Reaktivieren & ETB leeren"
inline constexpr QColor confirmGreen{0x2E, 0x7D, 0x32}; // "EINSATZ BEENDEN"
inline constexpr QColor neutralGrey{0x9E, 0x9E, 0x9E};  // cancel actions, notes, idle icons
inline constexpr QColor chipGrey{0x42, 0x42, 0x42};
inline constexpr QColor assignYellow{0xF9, 0xA8, 0x25}; // "FAHRZEUGE ZUWEISEN"
inline constexpr QColor inkOnLight{0x21, 0x21, 0x21};   // text and icons on orange and white plates
inline constexpr QColor closedGrey{158, 158, 158, 150}; // "BEENDET"
// Red messages (refusals, files not written) and the workspace's title bar.
inline constexpr QColor errorRed{0xD3, 0x2F, 0x2F};
// A unit past an expected time, then past twice the time; the text on each.
inline constexpr QColor overdueAmber{0xFF, 0xA0, 0x00};
inline constexpr QColor overdueRed{0xD3, 0x2F, 0x2F};
// A delete icon on a white plate, readable on a title bar of any colour.
inline constexpr QColor dangerOnPlate{0xB7, 0x1C, 0x1C};

// Title bars in the colour of an incident's priority: the shades of red and
// blue-grey dark enough for white text and icons, orange with dark ones.
inline QColor priorityBar(IncidentPriority p) {
    switch (p) {
    case IncidentPriority::High:
        return {0xC6, 0x28, 0x28};
    case IncidentPriority::Low:
        return {0x54, 0x6E, 0x7A};
    case IncidentPriority::Medium:
        break;
    }
    return color(p);
}
inline QColor priorityBarText(IncidentPriority p) {
    return p == IncidentPriority::Medium ? inkOnLight : QColor(Qt::white);
}

// The launch desk: dark whatever the theme.
inline constexpr QColor overviewCard{0x2D, 0x2D, 0x2D};
inline constexpr QColor overviewSubtitle{0xB0, 0xB0, 0xB0};
inline constexpr QColor overviewDivider{0x4A, 0x4A, 0x4A};
inline constexpr QColor startRed{0xD3, 0x2F, 0x2F};
inline constexpr QColor openRed{0xE5, 0x73, 0x73};
inline constexpr QColor archivedGreen{0x81, 0xC7, 0x84};

// The alarm monitor and its overlay: a dark wall display.
inline constexpr QColor monitorPage{0x12, 0x12, 0x12};
inline constexpr QColor monitorTitleBar{0x1E, 0x1E, 0x1E};
inline constexpr QColor monitorDate{0x44, 0x8A, 0xFF};
inline constexpr QColor monitorCard{0x23, 0x23, 0x23};
inline constexpr QColor monitorCardBorder{0x33, 0x33, 0x33};
inline constexpr QColor monitorMuted{0x9E, 0x9E, 0x9E};
inline constexpr QColor monitorIncident{0xF1, 0xC4, 0x0F};
inline constexpr QColor alarmBackdrop{0, 0, 0, 180};
inline constexpr QColor alarmCard{0x1A, 0x1A, 0x1A};
inline constexpr QColor alarmGlow{0xE7, 0x4C, 0x3C, 200};
inline constexpr QColor alarmTile{0x2E, 0x2E, 0x2E};
inline constexpr QColor alarmMuted{0xBD, 0xBD, 0xBD};
// A newly alerted unit on a follow-up card.
inline constexpr QColor alarmNew{0xF1, 0xC4, 0x0F};

// The tactic monitor: a dark second screen for the group, on the wall
// display's page and title bar colours.
inline constexpr QColor tacticPanel{0x1E, 0x1E, 0x1E};
inline constexpr QColor tacticTile{0x2A, 0x2A, 0x2A}; // weather tiles, the map while its tiles load
inline constexpr QColor tacticDivider{0x33, 0x33, 0x33};
inline constexpr QColor tacticText{0xEE, 0xEE, 0xEE};
inline constexpr QColor tacticFaint{0x75, 0x75, 0x75}; // the large waiting text
inline constexpr QColor tacticWeatherIcon{0x64, 0xB5, 0xF6};
inline constexpr QColor tacticLogTime{0xFF, 0x52, 0x52};
inline constexpr QColor tacticLogDivider{255, 255, 255, 28};
inline constexpr QColor tacticBadge{0, 0, 0, 70}; // the status number's disc on a unit chip

// Maps: the station's house.
inline constexpr QColor stationBlue{0x1E, 0x88, 0xE5};

} // namespace talvorn::Palette
