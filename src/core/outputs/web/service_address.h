// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QJsonObject>
#include <QLatin1StringView>
#include <QUrl>

namespace talvorn::ServiceAddress {

// The server a setting names for a web service: its text when that is a valid
// http(s) address with a host, else `fallback`. Other schemes (file:, data:)
// are refused, so a setting can only move a request to another web server.
QUrl fromSettings(const QJsonObject& settings, QLatin1StringView key, const QUrl& fallback);

// `base` without query and trailing slash, followed by `tail` (which starts with "/").
QByteArray join(const QUrl& base, const QByteArray& tail);

} // namespace talvorn::ServiceAddress
