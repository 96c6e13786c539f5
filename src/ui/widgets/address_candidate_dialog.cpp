// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/widgets/address_candidate_dialog.h"

#include "core/geo/coordinate_text.h"
#include "core/outputs/web/geocoding_client.h"
#include "core/outputs/web/place_kind.h"
#include "core/text/utf8_text.h"

#include <QFontMetrics>
#include <QLabel>
#include <QListWidget>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Lets the user pick one of several address hits. The constructor fills the list in the order of
// m_candidates, so a row number is also the index of its hit. Enter, double click and the take
// button all end in takeCurrent(), which stores the hit and closes the dialog. Cancelling leaves
// chosen() empty.
const char* const kTitle = "Adresse wählen";
const char* const kQuestion = "Mehrere Treffer für „%1“. Welcher ist gemeint?";
const char* const kListName = "Adressvorschläge";
const char* const kTake = "ÜBERNEHMEN";
const char* const kCancel = "ABBRECHEN";
constexpr int kWidth = 520;
} // namespace

QString AddressCandidateDialog::rowText(const GeocodedPlace& place) {
    // A hit without a name is shown by its coordinates, so its first line is not blank. The kind
    // follows on a second line, which the height calculation in the constructor counts on.
    const QString name = place.displayName.isEmpty()
                             ? CoordinateText::format({place.latitude, place.longitude})
                             : place.displayName;
    return name + QLatin1Char('\n') + PlaceKind::germanName(place.placeClass, place.placeType);
}

AddressCandidateDialog::AddressCandidateDialog(QWidget* anchor, const QString& searched,
                                               QList<GeocodedPlace> candidates)
    : OverlayDialog(anchor), m_candidates(std::move(candidates)) {
    setTitle(S(kTitle), QStringLiteral("location_on"));
    setContentWidth(kWidth);
    auto* question = new QLabel(S(kQuestion).arg(searched), contentWidget());
    question->setWordWrap(true);
    contentLayout()->addWidget(question);

    m_list = new QListWidget(contentWidget());
    m_list->setObjectName(QStringLiteral("addressCandidates"));
    m_list->setAccessibleName(S(kListName));
    m_list->setWordWrap(true);
    m_list->setSpacing(3);
    for (const GeocodedPlace& place : m_candidates) {
        auto* item = new QListWidgetItem(rowText(place), m_list);
        const QString kind = PlaceKind::germanName(place.placeClass, place.placeType);
        // The kind is read out first, on one line, instead of the two-line text that is displayed.
        item->setData(Qt::AccessibleTextRole, kind + QStringLiteral(": ") + place.displayName);
        item->setToolTip(CoordinateText::format({place.latitude, place.longitude}));
    }
    // Preselecting the first hit lets Enter take it at once, without an arrow key first.
    m_list->setCurrentRow(0);
    // As high as its rows (two lines each), so every hit shows without scrolling
    // and nothing is left blank. Measured from the font: asking the view for its
    // row size would polish it before it stands in the themed window.
    const int rows = std::min<int>(int(m_candidates.size()), GeocodingClient::kMostCandidates);
    // With a line spacing of 16 and the spacing of 3 a row takes 32 + 4 + 6 = 42 pixels, so three
    // rows with a frame width of 1 give 126 + 2 + 2 = 130.
    const int rowHeight = 2 * QFontMetrics(m_list->font()).lineSpacing() + 4 + 2 * m_list->spacing();
    m_list->setFixedHeight(rows * rowHeight + 2 * m_list->frameWidth() + 2);
    m_list->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    question->setBuddy(m_list);
    contentLayout()->addWidget(m_list);
    // Enter on a row and a double click both activate it.
    connect(m_list, &QListWidget::activated, this, [this] { takeCurrent(); });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { takeCurrent(); });

    addAction(S(kCancel), ActionStyle::Text, {}, Rejected);
    QPushButton* take = addAction(S(kTake), ActionStyle::Filled);
    connect(take, &QPushButton::clicked, this, [this] { takeCurrent(); });
    setDefaultAction(take);
    setInitialFocus(m_list);
}

void AddressCandidateDialog::takeCurrent() {
    const int row = m_list->currentRow();
    // One double click can arrive through both connections, so a second call must do nothing once
    // the dialog is finished. The row is -1 when nothing is selected.
    if (isFinished() || row < 0 || row >= m_candidates.size())
        return;
    // The hit is stored before done(), so that whoever reacts to the dialog finishing can already
    // read chosen().
    m_chosen = m_candidates.at(row);
    done(Accepted);
}

} // namespace talvorn
