// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QList>
#include <QString>
#include <optional>
#include <stdexcept>

namespace talvorn {

// One hit of an address search: the coordinates as the service wrote them
// and as numbers, the service's name for the place and what kind of place it
// is (its "class" and "type", e.g. "highway" / "residential").
struct GeocodedPlace {
    QString latitudeText;
    QString longitudeText;
    double latitude = 0.0;
    double longitude = 0.0;
    QString displayName;
    QString placeClass;
    QString placeType;
    bool operator==(const GeocodedPlace&) const = default;
};

// What the service answered: its HTTP status and, for status 200 with a
// non-empty list, the first hit and every hit in the service's order. Status
// 200 without a hit means "not found".
struct GeocodingResponse {
    int statusCode = 0;
    std::optional<GeocodedPlace> place;
    QList<GeocodedPlace> candidates;

    bool isOk() const { return statusCode == 200; }
    bool operator==(const GeocodingResponse&) const = default;
};

// No answer to use: no connection, time limit, or a body that is not the
// expected JSON. what() is a short English text for logs and messages.
class GeocodingError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The services ask to be told who searches: no search without "Kontakt für
// Kartendienste". The message is German, for the user.
class GeocodingContactMissing : public GeocodingError {
public:
    GeocodingContactMissing();
};

} // namespace talvorn
