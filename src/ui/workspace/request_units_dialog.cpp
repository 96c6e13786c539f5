// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/workspace/request_units_dialog.h"

#include "core/text/utf8_text.h"
#include "ui/theme/palette.h"
#include "ui/widgets/check_row.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace talvorn {

namespace {
// Builds a list of units to tick and keeps the ids of the ticked ones. Each toggle updates the
// selection and then the request button, which shows the count and is enabled only while something
// is ticked. With no units on offer a hint takes the place of the rows, and the request button is
// not created.
constexpr int kWidth = 420;

} // namespace

RequestUnitsDialog::RequestUnitsDialog(QWidget* anchor, const QList<Unit>& available)
    : OverlayDialog(anchor), m_available(available) {
    setTitle(S("Kräfte nachfordern (%1 verfügbar)").arg(available.size()));
    setContentWidth(kWidth);

    if (available.isEmpty()) {
        auto* hint =
            new QLabel(S("Aktuell keine freien Kräfte im Status 1 oder 2 verfügbar."), contentWidget());
        hint->setObjectName(QStringLiteral("emptyText"));
        hint->setWordWrap(true);
        hint->setStyleSheet(QStringLiteral("color: #9e9e9e;"));
        contentLayout()->addWidget(hint);
    }
    for (const Unit& u : available) {
        auto* row =
            new CheckRow(u.callsign, S("Aktueller Status: ") + label(u.currentStatus), contentWidget());
        row->setObjectName(u.id);
        row->setLeadingIcon(QStringLiteral("emergency"), color(u.currentStatus));
        QFont f = row->font();
        f.setBold(true);
        row->setFont(f);
        // A copy, since u refers into the caller's list, which can be gone when the row is
        // toggled.
        const QString id = u.id;
        connect(row, &QCheckBox::toggled, this, [this, id](bool checked) {
            // Removing first keeps an id from being held twice. Ticking A and B, then A off and on
            // again, gives B, A.
            m_selection.removeAll(id);
            if (checked)
                m_selection.append(id);
            refreshRequestButton();
        });
        contentLayout()->addWidget(row);
        m_rows.append(row);
    }

    m_cancel = addAction(S("ABBRECHEN"), ActionStyle::Text, Palette::neutralGrey, Rejected);
    if (!available.isEmpty()) {
        m_request = addAction(QString(), ActionStyle::Filled, Palette::danger, Accepted);
        // The button is created without text; this gives it "NACHFORDERN (0)" and disables it.
        refreshRequestButton();
    }
}

void RequestUnitsDialog::refreshRequestButton() {
    if (!m_request)
        return;
    m_request->setText(S("NACHFORDERN (%1)").arg(m_selection.size()));
    m_request->setEnabled(!m_selection.isEmpty());
}

} // namespace talvorn
