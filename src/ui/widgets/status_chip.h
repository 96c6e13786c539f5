// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/enums.h"
#include "ui/widgets/chip.h"

namespace talvorn {

// A unit's FMS status in its status colour: the number, optionally with its label.
class StatusChip : public Chip {
    Q_OBJECT
public:
    explicit StatusChip(FmsStatus status, bool withLabel = false, QWidget* parent = nullptr);

    void setStatus(FmsStatus status);
    FmsStatus status() const { return m_status; }
    void setWithLabel(bool withLabel);

    // Dark text on the light status colours (status 3 yellow, status 1 green), white otherwise.
    static QColor textColorFor(FmsStatus status);

private:
    void refresh();

    FmsStatus m_status;
    bool m_withLabel;
};

} // namespace talvorn
