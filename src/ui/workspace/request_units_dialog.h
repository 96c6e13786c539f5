// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/unit.h"
#include "ui/widgets/overlay_dialog.h"

#include <QList>
#include <QStringList>

class QPushButton;

namespace talvorn {

class CheckRow;

// "Kräfte nachfordern": ticks free units for a follow-up alarm. The offer is
// taken once when the dialog opens; the ticked ids keep their tick order.
class RequestUnitsDialog : public OverlayDialog {
    Q_OBJECT
public:
    RequestUnitsDialog(QWidget* anchor, const QList<Unit>& available);

    const QList<Unit>& available() const { return m_available; }
    QStringList selection() const { return m_selection; }
    QList<CheckRow*> rows() const { return m_rows; }
    // Null when nothing is offered.
    QPushButton* requestButton() const { return m_request; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    void refreshRequestButton();

    QList<Unit> m_available;
    QStringList m_selection;
    QList<CheckRow*> m_rows;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_request = nullptr;
};

} // namespace talvorn
