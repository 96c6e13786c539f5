// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace talvorn::WebIdentity {

// Whether a text can stand as the contact in the program's web identity: an
// e-mail address or an http(s) address, printable, without spaces.
bool isValidContact(const QString& contact);

// The "User-Agent" of every web request (address search, weather, radar, map
// tiles): "Talvorn/<version> (+<contact>)", the contact that the brigade gave
// as "Kontakt für Kartendienste"; "Talvorn/<version>" without a valid one.
QByteArray userAgent(const QString& contact);

} // namespace talvorn::WebIdentity
