// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/outputs/web/geocoding_result.h"
#include "ui/widgets/overlay_dialog.h"

#include <QList>
#include <optional>

class QListWidget;

namespace talvorn {

// "Adresse wählen": the hits of an address search, each with the kind of place
// the service reports ("Hausnummer", "Straße", "Ort", …), to pick the one meant.
// Arrows move, Enter or a double click takes the hit, Escape takes none.
class AddressCandidateDialog : public OverlayDialog {
    Q_OBJECT
public:
    AddressCandidateDialog(QWidget* anchor, const QString& searched, QList<GeocodedPlace> candidates);

    // The hit taken; none when the dialog was dismissed.
    std::optional<GeocodedPlace> chosen() const { return m_chosen; }
    QListWidget* list() const { return m_list; }

    // The row's text: the service's name of the place, then its kind.
    static QString rowText(const GeocodedPlace& place);

private:
    void takeCurrent();

    QList<GeocodedPlace> m_candidates;
    QListWidget* m_list = nullptr;
    std::optional<GeocodedPlace> m_chosen;
};

} // namespace talvorn
