// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace talvorn::PlaceKind {

// What an address-search hit is, in the words a dispatcher uses: the
// service's "class" and "type" ("place" / "house", "highway" / "residential")
// as "Hausnummer", "Straße", "Ort", … A kind the table does not know is
// "Sonstiger Treffer".
QString germanName(const QString& placeClass, const QString& placeType);

} // namespace talvorn::PlaceKind
