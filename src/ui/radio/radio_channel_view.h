// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/model/radio_channel.h"

#include <QCoro/QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>
#include <optional>

namespace talvorn {

class CardListView;
class RecordListModel;
class OverlayDialog;
class WindowContext;

// The list of radio channels, free or assigned, with edit and delete dialogs.
class RadioChannelView : public QWidget {
    Q_OBJECT
public:
    explicit RadioChannelView(WindowContext& context, QWidget* parent = nullptr);

    // Ordered by name without regard to letter case.
    static QList<RadioChannel> sortedChannels(QList<RadioChannel> channels);

    void showEditChannelDialog(std::optional<RadioChannel> channel = std::nullopt);
    void showDeleteConfirmationDialog(const RadioChannel& channel);
    CardListView* list() const { return m_list; }

private:
    void rebuild();

    WindowContext& m_context;
    CardListView* m_list;
    RecordListModel* m_rows;
};

} // namespace talvorn
