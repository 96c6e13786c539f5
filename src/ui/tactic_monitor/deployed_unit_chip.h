// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"
#include "ui/widgets/text_fit.h"

#include <QString>
#include <QWidget>

namespace talvorn {

// One deployed unit in its status colour: the call sign in white bold and a
// round badge with the status number.
class DeployedUnitChip : public QWidget {
    Q_OBJECT
public:
    DeployedUnitChip(const QString& callsign, FmsStatus status, QWidget* parent = nullptr);

    void setUnit(const QString& callsign, FmsStatus status);
    const QString& callsign() const { return m_callsign; }
    FmsStatus status() const { return m_status; }

    // How the call sign is set: whole, on one or two lines, smaller if need be.
    TextFit::Result callsignFit() const;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QFont callsignFont() const;
    QFont badgeFont() const;

    QString m_callsign;
    FmsStatus m_status;
};

} // namespace talvorn
