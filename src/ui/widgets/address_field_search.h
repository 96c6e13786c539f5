// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/geo/geo_coordinate.h"

#include <QCoro/QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace talvorn {

class IconButton;
class TextField;

// The search button beside an incident's address field: looks the address up
// (with a choice of hits when "Adressvorschläge anzeigen" is on), tells under
// the field what was found, and keeps the point for the address as it stands.
// Typed coordinates need no search.
class AddressFieldSearch : public QObject {
    Q_OBJECT
public:
    AddressFieldSearch(TextField* field, std::function<QJsonObject()> settings, QWidget* buttonParent);

    IconButton* button() const { return m_button; }
    // The point to save with the field's text: typed coordinates, or the hit
    // found for exactly this text.
    std::optional<GeoCoordinate> position() const;
    // Takes a point that belongs to `address` (the incident's stored one).
    void keep(const QString& address, const std::optional<GeoCoordinate>& at);
    QCoro::Task<> search();

private:
    void showTyped(const QString& text);

    TextField* m_field;
    std::function<QJsonObject()> m_settings;
    IconButton* m_button;
    QNetworkAccessManager* m_network;
    std::optional<GeoCoordinate> m_found;
    QString m_foundFor;
    bool m_searching = false;
};

} // namespace talvorn
