// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"
#include "core/model/overdue_rule.h"
#include "ui/widgets/text_fit.h"

#include <QString>
#include <QWidget>

namespace talvorn {

// One deployed unit in its status colour: the call sign in white bold, how
// long it has been in its status ("seit 4 min") and a round badge with the
// status number; a ring in amber or red while it is overdue.
class DeployedUnitChip : public QWidget {
    Q_OBJECT
public:
    DeployedUnitChip(const QString& callsign, FmsStatus status, QWidget* parent = nullptr);

    void setUnit(const QString& callsign, FmsStatus status);
    // "seit 4 min", the mark and its name ("Status 4 überfällig"; empty without a mark).
    void setAge(const QString& age, OverdueRule::Level level, const QString& mark);
    const QString& age() const { return m_age; }
    OverdueRule::Level level() const { return m_level; }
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
    QFont ageFont() const;
    void updateTexts();

    QString m_callsign;
    FmsStatus m_status;
    QString m_age;
    QString m_mark;
    OverdueRule::Level m_level = OverdueRule::Level::None;
};

} // namespace talvorn
