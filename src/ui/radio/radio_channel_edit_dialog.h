// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/radio_channel.h"
#include "ui/widgets/overlay_dialog.h"

#include <optional>

namespace talvorn {

class IncidentProvider;
class TextField;

// Creates a radio channel or renames one; an assigned channel stays assigned.
class RadioChannelEditDialog : public OverlayDialog {
    Q_OBJECT
public:
    RadioChannelEditDialog(QWidget* anchor, IncidentProvider& store, std::optional<RadioChannel> edited);

    TextField* nameField() const { return m_name; }

private:
    QCoro::Task<> save();

    IncidentProvider& m_store;
    std::optional<RadioChannel> m_edited;
    TextField* m_name;
    bool m_saving = false;
};

} // namespace talvorn
