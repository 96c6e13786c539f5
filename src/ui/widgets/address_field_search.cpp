// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/address_field_search.h"

#include "core/async/detached.h"
#include "core/geo/coordinate_text.h"
#include "core/outputs/web/geocoding_result.h"
#include "core/outputs/web/place_kind.h"
#include "core/text/utf8_text.h"
#include "ui/widgets/address_search.h"
#include "ui/widgets/icon_button.h"
#include "ui/widgets/text_field.h"

#include <QNetworkAccessManager>
#include <QPointer>

namespace talvorn {

namespace {
// Links an address field with a search button and remembers the point found for its text. A click
// runs search(), which awaits the lookup, stores a hit through keep() and reports the outcome as a
// notice under the field. Each text change goes through showTyped(), and position() later decides
// which point belongs to the current text. m_found and m_foundFor are set together, so a point is
// only valid with its address.
const char* const kSearch = "Adresse suchen";
const char* const kFound = "Gefunden: %1 (%2)";
const char* const kCoordinates = "Wird nach Koordinaten gespeichert: %1";
const char* const kNotFound = "Adresse nicht gefunden. Koordinaten gehen auch, z.B. 50.9772, 11.0280.";
const char* const kFailed = "Adresssuche fehlgeschlagen: %1";
} // namespace

AddressFieldSearch::AddressFieldSearch(TextField* field, std::function<QJsonObject()> settings,
                                       QWidget* buttonParent)
    : QObject(field), m_field(field), m_settings(std::move(settings)),
      m_button(new IconButton(QStringLiteral("search"), S(kSearch), buttonParent)),
      m_network(new QNetworkAccessManager(this)) {
    m_button->setObjectName(QStringLiteral("searchAddress"));
    m_button->setAccessibleName(S(kSearch));
    connect(m_button, &IconButton::clicked, this, [this] { startDetached(search()); });
    connect(m_field, &TextField::textChanged, this, [this](const QString& text) { showTyped(text); });
}

void AddressFieldSearch::showTyped(const QString& text) {
    // Coordinates are announced while typing. For other text the notice goes away once it no
    // longer matches the searched address; a change of outer blanks only leaves it standing.
    if (const auto at = CoordinateText::parse(text))
        m_field->setNotice(S(kCoordinates).arg(CoordinateText::format(*at)));
    else if (text.trimmed() != m_foundFor)
        m_field->setNotice({});
}

std::optional<GeoCoordinate> AddressFieldSearch::position() const {
    const QString text = m_field->text().trimmed();
    if (const auto typed = CoordinateText::parse(text))
        return typed;
    // A hit for "Hauptstraße 1" is not used after the text becomes "Hauptstraße 12", but counts
    // again when the old text is restored.
    if (m_found && m_foundFor == text)
        return m_found;
    return std::nullopt;
}

void AddressFieldSearch::keep(const QString& address, const std::optional<GeoCoordinate>& at) {
    m_found = at;
    // Without a point the address is cleared too, so no text is linked to a missing position.
    m_foundFor = at ? address.trimmed() : QString();
}

QCoro::Task<> AddressFieldSearch::search() {
    const QString address = m_field->text().trimmed();
    if (address.isEmpty()) {
        m_field->validate();
        co_return;
    }
    // One search at a time. The button stays enabled: disabling it would throw
    // the keyboard focus onward, away from the field the user is working on.
    if (m_searching)
        co_return;
    m_searching = true;
    QPointer<AddressFieldSearch> self(this);
    QString notice;
    try {
        const std::optional<AddressSearch::Result> result =
            co_await AddressSearch::find(m_field, m_settings(), *m_network, address);
        // The field and this object may be gone after the lookup; no member may be touched before
        // this check.
        if (!self)
            co_return;
        const auto at = [](const GeocodedPlace& p) { return GeoCoordinate{p.latitude, p.longitude}; };
        if (!result) {
            notice = S(kNotFound);
        } else if (result->typedCoordinates) {
            notice = S(kCoordinates).arg(CoordinateText::format(at(result->place)));
        } else if (!result->dismissed) {
            // Stored under the address that was searched, not the field's present text, so typing
            // during the wait cannot attach the point to another address. Typed coordinates need
            // no storing, as position() parses them itself, and a dismissed choice keeps the
            // earlier point.
            keep(address, at(result->place));
            const QString name = result->place.displayName.isEmpty()
                                     ? CoordinateText::format(at(result->place))
                                     : result->place.displayName;
            notice =
                S(kFound).arg(name, PlaceKind::germanName(result->place.placeClass, result->place.placeType));
        }
    } catch (...) {
        // A failure becomes a notice and falls through to the lines below, which release
        // m_searching; otherwise no further search could start.
        notice = S(kFailed).arg(currentExceptionText());
    }
    if (!self)
        co_return;
    m_searching = false;
    m_field->setNotice(notice);
    // The focus is moved only in the active window.
    if (m_field->window()->isActiveWindow())
        m_button->setFocus(Qt::OtherFocusReason);
}

} // namespace talvorn
