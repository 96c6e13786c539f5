// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/outputs/web/place_kind.h"

#include <QLatin1StringView>
#include <array>

namespace talvorn::PlaceKind {

namespace {

// Translates the class and type of an address hit into a German word by walking one constant table
// from top to bottom. germanName() takes the first row whose class is equal and whose type is
// equal or empty, so a row's position is part of its meaning. A class with an empty-type row has a
// catch-all; "place" and "boundary" have none, so their unlisted types end in the general text.
struct Row {
    QLatin1StringView placeClass;
    QLatin1StringView placeType; // empty: every type of the class
    // UTF-8, unlike the two Latin-1 views above: some words hold umlauts or "ß" and must go
    // through fromUtf8().
    const char* german;
};

// Exact rows before the class-wide ones: the first match wins.
constexpr std::array kRows{
    Row{QLatin1StringView("place"), QLatin1StringView("house"), "Hausnummer"},
    Row{QLatin1StringView("place"), QLatin1StringView("building"), "Hausnummer"},
    Row{QLatin1StringView("building"), {}, "Gebäude"},
    Row{QLatin1StringView("highway"), QLatin1StringView("bus_stop"), "Haltestelle"},
    Row{QLatin1StringView("highway"), {}, "Straße"},
    Row{QLatin1StringView("place"), QLatin1StringView("city"), "Ort"},
    Row{QLatin1StringView("place"), QLatin1StringView("town"), "Ort"},
    Row{QLatin1StringView("place"), QLatin1StringView("village"), "Ort"},
    Row{QLatin1StringView("place"), QLatin1StringView("hamlet"), "Ort"},
    Row{QLatin1StringView("place"), QLatin1StringView("isolated_dwelling"), "Ort"},
    Row{QLatin1StringView("place"), QLatin1StringView("municipality"), "Ort"},
    Row{QLatin1StringView("place"), QLatin1StringView("suburb"), "Ortsteil"},
    Row{QLatin1StringView("place"), QLatin1StringView("quarter"), "Ortsteil"},
    Row{QLatin1StringView("place"), QLatin1StringView("neighbourhood"), "Ortsteil"},
    Row{QLatin1StringView("place"), QLatin1StringView("city_district"), "Ortsteil"},
    Row{QLatin1StringView("place"), QLatin1StringView("borough"), "Ortsteil"},
    Row{QLatin1StringView("place"), QLatin1StringView("locality"), "Flurname"},
    Row{QLatin1StringView("place"), QLatin1StringView("square"), "Platz"},
    Row{QLatin1StringView("place"), QLatin1StringView("postcode"), "Postleitzahl"},
    Row{QLatin1StringView("boundary"), QLatin1StringView("postal_code"), "Postleitzahl"},
    Row{QLatin1StringView("boundary"), QLatin1StringView("administrative"), "Verwaltungsgebiet"},
    Row{QLatin1StringView("amenity"), QLatin1StringView("fire_station"), "Feuerwache"},
    Row{QLatin1StringView("amenity"), QLatin1StringView("hospital"), "Krankenhaus"},
    Row{QLatin1StringView("amenity"), QLatin1StringView("school"), "Schule"},
    Row{QLatin1StringView("amenity"), QLatin1StringView("parking"), "Parkplatz"},
    Row{QLatin1StringView("amenity"), {}, "Einrichtung"},
    Row{QLatin1StringView("railway"), QLatin1StringView("station"), "Bahnhof"},
    Row{QLatin1StringView("railway"), {}, "Bahnanlage"},
    Row{QLatin1StringView("shop"), {}, "Geschäft"},
    Row{QLatin1StringView("office"), {}, "Büro"},
    Row{QLatin1StringView("craft"), {}, "Betrieb"},
    Row{QLatin1StringView("tourism"), {}, "Tourismus"},
    Row{QLatin1StringView("leisure"), {}, "Freizeitanlage"},
    Row{QLatin1StringView("historic"), {}, "Denkmal"},
    Row{QLatin1StringView("landuse"), {}, "Fläche"},
    Row{QLatin1StringView("natural"), {}, "Gelände"},
    Row{QLatin1StringView("waterway"), {}, "Gewässer"},
    Row{QLatin1StringView("man_made"), {}, "Bauwerk"},
};

} // namespace

// Compares case-sensitively, so "Highway" matches no row. "highway" / "bus_stop" stops at its own
// row and gives "Haltestelle"; "highway" / "residential" passes that row and stops at the
// class-wide one, "Straße". An empty type can only match class-wide rows: "building" without a
// type is "Gebäude", while "place" without a type matches nothing.
QString germanName(const QString& placeClass, const QString& placeType) {
    for (const Row& row : kRows)
        if (placeClass == row.placeClass && (row.placeType.isEmpty() || placeType == row.placeType))
            return QString::fromUtf8(row.german);
    // Reached by an unknown class and by an unlisted type of a class without a catch-all row, such
    // as "place" / "island".
    return QStringLiteral("Sonstiger Treffer");
}

} // namespace talvorn::PlaceKind
