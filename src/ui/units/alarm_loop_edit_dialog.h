// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/alarm_loop.h"
#include "ui/widgets/overlay_dialog.h"

#include <QStringList>
#include <optional>

namespace talvorn {

class CheckRow;
class IncidentProvider;
class TextField;

// Creates or edits an alarm loop: name, remarks and the units it alerts.
class AlarmLoopEditDialog : public OverlayDialog {
    Q_OBJECT
public:
    // The loop screen's dialog, or the shorter one of the settings card (its
    // own texts, units in the store's order by call sign only).
    enum class Look { Screen, SettingsCard };

    AlarmLoopEditDialog(QWidget* anchor, IncidentProvider& store, std::optional<AlarmLoop> edited,
                        Look look = Look::Screen);

    TextField* nameField() const { return m_name; }
    TextField* remarksField() const { return m_remarks; }
    QStringList selection() const { return m_selection; }
    QList<CheckRow*> unitRows() const { return m_rows; }

private:
    QCoro::Task<> save();

    IncidentProvider& m_store;
    std::optional<AlarmLoop> m_edited;
    TextField* m_name;
    TextField* m_remarks;
    QStringList m_selection;
    QList<CheckRow*> m_rows;
    bool m_saving = false;
};

} // namespace talvorn
