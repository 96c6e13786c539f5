// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"
#include "ui/widgets/overlay_dialog.h"

#include <QAbstractButton>
#include <QList>
#include <optional>

namespace talvorn {

// One choice of the status dialog: the label in bold, a round badge with the
// status number, the box tinted and framed in the status colour.
class FmsStatusOption : public QAbstractButton {
    Q_OBJECT
public:
    FmsStatusOption(FmsStatus status, QWidget* parent = nullptr);
    FmsStatus status() const { return m_status; }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    FmsStatus m_status;
};

// "Funkmeldesystem: {callsign}": picks one of the six radio statuses. The
// unit's current status is deliberately not marked: the dispatcher answers
// what the crew reported, not what the screen believes. The digits 1 to 6
// pick a status at once, as they do in the unit list.
class FmsStatusDialog : public OverlayDialog {
    Q_OBJECT
public:
    FmsStatusDialog(QWidget* anchor, const QString& callsign);
    // The status picked; none when the dialog was dismissed.
    std::optional<FmsStatus> chosen() const { return m_chosen; }
    QList<FmsStatusOption*> options() const { return m_options; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void choose(FmsStatus status);

    std::optional<FmsStatus> m_chosen;
    QList<FmsStatusOption*> m_options;
};

} // namespace talvorn
